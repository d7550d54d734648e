#pragma once

#include "modem/conversation.h"

#include <QHash>
#include <QList>
#include <QString>

// What became of the lines the window sent, each read from its own answer by the conversation
// reader: the looks of the step buttons, and a sequence's summary. The window never waits for an
// answer before its next line, so a line that has had none for a while is given up here (a late
// code still counts for it, marked late).
namespace Modem {

class SentLines
{
public:
    // A step button's look: the worst of its lines; NotDone while one still waits.
    enum class Look { NotDone, Accepted, Refused, NotAnswered };
    // A line that was refused or not answered, as a tooltip or a summary names it.
    struct Problem {
        QString shown;  // the line, secrets masked
        QString answer; // the final result code; empty where none came
    };
    struct Summary {
        int lines = 0, accepted = 0, refused = 0, notAnswered = 0;
        QList<Problem> problems;
    };

    static constexpr qint64 DefaultTimeoutMs = 10000;

    explicit SentLines(qint64 timeoutMs = DefaultTimeoutMs)
        : m_timeoutMs(timeoutMs)
    { }

    void setTimeoutMs(qint64 timeoutMs) { m_timeoutMs = timeoutMs; }

    // A line went out: its bytes (before the CR) and how it may be shown. Returns its number.
    int sent(const QByteArray &bytes, const QString &shown, qint64 atMs);
    // Bytes received; returns the lines decided by them.
    QList<int> received(const QByteArray &bytes, qint64 atMs);
    // Gives up the lines that waited longer than the timeout; returns them.
    QList<int> expire(qint64 nowMs);
    // The line to the modem was closed: the lines still waiting had no answer; returns them.
    QList<int> closeAll(qint64 nowMs) { return m_conversation.closeAll(nowMs); }

    const LineVerdict &verdict(int line) const { return m_conversation.verdict(line); }
    const QString &shown(int line) const { return m_shown[line]; }
    // The lines sent since a step was last carried out are now `step`'s too: its look is the worst
    // of all its lines since it was last taken back.
    void assignUnassigned(int step);
    // The lines sent since a step was last carried out belong to no step (a line of the expert
    // panel's before a dialog's).
    void discardUnassigned() { m_unassigned.clear(); }
    // A step's look goes back to "not done": its lines are forgotten.
    void clearStep(int step) { m_steps.remove(step); }
    Look lookOf(int step) const;
    QList<Problem> problemsOf(int step) const { return problemsIn(m_steps.value(step)); }

    // A sequence's lines: those sent between beginRun() and endRun().
    void beginRun();
    void endRun() { m_running = false; }
    // The run has ended and every line of it has its verdict (or was given up).
    bool runSettled() const;
    Summary runSummary() const;

private:
    QList<Problem> problemsIn(const QList<int> &lines) const;
    bool waiting(int line) const;

    qint64 m_timeoutMs;
    Conversation m_conversation;
    QList<QString> m_shown;
    QList<int> m_unassigned;
    QHash<int, QList<int>> m_steps;
    QList<int> m_run;
    bool m_running = false;
};

} // namespace Modem
