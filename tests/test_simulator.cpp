#include "genprosimulator.h"

#include <QtTest>

class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void echoesAndAnswers_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("plain AT") << QByteArray("AT\r") << QByteArray("AT\r\r\nOK\r\n");
        QTest::newRow("unknown command") << QByteArray("AT+FOO\r") << QByteArray("AT+FOO\r\r\nERROR\r\n");
        QTest::newRow("line feed is echoed, not part of the line")
            << QByteArray("AT\r\n") << QByteArray("AT\r\r\nOK\r\n\n");
        QTest::newRow("empty line gets no answer") << QByteArray("\r") << QByteArray("\r");
        QTest::newRow("a line in two pieces waits for its CR") << QByteArray("AT+CF") << QByteArray("AT+CF");
    }

    void echoesAndAnswers()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        GenProSimulator modem;
        QCOMPARE(modem.feed(input), output);
    }

    void setCommandsReachTheQueries()
    {
        GenProSimulator modem(QStringLiteral("GenPro24e"));
        const QByteArray script = "AT+EGPHN=1,\"0171\",128\rAT+EGPHN=3,\"0049\",1\rAT+EGPHN=1\r"
                                  "AT+EGIDT=0,\"Pump \xE9\"\rAT+EGINP=2,1,00005,\"C\",\"S\"\r"
                                  "AT+EGINP=2,\"C\",\"Water!\",1\rAT+EGFM=1,\"SMS_CONTROL\",\"8170\"\r"
                                  "AT+CFUN=1\r";
        QVERIFY(!modem.feed(script).contains("ERROR"));
        const GenProSimulator::State &s = modem.state();
        QCOMPARE(s.phoneNumbers[0], QString());
        QCOMPARE(s.phoneNumbers[2], QStringLiteral("0049"));
        QCOMPARE(s.identity, QStringLiteral("Pump é"));
        QCOMPARE(s.channelConfig[1], QStringLiteral("1,00005,\"C\",\"S\""));
        QCOMPARE(s.smsTexts[1], QStringLiteral("Water!"));
        QVERIFY(s.smsControlMode);
        QCOMPARE(s.accessCode, QStringLiteral("8170"));
        QCOMPARE(s.resets, 1);

        QVERIFY(modem.feed("AT+EGPHN?\r").contains("+EGPHN: 3,\"0049\"\r\n"));
        QVERIFY(modem.feed("AT+EGIDT?\r").contains("+EGIDT: \"Pump \xE9\""));
        QVERIFY(modem.feed("ATI\r").contains("erco&gener GenPro24e"));
        QCOMPARE(modem.commands().size(), 11);
    }
};

QTEST_APPLESS_MAIN(TestSimulator)
#include "test_simulator.moc"
