#include "modem/sentlines.h"

#include <QtTest>

using Look = Modem::SentLines::Look;

Q_DECLARE_METATYPE(Look)

// The window's lines go out on its clock, not after each answer: several wait at once, and each
// takes the verdict of its own answer.
class TestSentLines : public QObject
{
    Q_OBJECT

private slots:
    // Two steps of two lines each, all sent before any answer, then the answers as they come.
    void looksOfSteps_data()
    {
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<qint64>("expireAt"); // -1: no time passes
        QTest::addColumn<Look>("first");
        QTest::addColumn<Look>("second");
        QTest::newRow("all taken, echo") << QByteArray(
            "AT+A\r\r\nOK\r\nAT+B\r\r\nOK\r\nAT+C\r\r\nOK\r\nAT+D\r\r\nOK\r\n")
                                         << qint64(-1) << Look::Accepted << Look::Accepted;
        QTest::newRow("one refused") << QByteArray(
            "AT+A\r\r\nOK\r\nAT+B\r\r\nOK\r\nAT+C\r\r\nOK\r\nAT+D\r\r\n+CME ERROR: 21\r\n")
                                     << qint64(-1) << Look::Accepted << Look::Refused;
        QTest::newRow("no echo, in order") << QByteArray("\r\nOK\r\n\r\nERROR\r\n\r\nOK\r\n\r\nOK\r\n") << qint64(-1)
                                           << Look::Refused << Look::Accepted;
        QTest::newRow("still waiting") << QByteArray("AT+A\r\r\nOK\r\nAT+B\r\r\nOK\r\nAT+C\r\r\nOK\r\n") << qint64(-1)
                                       << Look::Accepted << Look::NotDone;
        QTest::newRow("a silent modem") << QByteArray() << qint64(20000) << Look::NotAnswered << Look::NotAnswered;
        QTest::newRow("refused is worse than unanswered")
            << QByteArray("AT+A\r\r\nERROR\r\n") << qint64(20000) << Look::Refused << Look::NotAnswered;
        // A caller hangs up while the lines wait: NO CARRIER is no line's answer.
        QTest::newRow("RING and NO CARRIER between") << QByteArray(
            "AT+A\r\r\nOK\r\n\r\nRING\r\n\r\nNO CARRIER\r\nAT+B\r\r\nOK\r\nAT+C\r\r\nOK\r\nAT+D\r\r\nOK\r\n")
                                                     << qint64(-1) << Look::Accepted << Look::Accepted;
    }

    void looksOfSteps()
    {
        QFETCH(QByteArray, answers);
        QFETCH(qint64, expireAt);
        QFETCH(Look, first);
        QFETCH(Look, second);
        Modem::SentLines lines;
        lines.beginRun();
        lines.sent("AT+A", u"AT+A"_qs, 0);
        lines.sent("AT+B", u"AT+B"_qs, 20);
        lines.assignUnassigned(1);
        lines.sent("AT+C", u"AT+C"_qs, 40);
        lines.sent("AT+D", u"AT+D"_qs, 60);
        lines.assignUnassigned(3);
        lines.endRun();
        lines.received(answers, 100);
        if (expireAt >= 0)
            lines.expire(expireAt);
        QCOMPARE(lines.lookOf(1), first);
        QCOMPARE(lines.lookOf(3), second);
        QCOMPARE(lines.lookOf(2), Look::NotDone); // no lines of its own
        const Modem::SentLines::Summary summary = lines.runSummary();
        QCOMPARE(summary.lines, 4);
        QCOMPARE(summary.accepted + summary.refused + summary.notAnswered, 4);
        QCOMPARE(lines.runSettled(), first != Look::NotDone && second != Look::NotDone);
        QCOMPARE(summary.problems.size(), summary.refused + (lines.runSettled() ? summary.notAnswered : 0));
    }

    // The tooltip's and the summary's words: each refused or unanswered line with its answer.
    void problemsNameTheLineAndItsAnswer()
    {
        Modem::SentLines lines(1000);
        lines.beginRun();
        lines.sent("AT+EGPHN=3,\"0171\"", u"AT+EGPHN=3,\"0171\""_qs, 0);
        lines.sent("AT+EGFM=1,\"SMS_CONTROL\",\"8170\"", u"AT+EGFM=1,\"SMS_CONTROL\",\"****\""_qs, 0);
        lines.assignUnassigned(1);
        lines.endRun();
        QVERIFY(!lines.runSettled());
        QCOMPARE(lines.received("AT+EGPHN=3,\"0171\"\r\r\n+CME ERROR: 21\r\n", 50), QList<int>{0});
        QCOMPARE(lines.expire(999), QList<int>());
        QCOMPARE(lines.expire(1000), QList<int>{1});
        QVERIFY(lines.runSettled());
        const QList<Modem::SentLines::Problem> problems = lines.problemsOf(1);
        QCOMPARE(problems.size(), 2);
        QCOMPARE(problems[0].shown, u"AT+EGPHN=3,\"0171\""_qs);
        QCOMPARE(problems[0].answer, u"+CME ERROR: 21"_qs);
        QCOMPARE(problems[1].shown, u"AT+EGFM=1,\"SMS_CONTROL\",\"****\""_qs);
        QCOMPARE(problems[1].answer, QString());
        lines.clearStep(1);
        QCOMPARE(lines.lookOf(1), Look::NotDone);
    }

    // A line of the expert panel's is no step's: the dialog's step after it is its own line alone.
    void aLineBeforeAStepIsNotTheStepsOwn()
    {
        Modem::SentLines lines;
        lines.sent("AT+NOSUCH", u"AT+NOSUCH"_qs, 0);
        lines.received("AT+NOSUCH\r\r\nERROR\r\n", 10);
        lines.discardUnassigned();
        lines.sent("AT+EGIDT=0,\"Pump\"", u"AT+EGIDT=0,\"Pump\""_qs, 20);
        lines.assignUnassigned(3);
        lines.received("AT+EGIDT=0,\"Pump\"\r\r\nOK\r\n", 30);
        QCOMPARE(lines.lookOf(3), Look::Accepted);
    }
};

QTEST_GUILESS_MAIN(TestSentLines)
#include "test_sentlines.moc"
