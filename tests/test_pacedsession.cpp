#include "support/clirunner.h"
#include "support/replaymodem.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using Behaviour = ReplayModem::Behaviour;
using Form = ReplayModem::Form;
using Rule = ReplayModem::Rule;

namespace {

constexpr int kTimeoutMs = 300;

// Every line takes this long, and stray lines come this long after a code: while the next line
// waits for its answer, where a stray line does harm.
constexpr int kWorkMs = 60;
constexpr int kStrayAfterMs = 15;

// The verdicts pendrak-cli may give a line the modem answered with `exchange`: its code; for a code
// that came after the timeout, the code marked late. A late OK may be taken for the probe's where
// no echo shows where the probe's answer begins, and any late code where the probe's echo came
// first: which line it is cannot be told then, and a line is never taken as accepted on a guess.
QStringList expectedVerdicts(const ReplayModem::Exchange &exchange, const Behaviour &modem)
{
    if (exchange.code.isEmpty())
        return {u"no answer"_qs};
    const QString code = QString::fromLatin1(exchange.code);
    if (exchange.delayMs <= kTimeoutMs)
        return {code};
    const double seconds = exchange.delayMs / 1000.0;
    const QString late = exchange.code == "OK" ? u"accepted, late: "_qs : u"refused, late: "_qs;
    QStringList verdicts;
    for (const double s : {seconds, seconds + 0.1})
        verdicts << late + code + u" after "_qs + QString::number(s, 'f', 1) + u" s"_qs;
    if (exchange.code == "OK" && exchange.delayMs > 2 * kTimeoutMs && !modem.echo)
        verdicts << u"no answer"_qs;
    // A modem that echoes the probe before it answers the line before makes it look as if it had
    // left that line: its late code is then no line's.
    if (modem.echoOnArrival && exchange.delayMs > 2 * kTimeoutMs)
        verdicts << u"no answer"_qs;
    return verdicts;
}

} // namespace

