/*
 * Writes a session's events to a file as lines of time, mark and text. The mark tells the kinds
 * apart: # for notes, > for sent commands, < for received bytes, = for verdicts. All of them pass
 * through write(), which does nothing while no file is open, so callers need not check. Received
 * bytes are escaped first, which keeps an entry on one line; notes and sent commands go in as they
 * are.
 */
#include "sessionrecord.h"

#include "filesystem.h"

#include <QDateTime>

bool SessionRecord::open(const QString &path, I18n::Phrase *error)
{
    return FileSystem::openPrivateAppend(m_file, path, error);
}

void SessionRecord::note(const QString &text) { write(u'#', text); }
void SessionRecord::sent(const QString &shown) { write(u'>', shown); }
void SessionRecord::received(const QByteArray &bytes) { write(u'<', escaped(bytes)); }

void SessionRecord::verdict(const LineResult &result)
{
    write(u'=', QStringLiteral("%1 %2 s").arg(verdictText(result)).arg(double(result.elapsedMs) / 1000.0, 0, 'f', 3));
}

void SessionRecord::write(QChar mark, const QString &text)
{
    if (!m_file.isOpen())
        return;
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u' ' + mark + u' ' + text + u'\n';
    m_file.write(line.toUtf8());
    m_file.flush();
}

QString SessionRecord::escaped(const QByteArray &bytes)
{
    QString text;
    for (const char c : bytes) {
        // char may be signed: without the cast 0xE9 could widen to ffffffe9 in the hex form.
        const auto byte = std::uint8_t(c);
        // Doubled, so that a backslash followed by the letter r in the data stays distinct from an
        // escaped CR.
        if (c == '\\')
            text += QStringLiteral("\\\\");
        else if (c == '\r')
            text += QStringLiteral("\\r");
        else if (c == '\n')
            text += QStringLiteral("\\n");
        else if (byte >= 0x20 && byte < 0x7F)
            text += QChar(char16_t(byte));
        else
            text += QStringLiteral("\\x%1").arg(uint(byte), 2, 16, QChar(u'0'));
    }
    return text;
}

QString verdictText(const LineResult &result)
{
    switch (result.verdict) {
    case Verdict::Accepted:
    case Verdict::Refused:
        // A late code keeps its verdict and its time: OK after 12345 ms reads "accepted, late: OK
        // after 12.3 s".
        if (result.late)
            return QStringLiteral("%1, late: %2 after %3 s")
                .arg(result.verdict == Verdict::Accepted ? QStringLiteral("accepted") : QStringLiteral("refused"),
                     result.code)
                .arg(double(result.elapsedMs) / 1000.0, 0, 'f', 1);
        return result.code;
    case Verdict::NoAnswer:
        return QStringLiteral("no answer");
    case Verdict::Interrupted:
        return QStringLiteral("interrupted");
    }
    return {};
}
