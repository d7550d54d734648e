/*
 * Writes a session's lines, received bytes and verdicts into a SessionRecord while one is open.
 * The optional record is itself the on/off state: the entry points that write return at once when
 * it is empty. Lines and verdicts arrive as signals from StepVerdicts, the rest by direct calls.
 * After a write, checkWritten() looks for a failure and, if there is one, drops the record and
 * reports it. A normal end goes through end(), which adds signals to what close() does.
 */
#include "app/sessionrecorder.h"

#include "app/appinfo.h"
#include "app/stepverdicts.h"

#include <QFileInfo>

using I18n::ProgramText;

SessionRecorder::SessionRecorder(StepVerdicts *verdicts, QObject *parent)
    : QObject(parent)
    , m_verdicts(verdicts)
{
    connect(verdicts, &StepVerdicts::lineOut, this, &SessionRecorder::onLineSent);
    connect(verdicts, &StepVerdicts::lineDecided, this, &SessionRecorder::onLineDecided);
}

// The window is going: nobody is left to be told of a failure.
SessionRecorder::~SessionRecorder() { close(End::WindowClosed); }

bool SessionRecorder::start(const QString &path, const QString &port, const QString &type, int bitRate,
                            I18n::Phrase *error)
{
    // A recording still running gets its closing note and signals first, even if the new file then
    // cannot be opened.
    end(End::Stopped);
    SessionRecord &record = m_record.emplace();
    I18n::Phrase why;
    if (!record.open(path, &why)) {
        *error = I18n::Phrase(ProgramText::RecordCannotWrite, {path, why});
        m_record.reset();
        return false;
    }
    record.note(QStringLiteral("pendrak %1 on %2, %3, %4 bit/s")
                    .arg(QString::fromLatin1(AppInfo::FileVersion), port, type)
                    .arg(bitRate));
    // The opening note is the first write, so a file that opens but takes no data is found here,
    // before the new recording is announced.
    if (record.failed()) {
        *error = record.failure();
        record.close();
        m_record.reset();
        return false;
    }
    m_path = path;
    // -1 stands for no line sent yet in this recording; onLineDecided() ignores verdicts until
    // that changes.
    m_firstLine = m_lastLine = -1;
    m_linesSent = 0;
    m_decided.clear();
    emit recordingChanged();
    return true;
}

void SessionRecorder::end(End why)
{
    if (!m_record)
        return;
    // The record is already gone when the signals go out, so a slot that calls isRecording() gets
    // false.
    const std::optional<I18n::Phrase> failure = close(why);
    emit recordingChanged();
    if (failure)
        emit failed(*failure);
}

std::optional<I18n::Phrase> SessionRecorder::close(End why)
{
    if (!m_record)
        return std::nullopt;
    const QString outcome = why == End::Disconnected ? QStringLiteral("disconnected")
                            : why == End::LineLost   ? QStringLiteral("line lost")
                            : why == End::Stopped    ? QStringLiteral("recording stopped")
                                                     : QStringLiteral("window closed");
    // With three lines sent and two decided on a lost line this reads "2 of 3 lines answered; line
    // lost". The set counts a line once, however many verdicts it gets.
    m_record->note(QStringLiteral("%1 of %2 lines answered; %3").arg(m_decided.size()).arg(m_linesSent).arg(outcome));
    std::optional<I18n::Phrase> failure;
    if (!m_record->close())
        failure = m_record->failure();
    // The failure text has to be fetched before this, as the reset destroys the record that holds
    // it.
    m_record.reset();
    return failure;
}

void SessionRecorder::setLoadedFile(const QString &path, const QByteArray &sha256, const ConfigurationSet &set)
{
    // Kept whether or not a recording runs, so a file loaded before start() can still be named.
    // The copy of the set is what sendAllBegins() compares with.
    m_loaded = LoadedFile{QFileInfo(path).absoluteFilePath(), sha256, set};
}

// A hash of anything but the bytes the set was read from would prove nothing: a set changed in the
// window since is said to be.
void SessionRecorder::sendAllBegins(const ConfigurationSet &set)
{
    if (!m_record)
        return;
    m_record->note(QStringLiteral("Send All"));
    if (!m_loaded)
        m_record->note(QStringLiteral("the set was not loaded from a file"));
    else if (m_loaded->set != set)
        m_record->note(QStringLiteral("file %1 sha256 %2, changed in the window since it was loaded: the set sent is "
                                      "not that file's")
                           .arg(m_loaded->path, QString::fromLatin1(m_loaded->sha256)));
    else
        m_record->note(QStringLiteral("file %1 sha256 %2").arg(m_loaded->path, QString::fromLatin1(m_loaded->sha256)));
    checkWritten();
}

void SessionRecorder::received(const QByteArray &shown)
{
    if (!m_record || shown.isEmpty())
        return;
    m_record->received(shown);
    checkWritten();
}

void SessionRecorder::onLineSent(int line)
{
    if (!m_record)
        return;
    if (m_firstLine < 0)
        m_firstLine = line;
    m_lastLine = line;
    ++m_linesSent;
    m_record->sent(m_verdicts->shownOf(line));
    checkWritten();
}

// The window does not wait for a line's answer before the next goes out, so a verdict may follow
// a later line: it then names its own.
void SessionRecorder::onLineDecided(int line)
{
    // Verdicts of lines sent before the recording began are left out: if its first line is 7, a
    // verdict for 5 is ignored.
    if (!m_record || m_firstLine < 0 || line < m_firstLine)
        return;
    const Modem::LineVerdict &verdict = m_verdicts->verdictOf(line);
    const qint64 elapsedMs = verdict.answeredAtMs - verdict.sentAtMs;
    if (line != m_lastLine)
        m_record->note(QStringLiteral("verdict for: %1").arg(m_verdicts->shownOf(line)));
    m_record->verdict(SessionRecord::verdictText(verdict.outcome, verdict.code, verdict.late, elapsedMs), elapsedMs);
    m_decided.insert(line);
    checkWritten();
}

void SessionRecorder::checkWritten()
{
    if (!m_record || !m_record->writeFailed())
        return;
    // Built while the record still exists, since it quotes the record's failure. No closing note
    // is tried, as the file has just refused a write, and the result of close() is not needed: the
    // failure is already known.
    const I18n::Phrase why(ProgramText::RecordingStopped, {m_record->failure()});
    m_record->close();
    m_record.reset();
    emit recordingChanged();
    emit failed(why);
}
