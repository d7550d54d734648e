#include "pacedsession.h"

#include "serialport.h"

#include <QSocketNotifier>
#include <QTimer>

PacedSession::PacedSession(std::vector<PacedLine> lines, Options options, QObject *parent)
    : QObject(parent)
    , m_lines(std::move(lines))
    , m_options(options)
    , m_timeout(new QTimer(this))
    , m_pause(new QTimer(this))
    , m_pollFallback(new QTimer(this))
{
    m_timeout->setSingleShot(true);
    m_timeout->setTimerType(Qt::PreciseTimer); // a coarse one may end the wait 5 % early
    m_pause->setTimerType(Qt::PreciseTimer);
    m_pause->setSingleShot(true);
    m_pollFallback->setInterval(SerialPort::DefaultPollWaitMs);
    connect(m_timeout, &QTimer::timeout, this, &PacedSession::onTimeout);
    connect(m_pause, &QTimer::timeout, this, &PacedSession::sendNext);
    connect(m_pollFallback, &QTimer::timeout, this, &PacedSession::onReadable);
}

PacedSession::~PacedSession() = default;

void PacedSession::start()
{
    if (const int descriptor = SerialPort::receiveDescriptor(); descriptor >= 0) {
        m_arrival = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        connect(m_arrival, &QSocketNotifier::activated, this, &PacedSession::onReadable);
    } else {
        m_pollFallback->start();
    }
    sendNext();
}

void PacedSession::interrupt()
{
    m_interrupted = true;
    if (m_waiting)
        conclude(Verdict::Interrupted, {});
    else
        finish();
}

void PacedSession::sendNext()
{
    if (m_finished)
        return;
    if (m_interrupted || m_current + 1 >= int(m_lines.size())) {
        finish();
        return;
    }
    onReadable();            // a late answer to the line before is that line's
    deliver(m_mask.flush()); // and so is what its mask held back
    ++m_current;
    const PacedLine &line = m_lines[std::size_t(m_current)];
    m_reader.reset();
    m_answer.clear();
    m_mask = Modem::SecretMask(line.secrets);
    m_clock.start();
    m_waiting = true;
    emit lineSent(m_current, line.shown);
    for (const char byte : line.bytes + '\r') {
        if (!SerialPort::writeByte(std::uint8_t(byte))) {
            m_lost = true;
            conclude(Verdict::NoAnswer, {});
            return;
        }
    }
    m_timeout->start(m_options.timeoutMs);
}

void PacedSession::onReadable()
{
    if (m_finished)
        return;
    // Until nothing waits: a batch read may take more than the poll counted, and what stays in the
    // serial module's buffer would wake no one.
    QByteArray bytes;
    for (;;) {
        const SerialPort::PollResult poll = SerialPort::pollReceive(0);
        if (poll.lost) {
            m_lost = true;
            deliver(m_mask.feed(bytes));
            if (m_waiting)
                conclude(Verdict::NoAnswer, {});
            else
                finish();
            return;
        }
        if (poll.waiting <= 0)
            break;
        std::uint8_t byte = 0;
        for (int i = 0; i < poll.waiting && SerialPort::readByte(byte); ++i)
            bytes.append(char(byte));
    }
    if (bytes.isEmpty())
        return;
    deliver(m_mask.feed(bytes));
    if (!m_waiting)
        return;
    if (const std::optional<Modem::FinalResult> result = m_reader.feed(bytes))
        conclude(result->accepted ? Verdict::Accepted : Verdict::Refused, result->code);
}

void PacedSession::onTimeout()
{
    if (m_waiting)
        conclude(Verdict::NoAnswer, {});
}

// Received bytes go out masked (or bytes the mask held back, already masked).
void PacedSession::deliver(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    m_answer += bytes;
    emit received(bytes);
}

void PacedSession::conclude(Verdict verdict, const QString &code)
{
    m_waiting = false;
    m_timeout->stop();
    deliver(m_mask.flush()); // the answer is over: nothing more continues a secret
    const PacedLine &line = m_lines[std::size_t(m_current)];
    LineResult result{line.shown, verdict, code, m_answer, m_clock.elapsed()};
    m_results.push_back(result);
    emit lineDone(m_current, result);

    const bool failed = verdict != Verdict::Accepted;
    if (m_lost || m_interrupted || (failed && m_options.stopOnError)) {
        finish();
        return;
    }
    if (line.pauseAfterMs > 0 && m_current + 1 < int(m_lines.size()))
        m_pause->start(line.pauseAfterMs);
    else
        QTimer::singleShot(0, this, &PacedSession::sendNext);
}

void PacedSession::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    deliver(m_mask.flush());
    m_timeout->stop();
    m_pause->stop();
    m_pollFallback->stop();
    if (m_arrival)
        m_arrival->setEnabled(false);
    emit finished();
}
