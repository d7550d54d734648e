#pragma once

#include "resultcode.h"
#include "secretmask.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <vector>

class QSocketNotifier;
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
    QString code;      // the final result code ("OK", "+CME ERROR: 10"); empty when none came
    QByteArray answer; // everything the modem sent for the line, secrets masked
    qint64 elapsedMs = 0;
};

// Sends command lines on the open serial port, each after the modem's final result code to the
// one before (or its timeout), in the event loop: nothing blocks but a write's bounded wait.
class PacedSession : public QObject
{
    Q_OBJECT

public:
    struct Options {
        int timeoutMs = 10000;
        bool stopOnError = false;
    };

    PacedSession(std::vector<PacedLine> lines, Options options, QObject *parent = nullptr);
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
    bool isFinished() const { return m_finished; }

signals:
    void lineSent(int index, const QString &shown);
    // Bytes from the modem as they come, secrets masked.
    void received(const QByteArray &bytes);
    void lineDone(int index, const LineResult &result);
    void finished();

private:
    void sendNext();
    void onReadable();
    void onTimeout();
    void conclude(Verdict verdict, const QString &code);
    void finish();
    void deliver(const QByteArray &bytes);

    std::vector<PacedLine> m_lines;
    Options m_options;
    std::vector<LineResult> m_results;
    int m_current = -1;
    bool m_waiting = false;
    bool m_lost = false;
    bool m_interrupted = false;
    bool m_finished = false;
    Modem::ResultCodeReader m_reader;
    Modem::SecretMask m_mask; // the secrets of the line being answered
    QByteArray m_answer;
    QElapsedTimer m_clock;
    QTimer *m_timeout;
    QTimer *m_pause;
    QTimer *m_pollFallback; // where the port has no descriptor to watch
    QSocketNotifier *m_arrival = nullptr;
};
