#pragma once

#include "modem/conversation.h"
#include "modem/secretmask.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <vector>

class ModemLink;
class QTimer;

// One command line to send, and how it may be shown.
struct PacedLine {
    QByteArray bytes;          // what goes on the line, before its CR
    QString shown;             // the command with its secrets masked
    QList<QByteArray> secrets; // byte strings that never reach the screen or the record
    int pauseAfterMs = 0;      // a wait after the answer, for a modem that restarts
};

enum class Verdict { Accepted, Refused, NoAnswer, Interrupted };

struct LineResult {
    QString shown;
    Verdict verdict = Verdict::NoAnswer;
    QString code;                  // the final result code ("OK", "+CME ERROR: 10"); empty when none came
    bool late = false;             // the code came after the timeout, while the session waited to go on
    QByteArray answer;             // what the modem sent for the line, secrets masked, at most MaxAnswerBytes
    qint64 answerBytesLeftOut = 0; // beyond MaxAnswerBytes
    qint64 elapsedMs = 0;          // from sending to the code, or to the timeout
};

// Sends command lines on the open link, each after the modem's final result code to the
// one before, in the event loop: nothing blocks but a write's bounded wait. The verdicts are the
// conversation reader's. After a timeout the next line waits until the line has been quiet for a
// moment, and, where the line's code has still not come, until a probe "AT" was answered: a modem
// answers in order, so the line will get no code after the probe's. A code that comes late is its
// own line's, never the next one's.
class PacedSession : public QObject
{
    Q_OBJECT

public:
    struct Options {
        int timeoutMs = 10000;
        bool stopOnError = false;
        QList<QByteArray> secrets; // masked in every answer, besides those the lines carry
    };

    // An answer kept beyond this is counted, not kept.
    static constexpr qsizetype MaxAnswerBytes = 64 * 1024;
    // How long the line must be quiet after a timeout before the next line goes out (at most).
    static constexpr int QuietMs = 500;

    PacedSession(ModemLink &link, std::vector<PacedLine> lines, Options options, QObject *parent = nullptr);
    ~PacedSession() override;

    // Starts with the first line; the port must be open.
    void start();
    // Ends the session after the line being written (Ctrl+C): the line waiting for its answer is
    // reported interrupted and nothing more is sent.
    void interrupt();

    const std::vector<LineResult> &results() const { return m_results; }
    int lineCount() const { return int(m_lines.size()); }
    bool lineLost() const { return m_lost; }
    bool wasInterrupted() const { return m_interrupted; }
    bool isFinished() const { return m_phase == Phase::Done; }
    const Modem::Conversation &conversation() const { return m_conversation; }

signals:
    void lineSent(int index, const QString &shown);
    // A probe "AT" went out after a line had no answer.
    void probeSent();
    // Bytes from the modem as they come, secrets masked.
    void received(const QByteArray &bytes);
    void lineDone(int index, const LineResult &result);
    void finished();

private:
    enum class Phase { Idle, Answer, Settle, Probe, SettleAfterProbe, Pause, Done };

    void sendNext();
    void onReadable();
    void onTimeout();
    void onQuietCheck();
    void takeDecided(const QList<int> &decided);
    void report();
    void finish();
    void deliver(const QByteArray &bytes);
    qint64 now() const { return m_clock.elapsed(); }

    ModemLink &m_link;
    std::vector<PacedLine> m_lines;
    Options m_options;
    std::vector<LineResult> m_results;
    Phase m_phase = Phase::Idle;
    int m_current = -1;       // the line being answered or settled
    int m_said = -1;          // its number in the conversation
    int m_probe = -1;         // the probe's number in the conversation
    bool m_codeHeard = false; // a final code came since the start or since a probe went unanswered
    qint64 m_settleFrom = 0;
    bool m_lost = false;
    bool m_interrupted = false;
    Modem::Conversation m_conversation;
    Modem::SecretMask m_mask; // every secret of the session
    QByteArray m_answer;
    qint64 m_answerLeftOut = 0;
    QElapsedTimer m_clock;
    QTimer *m_timeout;
    QTimer *m_pause;
    QTimer *m_quiet;
};
