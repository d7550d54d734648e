#pragma once

#include "pacedsession.h"
#include "phrase.h"

#include <QFile>

// The record of a session, appended to a file of the user's own: what was sent (secrets masked),
// every byte received, each with its time, and the verdicts. Each entry is written through at
// once, so an interrupted session keeps what happened up to then.
class SessionRecord
{
public:
    bool open(const QString &path, I18n::Phrase *error);
    bool isOpen() const { return m_file.isOpen(); }

    // "# text", with the time.
    void note(const QString &text);
    void sent(const QString &shown);
    void received(const QByteArray &bytes);
    void verdict(const LineResult &result);

    // Bytes as text that keeps every byte: printable ASCII as it is, CR and LF as \r and \n,
    // anything else as \xHH.
    static QString escaped(const QByteArray &bytes);

private:
    void write(QChar mark, const QString &text);

    QFile m_file;
};

// The verdict as the output and the record name it: the final result code, "no answer",
// "interrupted".
QString verdictText(const LineResult &result);
