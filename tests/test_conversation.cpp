#include "modem/conversation.h"

#include <QtTest>

using Outcome = Modem::LineVerdict::Outcome;

namespace {

// A conversation written as steps: ">line" sends a line, "?AT" a probe, "<bytes" receives, "!"
// gives up the newest line, "x" closes the line to the modem, "@ms" moves the clock.
void play(Modem::Conversation &conversation, const QList<QByteArray> &steps)
{
    qint64 now = 0;
    for (const QByteArray &step : steps) {
        const QByteArray rest = step.mid(1);
        switch (step.at(0)) {
        case '>':
            conversation.send(rest, now);
            break;
        case '?':
            conversation.send(rest, now, true);
            break;
        case '<':
            conversation.receive(rest, now);
            break;
        case '!':
            conversation.giveUp(conversation.lineCount() - 1, now);
            break;
        case 'x':
            conversation.closeAll(now);
            break;
        case '@':
            now = rest.toLongLong();
            break;
        default:
            QFAIL(step.constData());
        }
    }
}

// A verdict as the table writes it: the code, "late CODE", "-" for none, "…" while waiting.
QString written(const Modem::LineVerdict &verdict)
{
    switch (verdict.outcome) {
    case Outcome::Waiting:
        return u"…"_qs;
    case Outcome::NoAnswer:
        return u"-"_qs;
    default:
        return verdict.late ? u"late "_qs + verdict.code : verdict.code;
    }
}

} // namespace

