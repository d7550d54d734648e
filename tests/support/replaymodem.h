#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A GSM modem on a pseudo-terminal that answers as real ones do, written from public
// documentation, not from our simulator: V.250 (echo E, verbose/numeric V, quiet Q, the framing of
// 5.7.1: verbose <CR><LF>code<CR><LF>, numeric code<CR>), 27.007/27.005 (+CME/+CMS ERROR, verbose
// errors, unsolicited codes, +CMT with the message on its own line), modules' manuals (RING and an
// unsolicited NO CARRIER when a caller hangs up, ^SYSSTART after a restart, junk at power-up), and
// what open-source modem stacks accept (ModemManager: a NUL after a numeric code, NULs before a
// response, COMMAND NOT SUPPORT). It handles one command line at a time, in order, as a modem does:
// lines that come while it works wait, and are echoed when it takes them, or as they arrive. It keeps the final code it gave each line, the truth a
// verdict is compared with.
class ReplayModem : public QObject
{
public:
    enum class Form { Verbose, Numeric, Quiet };
    struct Behaviour {
        bool echo = true;
        bool echoOnArrival = false; // echoes each byte as it comes, even while it works on a line
        Form form = Form::Verbose;
        bool crOnly = false;          // S4 = CR: verbose answers framed <CR>code<CR>
        bool nulAfterNumeric = false; // "0\0\r"
        bool nulsBefore = false;      // "\0\0" before every response
        int answerDelayMs = 0;        // how long every line takes
    };
    // What the modem does with a command line the glob matches (the first rule that matches).
    struct Rule {
        Rule(QString matching = {}, QByteArray answer = "OK", int delay = 0)
            : glob(std::move(matching))
            , code(std::move(answer))
            , delayMs(delay)
        { }
        Rule &withBefore(const QByteArray &bytes) { return before = bytes, *this; }
        Rule &withInside(const QByteArray &bytes) { return inside = bytes, *this; }
        // `delay` > 0: the bytes come that long after the code, while the next line may be waiting
        // for its own answer (a call that rings a moment later).
        Rule &withAfter(const QByteArray &bytes, int delay = 0) { return after = bytes, afterDelayMs = delay, *this; }

        QString glob;
        QByteArray code;   // in words; empty: no answer at all
        int delayMs;       // before the answer (the echo comes at once)
        QByteArray before; // sent before the answer: an unsolicited code
        QByteArray inside; // between information text and the code
        QByteArray after;  // after the code: RING, an SMS, a restart's junk
        int afterDelayMs = 0;
    };
    struct Exchange {
        QByteArray line;
        QByteArray code; // empty: none given
        int delayMs = 0;
    };

    ReplayModem(Behaviour behaviour, QList<Rule> rules)
        : m_behaviour(behaviour)
        , m_rules(std::move(rules))
    {
        char name[128] = {};
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
            return;
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_path = QString::fromLocal8Bit(name);
        m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ReplayModem::onReadable);
    }
    ~ReplayModem() override
    {
        delete m_notifier;
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }

    QString slavePath() const { return m_path; }
    const QList<Exchange> &exchanges() const { return m_exchanges; }
    // Sent whenever the modem is idle, as a network's unsolicited codes are.
    void sendNow(const QByteArray &bytes) { write(bytes); }
    // A modem gone wild: `chunk` again and again, as fast as the line takes it, until `total`
    // bytes are out or the other side closed.
    void stream(const QByteArray &chunk, qint64 total)
    {
        m_streamLeft = total;
        auto *writable = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
        connect(writable, &QSocketNotifier::activated, this, [this, chunk, writable] {
            const ssize_t n = ::write(m_master, chunk.constData(), size_t(qMin<qint64>(chunk.size(), m_streamLeft)));
            if (n > 0)
                m_streamLeft -= n;
            if (m_streamLeft <= 0 || (n < 0 && errno != EAGAIN))
                writable->setEnabled(false);
        });
    }
    qint64 streamLeft() const { return m_streamLeft; }

    static QByteArray numberOf(const QByteArray &code)
    {
        // V.250 5.7.1, table 1.
        static const QList<std::pair<QByteArray, QByteArray>> numbers{
            {"OK", "0"},    {"CONNECT", "1"},     {"RING", "2"}, {"NO CARRIER", "3"},
            {"ERROR", "4"}, {"NO DIALTONE", "6"}, {"BUSY", "7"}, {"NO ANSWER", "8"}};
        for (const auto &[words, number] : numbers) {
            if (code == words)
                return number;
        }
        return code; // +CME ERROR and vendor words have no number
    }