// pendrak-cli's whole runs against a modem that behaves as real ones do: every line's verdict is
// the final code the modem gave that very line, however many stray lines came between.
class TestPacedSession : public QObject
{
    Q_OBJECT

private slots:
    void verdictsAgainstRealModems_data()
    {
        QTest::addColumn<Behaviour>("modem");
        QTest::addColumn<QList<Rule>>("rules");
        QTest::addColumn<int>("probes"); // probe lines the run must have sent

        const Rule input3Refused(u"AT+EGINP=3*"_qs, "ERROR");
        // 27.007 and modules' manuals: a caller rings twice and hangs up, right after an OK.
        const QByteArray ringAndHangUp = "\r\nRING\r\n\r\nRING\r\n\r\nNO CARRIER\r\n";
        // 27.005 3.4.1: an SMS in text mode, whose text is "OK".
        const QByteArray smsOk = "\r\n+CMT: \"+4917012345\",,\"26/12/17,10:00:00+04\"\r\nOK\r\n";

        QTest::newRow("echo, verbose, all taken") << behaviour(true) << QList<Rule>{} << 0;
        QTest::newRow("echo, verbose, input 3 refused") << behaviour(true) << QList<Rule>{input3Refused} << 0;
        QTest::newRow("no echo, numeric, input 3 refused")
            << behaviour(false, Form::Numeric) << QList<Rule>{input3Refused} << 0;
        {
            Behaviour b = behaviour(false, Form::Numeric);
            b.nulAfterNumeric = true;
            QTest::newRow("numeric codes followed by a NUL") << b << QList<Rule>{input3Refused} << 0;
        }
        {
            Behaviour b = behaviour(true);
            b.nulsBefore = true;
            QTest::newRow("NULs before every response") << b << QList<Rule>{input3Refused} << 0;
        }
        {
            Behaviour b = behaviour(true);
            b.crOnly = true;
            QTest::newRow("CR-only framing") << b << QList<Rule>{input3Refused} << 0;
        }
        for (const bool echo : {true, false}) {
            const char *how = echo ? "echo" : "no echo";
            QTest::addRow("RING, RING, NO CARRIER after a reset's OK, %s", how)
                << behaviour(echo, Form::Verbose, kWorkMs)
                << QList<Rule>{input3Refused, Rule(u"AT+CFUN=1"_qs).withAfter(ringAndHangUp, kStrayAfterMs)} << 0;
            QTest::addRow("an SMS whose text is OK, %s", how)
                << behaviour(echo, Form::Verbose, kWorkMs)
                << QList<Rule>{input3Refused, Rule(u"AT+EGINP=1*"_qs).withAfter(smsOk, kStrayAfterMs)} << 0;
            QTest::addRow("unsolicited codes before, inside and after, %s", how)
                << behaviour(echo, Form::Verbose, kWorkMs)
                << QList<Rule>{input3Refused, Rule(u"AT+EGINP=1*"_qs)
                                                  .withBefore("\r\n+CREG: 1\r\n")
                                                  .withInside("\r\n+CMTI: \"SM\",3\r\n")
                                                  .withAfter("\r\n+CIEV: 2,3\r\n\r\nRING\r\n", kStrayAfterMs)}
                << 0;
            QTest::addRow("a slow answer, %s", how)
                << behaviour(echo) << QList<Rule>{Rule(u"AT+EGINP=2*"_qs, "ERROR", kTimeoutMs / 2)} << 0;
            // Later than the timeout: "refused, late", and the lines after it their own. Where it
            // comes while the line is quiet for a moment after the timeout, nothing more is needed;
            // later than that, without an echo, a probe AT finds where the modem is.
            QTest::addRow("a late answer, %s", how)
                << behaviour(echo) << QList<Rule>{Rule(u"AT+EGINP=2*"_qs, "ERROR", kTimeoutMs + 150)} << 0;
            QTest::addRow("a later answer, %s", how)
                << behaviour(echo) << QList<Rule>{Rule(u"AT+EGINP=2*"_qs, "ERROR", 5 * kTimeoutMs / 2)} << 1;
            QTest::addRow("a later OK, %s", how)
                << behaviour(echo) << QList<Rule>{Rule(u"AT+EGINP=2*"_qs, "OK", 5 * kTimeoutMs / 2)} << 1;
            QTest::addRow("a line never answered, %s", how)
                << behaviour(echo) << QList<Rule>{Rule(u"AT+EGINP=2*"_qs, ""), input3Refused} << 1;
        }
        // A modem that echoes what arrives while it is still working on a line.
        {
            Behaviour b = behaviour(true);
            b.echoOnArrival = true;
            QTest::newRow("echo on arrival, a later answer")
                << b << QList<Rule>{Rule(u"AT+EGINP=2*"_qs, "ERROR", 5 * kTimeoutMs / 2), input3Refused} << 1;
            QTest::newRow("echo on arrival, a later OK")
                << b << QList<Rule>{Rule(u"AT+EGINP=2*"_qs, "OK", 5 * kTimeoutMs / 2), input3Refused} << 1;
            QTest::newRow("echo on arrival, a line never answered")
                << b << QList<Rule>{Rule(u"AT+EGINP=2*"_qs, ""), input3Refused} << 1;
        }
        // A restart: junk at power-up and a start-up code, after the reset's OK.
        QTest::newRow("a restart's junk and start-up code")
            << behaviour(true, Form::Verbose, kWorkMs)
            << QList<Rule>{input3Refused, Rule(u"AT+CFUN=1"_qs)
                                              .withAfter(QByteArray("\xff\xfe\0\r\n^SYSSTART\r\n", 17), kStrayAfterMs)}
            << 0;
        QTest::newRow("a vendor's error word")
            << behaviour(true) << QList<Rule>{Rule(u"AT+EGINP=3*"_qs, "COMMAND NOT SUPPORT")} << 0;
        QTest::newRow("+CME ERROR without its blank, verbose +CME ERROR")
            << behaviour(false)
            << QList<Rule>{Rule(u"AT+EGINP=1*"_qs, "+CME ERROR:50"),
                           Rule(u"AT+EGFM=*"_qs, "+CME ERROR: SIM PIN required")}
            << 0;
        QTest::newRow("quiet mode") << behaviour(true, Form::Quiet) << QList<Rule>{} << 0;
    }