class TestConversation : public QObject
{
    Q_OBJECT

private slots:
    // Each line's verdict is the final code the modem gave that very line: what real modems send,
    // from V.250, 27.007/27.005 and modules' manuals, and from what open-source modem stacks accept.
    void eachLineItsOwnCode_data()
    {
        QTest::addColumn<QList<QByteArray>>("steps");
        QTest::addColumn<QStringList>("verdicts");
        QTest::addColumn<QStringList>("strays");
        const QStringList none;

        // V.250 5.7: echo, then the code framed in CR LF (verbose) or CR alone (numeric).
        QTest::newRow("echo, verbose") << QList<QByteArray>{">AT+A", "<AT+A\r\r\nOK\r\n"} << QStringList{u"OK"_qs}
                                       << none;
        QTest::newRow("no echo, numeric") << QList<QByteArray>{">AT+A", "<4\r"} << QStringList{u"ERROR"_qs} << none;
        QTest::newRow("echo, numeric") << QList<QByteArray>{">AT+A", "<AT+A\r0\r"} << QStringList{u"OK"_qs} << none;
        // S4 set to CR: no line feeds at all.
        QTest::newRow("CR-only framing") << QList<QByteArray>{">AT+A", "<AT+A\r\rOK\r"} << QStringList{u"OK"_qs}
                                         << none;
        QTest::newRow("split anywhere") << QList<QByteArray>{">AT+A", "<AT+A\r\r\n+CME ER", "<ROR: 1", "<0\r\n"}
                                        << QStringList{u"+CME ERROR: 10"_qs} << none;
        // ModemManager's serial parsers: a numeric code followed by a NUL ("(\d)\0?\r"), NULs
        // before a response, +CME ERROR with or without the blank, verbose +CME ERROR (+CMEE=2),
        // the vendor word COMMAND NOT SUPPORT.
        QTest::newRow("numeric code and a NUL")
            << QList<QByteArray>{">AT+A", QByteArray("<0\0\r", 4)} << QStringList{u"OK"_qs} << none;
        QTest::newRow("NULs before the answer")
            << QList<QByteArray>{">AT+A", QByteArray("<\0\0\r\nERROR\r\n", 12)} << QStringList{u"ERROR"_qs} << none;
        QTest::newRow("+CME ERROR:50") << QList<QByteArray>{">AT+A", "<\r\n+CME ERROR:50\r\n"}
                                       << QStringList{u"+CME ERROR:50"_qs} << none;
        QTest::newRow("verbose +CME ERROR") << QList<QByteArray>{">AT+CPIN?", "<\r\n+CME ERROR: SIM PIN required\r\n"}
                                            << QStringList{u"+CME ERROR: SIM PIN required"_qs} << none;
        QTest::newRow("COMMAND NOT SUPPORT") << QList<QByteArray>{">AT+A", "<AT+A\r\r\nCOMMAND NOT SUPPORT\r\n"}
                                             << QStringList{u"COMMAND NOT SUPPORT"_qs} << none;
        // 27.007 and modules' manuals: a call rings and the caller hangs up between commands.
        QTest::newRow("RING, RING, NO CARRIER after an OK, echo")
            << QList<QByteArray>{">AT+A", "<AT+A\r\r\nOK\r\n\r\nRING\r\n\r\nRING\r\n",
                                 ">AT+B", "<\r\nNO CARRIER\r\nAT+B\r\r\nERROR\r\n",
                                 ">AT+C", "<AT+C\r\r\nOK\r\n"}
            << QStringList{u"OK"_qs, u"ERROR"_qs, u"OK"_qs} << QStringList{u"NO CARRIER"_qs};
        QTest::newRow("RING, RING, NO CARRIER, no echo")
            << QList<QByteArray>{">AT+A",          "<\r\nOK\r\n\r\nRING\r\n\r\nRING\r\n",
                                 ">AT+B",          "<\r\nNO CARRIER\r\n",
                                 "<\r\nERROR\r\n", ">AT+C",
                                 "<\r\nOK\r\n"}
            << QStringList{u"OK"_qs, u"ERROR"_qs, u"OK"_qs} << QStringList{u"NO CARRIER"_qs};
        QTest::newRow("numeric RING (2) ends nothing")
            << QList<QByteArray>{">AT+A", "<2\r"} << QStringList{u"…"_qs} << none;
        // V.250 6.3.1: a dial command ends in CONNECT or in a code that says why not.
        QTest::newRow("a dial ends in NO CARRIER")
            << QList<QByteArray>{">ATD0171;", "<ATD0171;\r\r\nNO CARRIER\r\n"} << QStringList{u"NO CARRIER"_qs} << none;
        QTest::newRow("a dial connects") << QList<QByteArray>{">ATD*99#", "<\r\nCONNECT 9600\r\n"}
                                         << QStringList{u"CONNECT 9600"_qs} << none;
        QTest::newRow("BUSY ends ATA, not AT+A")
            << QList<QByteArray>{">AT+A", "<\r\nBUSY\r\n", "<\r\nOK\r\n", ">ATA", "<\r\nBUSY\r\n"}
            << QStringList{u"OK"_qs, u"BUSY"_qs} << QStringList{u"BUSY"_qs};
        // 27.005 3.4.1: +CMT (text mode) is followed by the message on a line of its own.
        QTest::newRow("an SMS whose text is OK, echo")
            << QList<QByteArray>{">AT+B", "<AT+B\r\r\n+CMT: \"+4917012345\",,\"26/12/17,10:00:00+04\"\r\nOK\r\n",
                                 "<\r\nERROR\r\n"}
            << QStringList{u"ERROR"_qs} << none;
        QTest::newRow("an SMS whose text is OK, no echo")
            << QList<QByteArray>{">AT+B", "<\r\n+CMT: \"+4917012345\",,\"26/12/17,10:00:00+04\"\r\nOK\r\n\r\nERROR\r\n"}
            << QStringList{u"ERROR"_qs} << none;
        QTest::newRow("an SMS without text")
            << QList<QByteArray>{">AT+B", "<\r\n+CMT: \"+4917012345\",,\"26/12/17,10:00:00+04\"\r\n\r\n\r\nOK\r\n"}
            << QStringList{u"OK"_qs} << none;
        QTest::newRow("a PDU status report, then the answer")
            << QList<QByteArray>{">AT+B", "<\r\n+CDS: 24\r\n0791947106004034060B911\r\n\r\nERROR\r\n"}
            << QStringList{u"ERROR"_qs} << none;
        QTest::newRow("a text-mode status report is one line")
            << QList<QByteArray>{">AT+B",
                                 "<\r\n+CDS: 6,12,\"+4917012345\",145,\"26/12/17\",\"26/12/17\",0\r\n\r\nOK\r\n"}
            << QStringList{u"OK"_qs} << none;
        // Unsolicited codes before, inside and after an answer decide nothing.
        QTest::newRow("URCs around and inside an answer") << QList<QByteArray>{
            "<\r\n+CREG: 1\r\n", ">AT+EGPHN?",
            "<AT+EGPHN?\r\r\n+EGPHN: 1,\"0171\"\r\n\r\n+CMTI: \"SM\",3\r\n\r\n+CLIP: \"0171\",129\r\n\r\nOK\r\n"
            "\r\n^SYSSTART\r\n"} << QStringList{u"OK"_qs} << none;
        QTest::newRow("half a code is none") << QList<QByteArray>{">AT", "<AT\r\r\nO"} << QStringList{u"…"_qs} << none;
        QTest::newRow("a longer number is not 0") << QList<QByteArray>{">AT", "<10\r"} << QStringList{u"…"_qs} << none;
        QTest::newRow("information text that reads OK is not a code")
            << QList<QByteArray>{">AT+EGIDT?", "<AT+EGIDT?\r\r\n+EGIDT: \"OK\"\r\n", "<\r\nERROR\r\n"}
            << QStringList{u"ERROR"_qs} << none;
        // A restart (+CFUN=1,1, a reset command): junk at power-up, then a start-up code.
        QTest::newRow("a restart's junk and start-up code")
            << QList<QByteArray>{">AT+CFUN=1,1", "<AT+CFUN=1,1\r\r\nOK\r\n",
                                 QByteArray("<\xff\xfe\0\r\n^SYSSTART\r\n", 17), ">AT+B", "<AT+B\r\r\nOK\r\n"}
            << QStringList{u"OK"_qs, u"OK"_qs} << none;
        // V.250 6.2.4: E0 ends the echo; the next answer comes without one.
        QTest::newRow("echo turned off") << QList<QByteArray>{">ATE0", "<ATE0\r\r\nOK\r\n", ">AT+B", "<\r\nERROR\r\n"}
                                         << QStringList{u"OK"_qs, u"ERROR"_qs} << none;
        // A line feed in a value (an SMS text of two lines) goes to the modem and comes back in
        // the echo, where it ends a received line.
        QTest::newRow("an echo over two lines")
            << QList<QByteArray>{">AT+A", ">AT+EGSMS=1,\"Pump\nfailed\"", ">AT+C",
                                 "<AT+A\r\r\nOK\r\nAT+EGSMS=1,\"Pump\nfailed\"\r\r\nERROR\r\nAT+C\r\r\nOK\r\n"}
            << QStringList{u"OK"_qs, u"ERROR"_qs, u"OK"_qs} << none;
        // With echo on, a code before a line's echo is not that line's.
        QTest::newRow("a stray code before the echo")
            << QList<QByteArray>{">AT+A", "<AT+A\r\r\nOK\r\n", ">AT+B", "<\r\nOK\r\nAT+B\r\r\nERROR\r\n"}
            << QStringList{u"OK"_qs, u"ERROR"_qs} << QStringList{u"OK"_qs};
        QTest::newRow("a text line longer than a code is read")
            << QList<QByteArray>{">AT+A", "<" + QByteArray(5000, 'A') + "OK\r\n\r\nOK\r\n"} << QStringList{u"OK"_qs}
            << none;
        // V.250 6.2.5: in quiet mode nothing is answered.
        QTest::newRow("quiet mode") << QList<QByteArray>{">AT+A", "<AT+A\r", "@1000", "!"} << QStringList{u"-"_qs}
                                    << none;

        // Late answers: the code is the late line's, never the next one's.
        QTest::newRow("late, with echo") << QList<QByteArray>{">AT+A", "<AT+A\r",        "@1000",
                                                              "!",     "@1500",          ">AT+B",
                                                              "@1200", "<\r\nERROR\r\n", "<AT+B\r\r\nOK\r\n"}
                                         << QStringList{u"late ERROR"_qs, u"OK"_qs} << none;
        QTest::newRow("late, no echo, then the probe's")
            << QList<QByteArray>{">AT+A", "@1000",      "!", "@1500", "?AT", "@2000", "<\r\nERROR\r\n\r\nOK\r\n",
                                 ">AT+B", "<\r\nOK\r\n"}
            << QStringList{u"late ERROR"_qs, u"OK"_qs, u"OK"_qs} << none;
        QTest::newRow("never answered, no echo: the probe's OK is not the line's")
            << QList<QByteArray>{">AT+A", "@1000", "!", "@1500", "?AT", "<\r\nOK\r\n", ">AT+B", "<\r\nERROR\r\n"}
            << QStringList{u"-"_qs, u"OK"_qs, u"ERROR"_qs} << none;
        QTest::newRow("a late OK and the probe's, no echo")
            << QList<QByteArray>{">AT+A", "@1000", "!", "?AT", "<\r\nOK\r\n", "<\r\nOK\r\n", ">AT+B", "<\r\nERROR\r\n"}
            << QStringList{u"-"_qs, u"OK"_qs, u"ERROR"_qs} << QStringList{u"OK"_qs};
        QTest::newRow("late, then a probe with echo")
            << QList<QByteArray>{">AT+A", "@1000", "!", "?AT", "<AT+A\r\r\nERROR\r\nAT\r\r\nOK\r\n"}
            << QStringList{u"late ERROR"_qs, u"OK"_qs} << none;
        // Disconnect and connect again (perhaps to another modem): nothing of the old line counts.
        QTest::newRow("closed while waiting: the next modem's code is the next line's")
            << QList<QByteArray>{">AT+A", "x", ">AT+B", "<\r\nOK\r\n"} << QStringList{u"-"_qs, u"OK"_qs} << none;
        QTest::newRow("closed after a timeout: no late code for the given-up line")
            << QList<QByteArray>{">AT+A", "@1000", "!", "x", ">AT+B", "<\r\nERROR\r\n"}
            << QStringList{u"-"_qs, u"ERROR"_qs} << none;
        QTest::newRow("closed in the middle of a code: its half is not joined to what follows")
            << QList<QByteArray>{">AT+A", "<\r\nOK", "x", ">AT+B", "<\r\nERROR\r\n"}
            << QStringList{u"-"_qs, u"ERROR"_qs} << none;
        QTest::newRow("closed with echo on: the next modem may have none")
            << QList<QByteArray>{">AT+A", "<AT+A\r\r\nOK\r\n", "x", ">AT+B", "<\r\nERROR\r\n"}
            << QStringList{u"OK"_qs, u"ERROR"_qs} << none;
    }

