/*
 * Lines are known here by the number the conversation gives them, and the steps and the current
 * run are lists of such numbers. Verdicts are not copied: looks and summaries read them afresh, so
 * a late code shows up without any update here. After sending, the caller assigns or discards the
 * unassigned lines. It must also call expire() from time to time, since nothing here runs a clock.
 */
#include "modem/sentlines.h"

namespace Modem {

using Outcome = LineVerdict::Outcome;

int SentLines::sent(const QByteArray &bytes, const QString &shown, qint64 atMs)
{
    const int line = m_conversation.send(bytes, atMs);
    // m_shown is indexed by line number, so each line must be sent through here, in step with the
    // conversation's numbering.
    m_shown.append(shown);
    m_unassigned.append(line);
    if (m_running)
        m_run.append(line);
    return line;
}

QList<int> SentLines::received(const QByteArray &bytes, qint64 atMs) { return m_conversation.receive(bytes, atMs); }

QList<int> SentLines::expire(qint64 nowMs)
{
    QList<int> given;
    // Lines after the first open one may already be decided, so each is checked. At a timeout of
    // 10000, a line sent at 5000 is given up from 15000 on.
    for (int line = m_conversation.firstOpenLine(); line < m_conversation.lineCount(); ++line) {
        const LineVerdict &v = m_conversation.verdict(line);
        if (v.outcome == Outcome::Waiting && nowMs - v.sentAtMs >= m_timeoutMs) {
            m_conversation.giveUp(line, nowMs);
            given.append(line);
        }
    }
    return given;
}

void SentLines::assignUnassigned(int step)
{
    m_steps[step] += m_unassigned;
    m_unassigned.clear();
}

bool SentLines::waiting(int line) const { return m_conversation.verdict(line).outcome == Outcome::Waiting; }

SentLines::Look SentLines::lookOf(int step) const
{
    const QList<int> lines = m_steps.value(step);
    // One waiting line hides even a refusal already received: Refused and Waiting together give
    // NotDone.
    if (lines.isEmpty() || std::any_of(lines.begin(), lines.end(), [&](int line) { return waiting(line); }))
        return Look::NotDone;
    Look look = Look::Accepted;
    for (const int line : lines) {
        const Outcome outcome = m_conversation.verdict(line).outcome;
        if (outcome == Outcome::Refused)
            return Look::Refused; // the worst: the modem said no
        // No return here, because a later line may still turn out refused, which outranks this.
        if (outcome == Outcome::NoAnswer)
            look = Look::NotAnswered;
    }
    return look;
}

void SentLines::beginRun()
{
    m_run.clear();
    // Lines sent before the run would otherwise go to the first step assigned in it.
    m_unassigned.clear();
    m_running = true;
}

bool SentLines::runSettled() const
{
    return !m_running && std::none_of(m_run.begin(), m_run.end(), [&](int line) { return waiting(line); });
}

SentLines::Summary SentLines::runSummary() const
{
    Summary summary;
    summary.lines = int(m_run.size());
    for (const int line : m_run) {
        switch (m_conversation.verdict(line).outcome) {
        case Outcome::Accepted:
            ++summary.accepted;
            break;
        case Outcome::Refused:
            ++summary.refused;
            break;
        // Waiting lines land here too but are not listed as problems, so the summary is final only
        // once runSettled() is true.
        default:
            ++summary.notAnswered;
        }
    }
    summary.problems = problemsIn(m_run);
    return summary;
}

QList<SentLines::Problem> SentLines::problemsIn(const QList<int> &lines) const
{
    QList<Problem> problems;
    for (const int line : lines) {
        const LineVerdict &v = m_conversation.verdict(line);
        if (v.outcome == Outcome::Refused || v.outcome == Outcome::NoAnswer)
            problems.append({m_shown[line], v.code});
    }
    return problems;
}

} // namespace Modem