    void verdictsAgainstRealModems()
    {
        QFETCH(Behaviour, modem);
        QFETCH(QList<Rule>, rules);
        QFETCH(int, probes);
        ReplayModem replay(modem, rules);
        QElapsedTimer clock;
        clock.start();
        const CliRun run
            = runCli({u"autoset"_qs, u"--port"_qs, replay.slavePath(), u"--type"_qs, u"24e"_qs, u"--reset-wait"_qs,
                      u"0"_qs, u"--timeout"_qs, QString::number(kTimeoutMs / 1000.0), u"--json"_qs});
        QVERIFY2(clock.elapsed() < 8 * 3 * kTimeoutMs + 5000, "the run hung"); // nothing waits for ever

        QList<ReplayModem::Exchange> truth;
        int probesSent = 0;
        for (const ReplayModem::Exchange &exchange : replay.exchanges()) {
            if (exchange.line == "AT")
                ++probesSent;
            else
                truth << exchange;
        }
        QCOMPARE(probesSent, probes);
        QStringList objects = run.out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!objects.isEmpty());
        const QJsonObject summary
            = QJsonDocument::fromJson(objects.takeLast().toUtf8()).object()[u"summary"_qs].toObject();
        QCOMPARE(objects.size(), truth.size()); // every line went out, once
        int accepted = 0, refused = 0, unanswered = 0;
        for (qsizetype i = 0; i < objects.size(); ++i) {
            const QJsonObject line = QJsonDocument::fromJson(objects[i].toUtf8()).object();
            const QString verdict = line[u"verdict"_qs].toString();
            const QStringList expected = expectedVerdicts(truth[i], modem);
            QVERIFY2(expected.contains(verdict),
                     qPrintable(u"line %1 %2: %3, the modem gave %4"_qs.arg(i).arg(
                         line[u"command"_qs].toString(), verdict, expected.join(u" or "_qs))));
            const bool taken = line[u"accepted"_qs].toBool();
            QCOMPARE(taken, verdict == u"OK"_qs || verdict.startsWith(u"accepted"_qs));
            accepted += taken;
            refused += verdict != u"no answer"_qs && !taken;
            unanswered += verdict == u"no answer"_qs;
        }
        QCOMPARE(summary[u"accepted"_qs].toInt(), accepted);
        QCOMPARE(summary[u"refused"_qs].toInt(), refused);
        QCOMPARE(summary[u"notAnswered"_qs].toInt(), unanswered);
        QCOMPARE(run.status, accepted == objects.size() ? 0 : 1);
    }

    // The configured secrets and those the session's lines carry are masked in every answer: a
    // query's answer, an answer split between reads; the modem still receives them as they are.
    void secretsAreMaskedInEveryAnswer_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("secret");
        // The shipped SMTP password and access code stand where no settings file says otherwise.
        QTest::newRow("a query shows the configured password")
            << u"AT+EGSMTPPW?"_qs << QByteArray("\r\n+EGSMTPPW: \"908172\"\r\n") << QByteArray("908172");
        QTest::newRow("a query shows the configured access code")
            << u"AT+EGFM?"_qs << QByteArray("\r\n+EGFM: 1,\"SMS_CONTROL\",\"8170\"\r\n") << QByteArray("8170");
        QTest::newRow("the password sent, shown back in another form")
            << u"AT+EGSMTPPW=\"Xy7#pass\""_qs << QByteArray("\r\n+EGSMTPPW: Xy7#pass\r\n") << QByteArray("Xy7#pass");
    }

    void secretsAreMaskedInEveryAnswer()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, secret);
        ReplayModem replay(behaviour(true), {Rule(u"*"_qs).withInside(answer)});
        QTemporaryDir dir;
        const QString log = dir.filePath(u"session.log"_qs);
        const CliRun run = runCli(
            {u"send"_qs, u"--port"_qs, replay.slavePath(), u"--type"_qs, u"25e"_qs, u"--log"_qs, log, command});
        QCOMPARE(run.status, 0);
        QCOMPARE(replay.exchanges().size(), 1);
        QCOMPARE(replay.exchanges().first().line, command.toLatin1()); // sent as typed
        QFile record(log);
        QVERIFY(record.open(QIODevice::ReadOnly));
        QVERIFY(!run.errBytes.contains(secret));
        for (const QByteArray &shown : {run.outBytes, record.readAll()}) {
            QVERIFY2(!shown.contains(secret), shown.constData());
            QVERIFY2(shown.contains(QByteArray(secret.size(), '*')), shown.constData());
        }
    }

    // A modem that sends one endless line: the run ends at its timeout, keeping at most a bound of
    // the answer, whatever the modem sends.
    void anEndlessLineIsBounded()
    {
        ReplayModem replay(behaviour(false), {Rule(u"*"_qs, "")});
        constexpr qint64 kStreamed = 48 * 1024 * 1024;
        replay.stream(QByteArray(64 * 1024, 'A'), kStreamed);
        const qint64 before = peakResidentKiB();
        const CliRun run = runCli(
            {u"send"_qs, u"--port"_qs, replay.slavePath(), u"--timeout"_qs, u"3"_qs, u"--json"_qs, u"AT+EGIDT?"_qs});
        QCOMPARE(run.status, 1);
        QVERIFY2(replay.streamLeft() < kStreamed / 2, "the modem could not send"); // most of it was read
        const QJsonObject line = QJsonDocument::fromJson(run.out.split(u'\n').first().toUtf8()).object();
        QCOMPARE(line[u"verdict"_qs].toString(), u"no answer"_qs);
        QVERIFY(line[u"answer"_qs].toString().size() <= 64 * 1024);
#ifndef __SANITIZE_ADDRESS__ // AddressSanitizer keeps freed memory in quarantine: its peak says nothing
        QVERIFY2(peakResidentKiB() - before < 16 * 1024, "memory grew with the answer");
#else
        Q_UNUSED(before);
#endif
    }

private:
    static qint64 peakResidentKiB()
    {
        QFile status(u"/proc/self/status"_qs);
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
        return 0;
    }
};

QTEST_GUILESS_MAIN(TestPacedSession)
#include "test_pacedsession.moc"