    void eachLineItsOwnCode()
    {
        QFETCH(QList<QByteArray>, steps);
        QFETCH(QStringList, verdicts);
        QFETCH(QStringList, strays);
        Modem::Conversation conversation;
        play(conversation, steps);
        QStringList found;
        for (int line = 0; line < conversation.lineCount(); ++line)
            found << written(conversation.verdict(line));
        QCOMPARE(found, verdicts);
        QCOMPARE(conversation.strayCodes(), strays);
    }

    // The lines a verdict comes with, and its times.
    void verdictsAreReportedOnceWithTheirTimes()
    {
        Modem::Conversation conversation;
        QCOMPARE(conversation.send("AT+A", 100), 0);
        QCOMPARE(conversation.receive("AT+A\r\r\n", 150), QList<int>());
        QVERIFY(conversation.verdict(0).echoed);
        QCOMPARE(conversation.receive("OK\r\n\r\nOK\r\n", 400), QList<int>{0});
        QCOMPARE(conversation.verdict(0).sentAtMs, 100);
        QCOMPARE(conversation.verdict(0).answeredAtMs, 400);
        QCOMPARE(conversation.send("AT+B", 500), 1);
        conversation.giveUp(1, 1500);
        QCOMPARE(conversation.verdict(1).outcome, Outcome::NoAnswer);
        QCOMPARE(conversation.receive("\r\n+CME ERROR: 3\r\n", 1800), QList<int>{1});
        QCOMPARE(conversation.verdict(1).answeredAtMs, 1800);
        QVERIFY(conversation.verdict(1).late);
        QCOMPARE(conversation.lastReceivedAtMs(), 1800);
    }

