#include "record/sessionrecord.h"

#include "config/filesystem.h"
#include "record/terminaltext.h"

#include <QDateTime>

using I18n::ProgramText;

bool SessionRecord::open(const QString &path, I18n::Phrase *error)
{
    m_path = path;
    return FileSystem::openPrivateAppend(m_file, path, error);
}

void SessionRecord::note(const QString &text) { write(u'#', TerminalText::escaped(text)); }

void SessionRecord::sent(const QString &shown)
{
    noteDropped(); // late bytes of the line before
    m_kept = 0;
    write(u'>', TerminalText::escaped(shown));
}

void SessionRecord::received(const QByteArray &bytes)
{
    // A modem that streams without end must not fill the disk: past the bound only a count is kept.
    const qint64 kept = qMin<qint64>(bytes.size(), MaxAnswerBytes - m_kept);
    m_dropped += bytes.size() - kept;
    if (kept <= 0)
        return;
    m_kept += kept;
    write(u'<', escaped(bytes.first(kept)));
}

void SessionRecord::verdict(const QString &text, qint64 elapsedMs)
{
    noteDropped();
    write(u'=', QStringLiteral("%1 %2 s").arg(TerminalText::escaped(text)).arg(double(elapsedMs) / 1000.0, 0, 'f', 3));
}

void SessionRecord::noteDropped()
{
    if (m_dropped == 0)
        return;
    note(QStringLiteral("%1 more bytes received for this line, not recorded (at most %2 a line)")
             .arg(std::exchange(m_dropped, 0))
             .arg(MaxAnswerBytes));
}

bool SessionRecord::close()
{
    if (!m_file.isOpen())
        return !failed();
    noteDropped();
    QString reason;
    const bool synced = FileSystem::syncFile(m_file, &reason);
    m_file.unsetError();
    m_file.close();
    if (synced && m_file.error() != QFileDevice::NoError)
        reason = m_file.errorString();
    if ((!synced || m_file.error() != QFileDevice::NoError) && !failed())
        m_failure = I18n::Phrase(ProgramText::RecordNotOnDisk, {m_path, reason});
    return !failed();
}

void SessionRecord::write(QChar mark, const QString &escapedText)
{
    if (!m_file.isOpen() || failed())
        return;
    const QByteArray line
        = (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u' ' + mark + u' ' + escapedText + u'\n')
              .toUtf8();
    // A full disk, a failing device or the file-size limit: the first failure ends the record.
    if (!put(line)) {
        m_failure = I18n::Phrase(ProgramText::RecordCannotWrite, {m_path, m_file.errorString()});
        m_writeFailed = true;
    }
}

// A write that the system takes only in part leaves QFile without a reason; going on with the rest
// fails at once and gives the system's.
bool SessionRecord::put(const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return m_file.flush() || m_file.flush();
}

QString SessionRecord::escaped(const QByteArray &bytes) { return TerminalText::escapedBytes(bytes); }

QString SessionRecord::verdictText(Modem::LineVerdict::Outcome outcome, const QString &code, bool late,
                                   qint64 elapsedMs)
{
    using Outcome = Modem::LineVerdict::Outcome;
    switch (outcome) {
    case Outcome::Accepted:
    case Outcome::Refused:
        if (late)
            return QStringLiteral("%1, late: %2 after %3 s")
                .arg(outcome == Outcome::Accepted ? QStringLiteral("accepted") : QStringLiteral("refused"), code)
                .arg(double(elapsedMs) / 1000.0, 0, 'f', 1);
        return code;
    case Outcome::NoAnswer:
        return QStringLiteral("no answer");
    case Outcome::Waiting:
        break;
    }
    return {};
}
