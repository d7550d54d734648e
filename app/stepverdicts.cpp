/*
 * Stamps sent lines and received bytes with a clock that runs from construction and passes them to
 * m_lines, which decides the verdicts. Lines decided by an answer, a timeout or the closing of the
 * port are announced one by one, and then refresh() redraws the buttons from m_lines. After
 * endRun() the summary waits in m_summaryPending until a refresh finds the run settled.
 */
#include "app/stepverdicts.h"

#include "app/glyphbutton.h"

namespace {

GlyphButton::Look lookFor(Modem::SentLines::Look look)
{
    using Look = Modem::SentLines::Look;
    // Without a default label a compiler can warn when a look is added and not mapped here.
    switch (look) {
    case Look::Accepted:
        return GlyphButton::Look::Accepted;
    case Look::Refused:
        return GlyphButton::Look::Refused;
    case Look::NotAnswered:
        return GlyphButton::Look::NotAnswered;
    case Look::NotDone:
        break;
    }
    return GlyphButton::Look::NotDone;
}

} // namespace

StepVerdicts::StepVerdicts(const std::array<GlyphButton *, 5> &stepButtons, QObject *parent)
    : QObject(parent)
    , m_stepButtons(stepButtons)
{
    // now() reads this clock, and elapsed() is undefined on a QElapsedTimer that was not started.
    m_clock.start();
}

int StepVerdicts::lineSent(const QByteArray &bytes, const QString &shown)
{
    const int line = m_lines.sent(bytes, shown, now());
    emit lineOut(line);
    return line;
}

void StepVerdicts::received(const QByteArray &bytes)
{
    const QList<int> decided = m_lines.received(bytes, now());
    if (decided.isEmpty())
        return;
    for (int line : decided)
        emit lineDecided(line);
    refresh();
}

void StepVerdicts::poll()
{
    const QList<int> givenUp = m_lines.expire(now());
    for (int line : givenUp)
        emit lineDecided(line);
    if (!givenUp.isEmpty() || m_summaryPending)
        refresh();
}

void StepVerdicts::lineClosed()
{
    const QList<int> unanswered = m_lines.closeAll(now());
    for (int line : unanswered)
        emit lineDecided(line);
    refresh();
}

void StepVerdicts::stepCarriedOut(int slot)
{
    m_lines.assignUnassigned(slot);
    refresh();
}

void StepVerdicts::takeBack()
{
    for (int slot = 0; slot < int(m_stepButtons.size()); ++slot)
        m_lines.clearStep(slot);
    refresh();
}

void StepVerdicts::takeBackStep(int slot)
{
    m_lines.clearStep(slot);
    refresh();
}

void StepVerdicts::beginRun()
{
    m_lines.beginRun();
    // A summary still pending from an earlier run is dropped.
    m_summaryPending = false;
}

void StepVerdicts::endRun()
{
    m_lines.endRun();
    m_summaryPending = true;
    // A run whose lines all have verdicts by now gets its summary from this call.
    refresh();
}

void StepVerdicts::setNoAnswerText(const QString &text)
{
    m_noAnswer = text;
    refresh();
}

QString StepVerdicts::problemText(const Modem::SentLines::Problem &problem, const QString &noAnswer)
{
    return problem.shown + u" \u2014 "_qs + (problem.answer.isEmpty() ? noAnswer : problem.answer);
}

void StepVerdicts::refresh()
{
    for (int slot = 0; slot < int(m_stepButtons.size()); ++slot) {
        GlyphButton *button = m_stepButtons[std::size_t(slot)];
        button->setLook(lookFor(m_lines.lookOf(slot)));
        QStringList problems;
        for (const Modem::SentLines::Problem &problem : m_lines.problemsOf(slot))
            problems << problemText(problem, m_noAnswer);
        button->setToolTip(problems.join(u'\n'));
    }
    if (m_summaryPending && m_lines.runSettled()) {
        // Cleared before the signal, so that a slot that leads back into refresh() does not get
        // the summary twice.
        m_summaryPending = false;
        emit summaryReady(m_lines.runSummary());
    }
}
