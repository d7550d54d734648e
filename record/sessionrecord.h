#pragma once

#include "i18n/phrase.h"
#include "modem/conversation.h"

#include <QFile>

// The record of a session, appended to a file of the user's own: what was sent (secrets masked),
// every byte received, each with its time, and the verdicts. Each entry is written through at
// once, so an interrupted session keeps what happened up to then, and each is one line: what came
// from outside (a port, a path, a command, a modem's bytes) is escaped as TerminalText shows it.
// Both programs write it: pendrak-cli with --log, the window from "Record session…" to Disconnect.
// The record is the proof of what went to the modem: once a write fails, nothing more is written,
// and failed() tells pendrak-cli to stop its session and the window to say it records no more.
class SessionRecord
{
public:
    // Received bytes kept for one command line; what a modem sends beyond is counted in a note.
    static constexpr qint64 MaxAnswerBytes = 1024 * 1024;

    bool open(const QString &path, I18n::Phrase *error);
    bool isOpen() const { return m_file.isOpen(); }

    // "# text", with the time.
    void note(const QString &text);
    void sent(const QString &shown);
    void received(const QByteArray &bytes);
    // `text` as verdictText words it; `elapsedMs` from sending to the code, or to giving up.
    void verdict(const QString &text, qint64 elapsedMs);

    // Puts the record on the disk and closes it; false when that failed (failure() says why).
    bool close();

    // True once a write failed, or the record could not be put on the disk at its close.
    bool failed() const { return !m_failure.isEmpty(); }
    // True once a write failed: what followed is not in the record.
    bool writeFailed() const { return m_writeFailed; }
    // Why, naming the file and the system's reason.
    const I18n::Phrase &failure() const { return m_failure; }

    // A line's verdict as the record and pendrak-cli's output word it: the final result code,
    // "no answer", or, for a code that came after the line had been given up, "accepted, late: OK
    // after 10.5 s" ("refused, late: …").
    static QString verdictText(Modem::LineVerdict::Outcome outcome, const QString &code, bool late, qint64 elapsedMs);

    // Bytes as text that keeps every byte: printable ASCII as it is, a backslash doubled, CR, LF
    // and TAB as \r, \n and \t, anything else as \xHH.
    static QString escaped(const QByteArray &bytes);

private:
    void write(QChar mark, const QString &escapedText);
    bool put(const QByteArray &bytes);
    void noteDropped();

    QFile m_file;
    QString m_path;
    I18n::Phrase m_failure;
    bool m_writeFailed = false;
    qint64 m_kept = 0;    // received bytes recorded for the current line
    qint64 m_dropped = 0; // and those left out since the last note of them
};
