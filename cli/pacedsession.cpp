#include "cli/pacedsession.h"

#include "link/modemlink.h"

#include <QTimer>

using Outcome = Modem::LineVerdict::Outcome;

PacedSession::PacedSession(ModemLink &link, std::vector<PacedLine> lines, Options options, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_lines(std::move(lines))
    , m_options(std::move(options))
    , m_timeout(new QTimer(this))
    , m_pause(new QTimer(this))
    , m_quiet(new QTimer(this))
{
    for (QTimer *timer : {m_timeout, m_pause, m_quiet}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer); // a coarse one may end the wait 5 % early
    }
    connect(m_timeout, &QTimer::timeout, this, &PacedSession::onTimeout);
    connect(m_pause, &QTimer::timeout, this, &PacedSession::sendNext);
    connect(m_quiet, &QTimer::timeout, this, &PacedSession::onQuietCheck);
    connect(&m_link, &ModemLink::arrived, this, &PacedSession::onReadable);
    // A query's answer may show a secret that no line of this session carries.
    for (const QByteArray &secret : std::as_const(m_options.secrets))
        m_mask.add(secret);
    for (const PacedLine &line : m_lines) {
        for (const QByteArray &secret : line.secrets)
            m_mask.add(secret);
    }
}

PacedSession::~PacedSession() = default;

void PacedSession::start()
{
    m_clock.start();
    m_link.setWatching(true);
    sendNext();
}

void PacedSession::interrupt()
{
    m_interrupted = true;
    switch (m_phase) {
    case Phase::Answer:
    case Phase::Settle:
    case Phase::Probe:
    case Phase::SettleAfterProbe:
        report();
        break;
    default:
        finish();
    }
}

void PacedSession::sendNext()
{
    if (m_phase == Phase::Done)
        return;
    if (m_interrupted || m_current + 1 >= int(m_lines.size())) {
        finish();
        return;
    }
    onReadable();            // what is still on its way belongs to the line before
    deliver(m_mask.flush()); // and so does what the mask held back
    if (m_phase == Phase::Done)
        return;
    ++m_current;
    m_answer.clear();
    m_answerLeftOut = 0;
    const PacedLine &line = m_lines[std::size_t(m_current)];
    emit lineSent(m_current, line.shown);
    m_said = m_conversation.send(line.bytes, now());
    m_phase = Phase::Answer;
    if (!m_link.sendLine(line.bytes)) {
        m_lost = true;
        report();
        return;
    }
    m_timeout->start(m_options.timeoutMs);
}

void PacedSession::onReadable()
{
    if (m_phase == Phase::Done)
        return;
    const auto [bytes, lost] = m_link.takeWaiting();
    if (!bytes.isEmpty()) {
        deliver(m_mask.feed(bytes));
        const qsizetype strays = m_conversation.strayCodes().size();
        const QList<int> decided = m_conversation.receive(bytes, now());
        if (!decided.isEmpty() || m_conversation.strayCodes().size() > strays)
            m_codeHeard = true;
        takeDecided(decided);
    }
    if (lost && m_phase != Phase::Done) {
        m_lost = true;
        if (m_phase == Phase::Idle || m_phase == Phase::Pause)
            finish();
        else
            report();
    }
}

void PacedSession::takeDecided(const QList<int> &decided)
{
    for (const int line : decided) {
        if (line == m_said && m_phase == Phase::Answer) {
            report();
            return;
        }
        if (line == m_probe && m_phase == Phase::Probe) {
            m_timeout->stop();
            m_phase = Phase::SettleAfterProbe;
            m_settleFrom = now();
            onQuietCheck();
        }
        // A late code of the line being settled is kept by the conversation and reported when the
        // line is quiet.
    }
}

void PacedSession::onTimeout()
{
    if (m_phase == Phase::Answer) {
        m_conversation.giveUp(m_said, now());
        m_phase = Phase::Settle;
        m_settleFrom = now();
        onQuietCheck();
    } else if (m_phase == Phase::Probe) {
        m_conversation.giveUp(m_probe, now());
        m_codeHeard = false;
        report();
    }
}

