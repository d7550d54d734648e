#pragma once

#include "modem/sentlines.h"

#include <QElapsedTimer>
#include <QObject>

#include <array>

class GlyphButton;

// The modem's verdicts on what the window sent, shown on the five step buttons: each button's look
// is the worst verdict of the lines of its step, its tooltip names each refused or unanswered line
// with the modem's answer. The window sends on its own clock; this only reads what comes back.
class StepVerdicts : public QObject
{
    Q_OBJECT

public:
    StepVerdicts(const std::array<GlyphButton *, 5> &stepButtons, QObject *parent = nullptr);

    // Returns the line's number, as lineDecided names it.
    int lineSent(const QByteArray &bytes, const QString &shown);
    // Bytes as they came from the modem, before any secret is masked (the echo is matched on them).
    void received(const QByteArray &bytes);
    // The window's poll: lines that had no answer for too long are given up.
    void poll();
    // The line to the modem is closed: no answer comes any more to the lines still waiting.
    void lineClosed();

    // The lines sent since the last step was carried out belong to `slot`.
    void stepCarriedOut(int slot);
    // A step's lines are about to go out: what was sent before belongs to no step.
    void stepBegins() { m_lines.discardUnassigned(); }
    // Every look goes back to "not done".
    void takeBack();
    // The look of `slot` goes back to "not done".
    void takeBackStep(int slot);

    // A sequence's lines: from beginRun() to endRun(); summaryReady comes once all have verdicts.
    void beginRun();
    void endRun();

    // A line's verdict so far, and the line as it may be shown (secrets masked).
    const Modem::LineVerdict &verdictOf(int line) const { return m_lines.verdict(line); }
    const QString &shownOf(int line) const { return m_lines.shown(line); }

    // How long a line may wait for its answer before it counts as not answered.
    void setTimeoutMs(qint64 timeoutMs) { m_lines.setTimeoutMs(timeoutMs); }
    // The word for a line that had no answer, in the window's language.
    void setNoAnswerText(const QString &text);
    // A line that was refused or not answered, as the tooltip and the summary show it.
    static QString problemText(const Modem::SentLines::Problem &problem, const QString &noAnswer);

signals:
    // A line went out, numbered as lineDecided names it.
    void lineOut(int line);
    // A line has its verdict: a final result code came, or it waited too long (a code that comes
    // after that decides it again, late).
    void lineDecided(int line);
    void summaryReady(const Modem::SentLines::Summary &summary);

private:
    void refresh();
    qint64 now() const { return m_clock.elapsed(); }

    std::array<GlyphButton *, 5> m_stepButtons;
    Modem::SentLines m_lines;
    QElapsedTimer m_clock;
    bool m_summaryPending = false;
    QString m_noAnswer;
};
