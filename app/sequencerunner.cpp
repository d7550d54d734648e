#include "app/sequencerunner.h"

#include <QApplication>
#include <QProgressBar>
#include <QTimer>

#include <utility>

namespace {

// Where each sequence's bar is full, by the step counter: Autoset's at its end, Send All's from
// its first SMS text on.
int progressEnd(SequenceRunner::Sequence sequence) { return sequence == SequenceRunner::Sequence::Autoset ? 160 : 270; }

} // namespace

SequenceRunner::SequenceRunner(Host &host, QProgressBar *progress, const std::vector<QWidget *> &held, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_progress(progress)
    , m_held(held)
    , m_autosetTimer(new QTimer(this))
    , m_sendAllTimer(new QTimer(this))
{
    m_autosetTimer->setObjectName(QStringLiteral("autosetTimer"));
    m_autosetTimer->setInterval(20);
    m_sendAllTimer->setObjectName(QStringLiteral("sendAllTimer"));
    m_sendAllTimer->setInterval(20);
    connect(m_autosetTimer, &QTimer::timeout, this, &SequenceRunner::onAutosetTick);
    connect(m_sendAllTimer, &QTimer::timeout, this, &SequenceRunner::onSendAllTick);
}

SequenceRunner::~SequenceRunner() { restoreCursor(); }

bool SequenceRunner::running() const { return m_autosetTimer->isActive() || m_sendAllTimer->isActive(); }

bool SequenceRunner::start(Sequence sequence)
{
    if (running())
        return false;
    m_counter = 0;
    m_unsentSinceMark = false;
    m_marked = false;
    m_progress->setMaximum(progressEnd(sequence));
    m_progress->setValue(0);
    if (sequence == Sequence::SendAll)
        emit marksTakenBack();
    else // Autoset's own button shows this run's lines, never an earlier run's
        emit stepTakenBack(Modem::AutosetSlot);
    m_held.hold();
    timerOf(sequence)->start();
    showWaitCursor();
    return true;
}

void SequenceRunner::stop()
{
    m_autosetTimer->stop();
    m_sendAllTimer->stop();
    emit marksTakenBack();
    end();
    restoreCursor();
}

// Both ways a run ends: the progress goes, and the controls come back as they were.
void SequenceRunner::end()
{
    m_progress->hide();
    m_held.release();
}

void SequenceRunner::onAutosetTick() { run(Modem::autosetSchedule(), Sequence::Autoset); }
void SequenceRunner::onSendAllTick() { run(Modem::sendAllSchedule(), Sequence::SendAll); }

void SequenceRunner::run(std::span<const Modem::ScheduleStep> steps, Sequence sequence)
{
    // Every step is tested against the counter as it stands when its turn comes: a send moves
    // the counter on, so its step is not met again.
    for (const Modem::ScheduleStep &step : steps) {
        if (m_counter == step.at)
            runStep(step, sequence);
    }
}

void SequenceRunner::runStep(const Modem::ScheduleStep &step, Sequence sequence)
{
    using Modem::StepAction;
    switch (step.action) {
    case StepAction::ShowProgress:
        m_progress->show();
        break;
    case StepAction::MarkDone:
        // Met on every tick until the clock moves on; the lines it marks are those sent since the
        // mark before it.
        if (!m_unsentSinceMark)
            emit stepCarriedOut(step.slot);
        m_marked = true;
        break;
    case StepAction::RestoreCursor:
        restoreCursor();
        setProgress(m_counter);
        break;
    case StepAction::Finish:
        // Autoset's lines are the Autoset step's, as in Send All, whose first mark is the step's.
        if (sequence == Sequence::Autoset && !m_unsentSinceMark)
            emit stepCarriedOut(Modem::AutosetSlot);
        timerOf(sequence)->stop();
        end();
        emit finished();
        break;
    default:
        if (const std::optional<Modem::Send> send = m_host.sendFor(step))
            this->send(*send, sequence);
        break;
    }
}

// A row sent as the table holds it advances the counter by one and shows the progress (Send All:
// then advances once more, its schedule was timed so); a row sent with a value of the set leaves
// the parameter list as it is, shows the progress and advances by one.
void SequenceRunner::send(const Modem::Send &send, Sequence sequence)
{
    if (std::exchange(m_marked, false))
        m_unsentSinceMark = false;
    if (send.asListed) {
        m_unsentSinceMark |= !m_host.sendListedRow(send.row);
        ++m_counter;
        if (sequence != Sequence::SendAll) {
            setProgress(m_counter);
            return;
        }
    } else {
        m_unsentSinceMark |= !m_host.sendWithValue(send);
    }
    setProgress(m_counter);
    ++m_counter;
}

void SequenceRunner::setProgress(int value)
{
    // Positions past the end leave the bar full.
    m_progress->setValue(qBound(m_progress->minimum(), value, m_progress->maximum()));
}

void SequenceRunner::showWaitCursor()
{
    if (!m_waitCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
}

void SequenceRunner::restoreCursor()
{
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
    m_waitCursor = false;
}

QTimer *SequenceRunner::timerOf(Sequence sequence) const
{
    return sequence == Sequence::Autoset ? m_autosetTimer : m_sendAllTimer;
}