// After a timeout: the line must have been quiet for a moment (or as long again as the timeout has
// passed, for a modem that never stops talking) before anything more goes out.
void PacedSession::onQuietCheck()
{
    if (m_phase != Phase::Settle && m_phase != Phase::SettleAfterProbe)
        return;
    const qint64 quietMs = qMin<qint64>(QuietMs, m_options.timeoutMs);
    const qint64 lastHeard = qMax(m_settleFrom, m_conversation.lastReceivedAtMs());
    const qint64 wait = lastHeard + quietMs - now();
    if (wait > 0 && now() - m_settleFrom < m_options.timeoutMs) {
        m_quiet->start(int(wait));
        return;
    }
    if (m_phase == Phase::SettleAfterProbe) {
        report();
        return;
    }
    // A probe only where it can tell something: the line had no code, the modem has given a code
    // since a probe last went unanswered (a modem in quiet mode gives none), and a line is to
    // follow. The probe's code shows that the modem has left the line; a late code of the line's
    // own comes before it.
    const bool lineFollows = m_current + 1 < int(m_lines.size()) && !m_options.stopOnError && !m_interrupted;
    if (m_conversation.verdict(m_said).outcome != Outcome::NoAnswer || !m_codeHeard || !lineFollows) {
        report();
        return;
    }
    emit probeSent();
    m_probe = m_conversation.send("AT", now(), true);
    m_phase = Phase::Probe;
    if (!m_link.sendLine("AT")) {
        m_lost = true;
        report();
        return;
    }
    m_timeout->start(m_options.timeoutMs);
}

// Received bytes go out masked (or bytes the mask held back, already masked).
void PacedSession::deliver(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const qsizetype room = qMax<qsizetype>(0, MaxAnswerBytes - m_answer.size());
    m_answer += bytes.first(qMin(room, bytes.size()));
    m_answerLeftOut += bytes.size() - qMin(room, bytes.size());
    emit received(bytes);
}

// The current line's result, as the conversation has it now; then the next line, or the end.
void PacedSession::report()
{
    m_timeout->stop();
    m_quiet->stop();
    deliver(m_mask.flush()); // the answer is over: nothing more continues a secret
    const Modem::LineVerdict &said = m_conversation.verdict(m_said);
    const PacedLine &line = m_lines[std::size_t(m_current)];
    LineResult result;
    result.shown = line.shown;
    switch (said.outcome) {
    case Outcome::Accepted:
        result.verdict = Verdict::Accepted;
        break;
    case Outcome::Refused:
        result.verdict = Verdict::Refused;
        break;
    case Outcome::NoAnswer:
        result.verdict = Verdict::NoAnswer;
        break;
    case Outcome::Waiting:
        result.verdict = m_interrupted && !m_lost ? Verdict::Interrupted : Verdict::NoAnswer;
        break;
    }
    result.code = said.code;
    result.late = said.late;
    result.answer = m_answer;
    result.answerBytesLeftOut = m_answerLeftOut;
    result.elapsedMs = (said.answeredAtMs >= 0 ? said.answeredAtMs : now()) - said.sentAtMs;
    m_results.push_back(result);
    m_phase = Phase::Idle;
    emit lineDone(m_current, result);

    const bool failed = result.verdict != Verdict::Accepted;
    if (m_lost || m_interrupted || (failed && m_options.stopOnError)) {
        finish();
        return;
    }
    if (line.pauseAfterMs > 0 && m_current + 1 < int(m_lines.size())) {
        m_phase = Phase::Pause;
        m_pause->start(line.pauseAfterMs);
    } else {
        QTimer::singleShot(0, this, &PacedSession::sendNext);
    }
}

void PacedSession::finish()
{
    if (m_phase == Phase::Done)
        return;
    deliver(m_mask.flush());
    m_phase = Phase::Done;
    m_timeout->stop();
    m_pause->stop();
    m_quiet->stop();
    m_link.setWatching(false);
    emit finished();
}
