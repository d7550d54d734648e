#include "modem/conversation.h"

namespace Modem {

using Kind = ResultLine::Kind;
using Outcome = LineVerdict::Outcome;

int Conversation::send(const QByteArray &line, qint64 atMs, bool probe)
{
    Line sent;
    sent.bytes = line;
    for (const QByteArray &part : line.split('\n')) {
        if (!part.trimmed().isEmpty())
            sent.echoParts.append(part);
    }
    sent.probe = probe;
    sent.facts = commandLineFacts(line);
    sent.verdict.sentAtMs = atMs;
    m_lines.push_back(sent);
    return int(m_lines.size()) - 1;
}

QList<int> Conversation::receive(const QByteArray &bytes, qint64 atMs)
{
    QList<int> decided;
    if (!bytes.isEmpty())
        m_lastReceivedAt = atMs;
    for (const char c : bytes) {
        // A line ends at CR or LF; the LF of a CR LF pair ends nothing more.
        if (c == '\n' && m_afterCr) {
            m_afterCr = false;
            continue;
        }
        m_afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            const QByteArray line = std::exchange(m_partial, {});
            if (!std::exchange(m_partialTooLong, false))
                takeLine(line, atMs, decided);
            else
                m_messageNext = false; // a long line was text, an SMS's text among others
            continue;
        }
        if (m_partial.size() < MaxLineBytes)
            m_partial.append(c);
        else
            m_partialTooLong = true;
    }
    return decided;
}

void Conversation::giveUp(int line, qint64 atMs)
{
    Line &given = m_lines[std::size_t(line)];
    if (given.state != State::Waiting)
        return;
    given.state = State::Overdue;
    given.verdict.outcome = Outcome::NoAnswer;
    given.verdict.answeredAtMs = atMs;
    // An echo that stopped coming says nothing certain about the next line's.
    if (!given.verdict.echoed && m_echo == Echo::On)
        m_echo = Echo::Unknown;
}

QList<int> Conversation::closeAll(qint64 atMs)
{
    QList<int> unanswered;
    for (int line = m_firstOpen; line < lineCount(); ++line) {
        if (m_lines[std::size_t(line)].verdict.outcome == Outcome::Waiting)
            unanswered.append(line);
    }
    closeBefore(lineCount(), atMs);
    m_partial.clear();
    m_partialTooLong = false;
    m_afterCr = false;
    m_messageNext = false;
    m_echo = Echo::Unknown;
    return unanswered;
}

bool Conversation::isOpen(int line) const
{
    const State state = m_lines[std::size_t(line)].state;
    return state == State::Waiting || state == State::Overdue;
}

void Conversation::takeLine(const QByteArray &received, qint64 atMs, QList<int> &decided)
{
    if (std::exchange(m_messageNext, false))
        return; // an SMS's text, whatever it says
    QByteArray line = received;
    line.replace('\0', QByteArray());
    if (line.trimmed().isEmpty() || takeEcho(line, atMs))
        return;
    const ResultLine result = classifyLine(line);
    switch (result.kind) {
    case Kind::Text:
        return;
    case Kind::MessageHeader:
        m_messageNext = true;
        return;
    case Kind::Final:
    case Kind::DialFinal: {
        const int owner = ownerOf(result);
        if (owner < 0 || (result.kind == Kind::DialFinal && !m_lines[std::size_t(owner)].facts.dials)) {
            m_strays << result.code;
            return;
        }
        decide(owner, result, atMs);
        decided << owner;
        return;
    }
    }
}

// The echo of an open line that has not been echoed yet, the oldest first: that line's answer
// begins here, and the modem has left every line before it (a modem echoes a line when it takes it
// up, after it answered the one before): those get no code of their own any more.
bool Conversation::takeEcho(const QByteArray &line, qint64 atMs)
{
    for (int i = m_firstOpen; i < int(m_lines.size()); ++i) {
        Line &open = m_lines[std::size_t(i)];
        if (!isOpen(i) || open.verdict.echoed || open.echoParts.value(open.echoMatched) != line)
            continue;
        if (++open.echoMatched == open.echoParts.size()) {
            open.verdict.echoed = true;
            m_echo = Echo::On;
            closeBefore(i, atMs);
        }
        return true;
    }
    return false;
}

void Conversation::closeBefore(int line, qint64 atMs)
{
    for (int before = m_firstOpen; before < line; ++before) {
        if (!isOpen(before))
            continue;
        Line &closed = m_lines[std::size_t(before)];
        closed.state = State::Closed;
        if (closed.verdict.outcome == Outcome::Waiting) {
            closed.verdict.outcome = Outcome::NoAnswer;
            closed.verdict.answeredAtMs = atMs;
        }
    }
    skipEnded();
}

// A line decided or closed stays so: the searches start at the first line still open.
void Conversation::skipEnded()
{
    while (m_firstOpen < int(m_lines.size()) && !isOpen(m_firstOpen))
        ++m_firstOpen;
}

// A modem answers in order, so a code is the oldest open line's: with echo on, the one whose echo
// came (a code before any echo is no open line's). A line that was given up takes a refusal,
// but an OK while a later line waits is that line's: whether the modem ever answered the earlier
// one cannot be told, and a line is never taken as accepted on a guess.
int Conversation::ownerOf(const ResultLine &result) const
{
    int oldest = -1;
    for (int i = m_firstOpen; i < int(m_lines.size()); ++i) {
        const Line &line = m_lines[std::size_t(i)];
        if (!isOpen(i) || (m_echo == Echo::On && !line.verdict.echoed))
            continue;
        if (oldest < 0)
            oldest = i;
        if (line.state == State::Waiting && result.accepted)
            return i;
    }
    return oldest;
}

void Conversation::decide(int owner, const ResultLine &result, qint64 atMs)
{
    Line &line = m_lines[std::size_t(owner)];
    line.verdict.late = line.state == State::Overdue;
    line.verdict.outcome = result.accepted ? Outcome::Accepted : Outcome::Refused;
    line.verdict.code = result.code;
    line.verdict.answeredAtMs = atMs;
    line.state = State::Decided;
    skipEnded();
    // A modem answers in order: the lines before this one will get no answer of their own.
    closeBefore(owner, atMs);
    if (!line.verdict.late)
        m_echo = line.verdict.echoed ? Echo::On : Echo::Off;
    if (result.accepted && line.facts.resets)
        m_echo = Echo::Unknown;
    if (result.accepted && line.facts.echo >= 0)
        m_echo = line.facts.echo ? Echo::On : Echo::Off;
}

} // namespace Modem