    // What a command line does to the reading of its answer (V.250 5.2.1: basic commands,
    // extended commands to the next ';', D to the end).
    void commandLineFacts_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("dials");
        QTest::addColumn<int>("echo");
        QTest::addColumn<bool>("resets");
        QTest::newRow("plain") << QByteArray("AT+EGINP=1,1") << false << -1 << false;
        QTest::newRow("dial") << QByteArray("ATD0171;") << true << -1 << false;
        QTest::newRow("answer") << QByteArray("ATA") << true << -1 << false;
        QTest::newRow("echo off among others") << QByteArray("ATV1E0Q0") << false << 0 << false;
        QTest::newRow("E alone is E0") << QByteArray("ATE") << false << 0 << false;
        QTest::newRow("echo on, lower case") << QByteArray("ate1") << false << 1 << false;
        QTest::newRow("reset") << QByteArray("ATZ") << false << -1 << true;
        QTest::newRow("factory profile") << QByteArray("AT&F") << false << -1 << true;
        QTest::newRow("D inside an extended value dials nothing")
            << QByteArray("AT+EGIDT=0,\"DATA;E0\"") << false << -1 << false;
        QTest::newRow("extended, then basic") << QByteArray("AT+CMEE=2;E0") << false << 0 << false;
        QTest::newRow("S register") << QByteArray("ATS0=1E1") << false << 1 << false;
        QTest::newRow("packet data") << QByteArray("AT+CGDATA=\"PPP\",1") << true << -1 << false;
        QTest::newRow("not a command line") << QByteArray("ATD") << true << -1 << false;
    }

    void commandLineFacts()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, dials);
        QFETCH(int, echo);
        QFETCH(bool, resets);
        const Modem::CommandLineFacts facts = Modem::commandLineFacts(line);
        QCOMPARE(facts.dials, dials);
        QCOMPARE(facts.echo, echo);
        QCOMPARE(facts.resets, resets);
    }
};

QTEST_GUILESS_MAIN(TestConversation)
#include "test_conversation.moc"
