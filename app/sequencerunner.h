#pragma once

#include "app/controllock.h"
#include "modem/schedules.h"
#include "modem/sends.h"

#include <QObject>

#include <array>
#include <optional>
#include <span>
#include <vector>

class QProgressBar;
class QTimer;

// Runs the two timed command sequences, "Autoset base parameters" and "Send All", on one step
// counter. Each has its 20 ms timer: a tick carries out every step of the schedule whose value
// equals the counter; the window's 100 ms poll moves the counter on with advance(), and a send
// moves it on itself, so each step fires once. What a step sends is the modem unit's to decide
// and the window's to send; here is what is seen of a run: the progress bar, the wait cursor, which
// step button's lines were carried out (never a step one of whose lines did not go out: what the
// modem made of them is the window's to read), the controls greyed while it runs, and the end. One
// sequence runs at a time, and nothing else sends meanwhile: a line of the user's between two of
// the run's, or a set changed under it, would leave the modem configured with neither.
class SequenceRunner : public QObject
{
    Q_OBJECT

public:
    enum class Sequence { Autoset, SendAll };

    // What the runner asks of the window.
    class Host
    {
    public:
        virtual ~Host() = default;
        // What `step` sends with the window's table, modem type, "invert alert" and set, if anything.
        virtual std::optional<Modem::Send> sendFor(const Modem::ScheduleStep &step) const = 0;
        // Selects the row in the parameter list and sends it as the table holds it; false where
        // it did not go out.
        virtual bool sendListedRow(int row) = 0;
        // Sends the row with the value of the set, the parameter list left as it is; false where
        // it did not go out.
        virtual bool sendWithValue(const Modem::Send &send) = 0;
    };

    // `held` are the controls that send or change what is sent: greyed from the start of a run
    // to its end, then given back the state each had.
    SequenceRunner(Host &host, QProgressBar *progress, const std::vector<QWidget *> &held, QObject *parent);
    ~SequenceRunner() override;

    bool running() const;
    // Starts `sequence` from step 0; refused (false) while one runs. Send All takes every done
    // mark back first.
    bool start(Sequence sequence);
    // Stops whatever runs, hides the progress, takes the marks back, gives the held controls their
    // states back and restores the cursor (the line went away).
    void stop();
    // One poll tick passed.
    void advance() { ++m_counter; }

public slots:
    void onAutosetTick();
    void onSendAllTick();

signals:
    // A sequence ended by its last step, the held controls given back their states.
    void finished();
    // The lines sent since the step before are those of the step button `slot`, every one of
    // them out on the line.
    void stepCarriedOut(int slot);
    // Every step button goes back to "not done".
    void marksTakenBack();
    // The step button `slot` goes back to "not done".
    void stepTakenBack(int slot);

private:
    void run(std::span<const Modem::ScheduleStep> steps, Sequence sequence);
    void runStep(const Modem::ScheduleStep &step, Sequence sequence);
    void send(const Modem::Send &send, Sequence sequence);
    void setProgress(int value);
    void end();
    void showWaitCursor();
    void restoreCursor();
    QTimer *timerOf(Sequence sequence) const;

    Host &m_host;
    QProgressBar *m_progress;
    ControlLock m_held;
    QTimer *m_autosetTimer;
    QTimer *m_sendAllTimer;
    int m_counter = 0;
    bool m_waitCursor = false;
    bool m_unsentSinceMark = false; // a line of the step being marked did not go out
    bool m_marked = false;          // a mark was met since the last line
};