private:
    void onReadable()
    {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n; ++i) {
                if (m_behaviour.echo && m_behaviour.echoOnArrival)
                    write(QByteArray(1, buffer[i]));
                if (buffer[i] == '\r') {
                    m_waiting << std::exchange(m_line, {});
                } else if (buffer[i] != '\n') {
                    m_line.append(buffer[i]);
                }
            }
        }
        next();
    }

    void next()
    {
        if (m_busy || m_waiting.isEmpty())
            return;
        const QByteArray line = m_waiting.takeFirst();
        if (m_behaviour.echo && !m_behaviour.echoOnArrival)
            write(line + '\r'); // as the modem takes the line
        Rule rule;
        for (const Rule &r : std::as_const(m_rules)) {
            const QRegularExpression whole(
                QRegularExpression::wildcardToRegularExpression(r.glob, QRegularExpression::DefaultWildcardConversion));
            if (whole.match(QString::fromLatin1(line)).hasMatch()) {
                rule = r;
                break;
            }
        }
        const bool quiet = m_behaviour.form == Form::Quiet;
        m_exchanges << Exchange{line, quiet ? QByteArray() : rule.code, rule.delayMs};
        m_busy = true;
        QTimer::singleShot(rule.delayMs + m_behaviour.answerDelayMs, this, [this, rule, quiet] {
            QByteArray answer = rule.before + rule.inside;
            if (!rule.code.isEmpty() && !quiet)
                answer += framed(rule.code);
            if (rule.afterDelayMs == 0)
                answer += rule.after;
            else
                QTimer::singleShot(rule.afterDelayMs, this, [this, after = rule.after] { write(after); });
            write(answer);
            m_busy = false;
            next();
        });
    }

    QByteArray framed(const QByteArray &code) const
    {
        QByteArray out = m_behaviour.nulsBefore ? QByteArray(2, '\0') : QByteArray();
        if (m_behaviour.form == Form::Numeric)
            return out + numberOf(code) + (m_behaviour.nulAfterNumeric ? QByteArray(1, '\0') : QByteArray()) + '\r';
        const QByteArray end = m_behaviour.crOnly ? QByteArray("\r") : QByteArray("\r\n");
        return out + end + code + end;
    }

    void write(const QByteArray &bytes)
    {
        if (m_master < 0 || bytes.isEmpty())
            return;
        [[maybe_unused]] const ssize_t n = ::write(m_master, bytes.constData(), size_t(bytes.size()));
    }

    Behaviour m_behaviour;
    QList<Rule> m_rules;
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_line;
    QList<QByteArray> m_waiting;
    bool m_busy = false;
    QList<Exchange> m_exchanges;
    qint64 m_streamLeft = 0;
};

// A modem's behaviour as a test table names it: echo or not, the form of its codes, how long each
// line takes.
inline ReplayModem::Behaviour behaviour(bool echo, ReplayModem::Form form = ReplayModem::Form::Verbose,
                                        int answerDelayMs = 0)
{
    ReplayModem::Behaviour b;
    b.echo = echo;
    b.form = form;
    b.answerDelayMs = answerDelayMs;
    return b;
}

Q_DECLARE_METATYPE(ReplayModem::Behaviour)
Q_DECLARE_METATYPE(QList<ReplayModem::Rule>)
