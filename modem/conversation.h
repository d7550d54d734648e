#pragma once

#include "modem/resultcode.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

// Reads a conversation with a modem: the command lines sent and the bytes received, each with its
// time, and gives every line the verdict of its own answer. With echo on, a line's answer begins
// at its echo; without, after it was sent and every earlier line had its verdict. A stray line (a
// call that rang and hung up, an SMS whose text is "OK", a final code that came too late for its
// line) never decides another line's verdict, and no line is taken as accepted on a guess. Pure
// logic: no I/O, no timers.
namespace Modem {

struct LineVerdict {
    enum class Outcome { Waiting, Accepted, Refused, NoAnswer };
    Outcome outcome = Outcome::Waiting;
    QString code; // the final result code in words; empty while none came
    qint64 sentAtMs = 0;
    qint64 answeredAtMs = -1;
    bool late = false;   // the code came after the line had been given up
    bool echoed = false; // the modem echoed the line
};

class Conversation
{
public:
    // A command line (without its CR) went out; returns its number. A probe is a line sent only to
    // find where the modem is.
    int send(const QByteArray &line, qint64 atMs, bool probe = false);
    // Bytes received; returns the numbers of the lines whose verdict they decided.
    QList<int> receive(const QByteArray &bytes, qint64 atMs);
    // The line had no answer in its time. A final code that comes later is still its own, late.
    void giveUp(int line, qint64 atMs);
    // The line to the modem was closed: the lines still open get no code any more (those still
    // waiting had no answer; returned), and what comes after is read afresh, as another modem's.
    QList<int> closeAll(qint64 atMs);

    const LineVerdict &verdict(int line) const { return m_lines[std::size_t(line)].verdict; }
    bool isProbe(int line) const { return m_lines[std::size_t(line)].probe; }
    int lineCount() const { return int(m_lines.size()); }
    // The first line still waiting for its code (or given up but open for a late one); every line
    // before it has its verdict for good.
    int firstOpenLine() const { return m_firstOpen; }
    // When the last byte came; -1 before any.
    qint64 lastReceivedAtMs() const { return m_lastReceivedAt; }
    // Final codes that belonged to no line, in words, as they came.
    const QStringList &strayCodes() const { return m_strays; }

    // Longest line read for a code; the rest of a longer line is text and is not kept.
    static constexpr qsizetype MaxLineBytes = 4096;

private:
    enum class Echo { Unknown, On, Off };
    enum class State { Waiting, Overdue, Decided, Closed };
    struct Line {
        QByteArray bytes;
        QList<QByteArray> echoParts; // its echo as received lines: a line feed in a value ends one
        int echoMatched = 0;
        bool probe = false;
        CommandLineFacts facts;
        State state = State::Waiting;
        LineVerdict verdict;
    };

    void takeLine(const QByteArray &received, qint64 atMs, QList<int> &decided);
    bool takeEcho(const QByteArray &line, qint64 atMs);
    // Lines before `line` will get no code of their own: those still waiting had no answer.
    void closeBefore(int line, qint64 atMs);
    void skipEnded();
    int ownerOf(const ResultLine &result) const;
    void decide(int line, const ResultLine &result, qint64 atMs);
    bool isOpen(int line) const;

    std::vector<Line> m_lines;
    int m_firstOpen = 0;
    QByteArray m_partial;
    bool m_partialTooLong = false;
    bool m_afterCr = false;
    bool m_messageNext = false; // the next line is an SMS's text
    Echo m_echo = Echo::Unknown;
    qint64 m_lastReceivedAt = -1;
    QStringList m_strays;
};

} // namespace Modem
