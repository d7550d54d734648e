/*
 * These tests feed raw command bytes to the simulated GenPro modem and compare the bytes it gives
 * back and the state it keeps. feed() takes input that may hold several lines, or only part of
 * one, and returns the echo mixed with the answers in the order a terminal would see them. A
 * carriage return completes a line, which is logged in commands(), checked against the patterns
 * given to refuse() and silence(), and otherwise carried out on state(). The numeric flag in that
 * state selects how answers are framed, so many rows come in pairs, one for words and one for
 * numbers.
 */
#include "genpro/genprosimulator.h"
#include "i18n/cp1252.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Qt Test runs a slot once for each row that its _data twin adds. No modem is shared between rows
// or tests: those that need one build it locally, so patterns, form and stored values cannot leak
// from one case into the next.
class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void echoesAndAnswers_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        // The first CR is the echo of the typed one; the answer then brings its own CR LF in
        // front. So AT and CR come back as the echo "AT\r" followed by "\r\nOK\r\n".
        QTest::newRow("plain AT") << QByteArray("AT\r") << QByteArray("AT\r\r\nOK\r\n");
        QTest::newRow("unknown command") << QByteArray("AT+FOO\r") << QByteArray("AT+FOO\r\r\nERROR\r\n");
        // The CR already completes the line, so the answer stands before the echoed line feed. The
        // line feed must not start the next command either, or a terminal that sends CR LF would
        // spoil each following line.
        QTest::newRow("line feed is echoed, not part of the line")
            << QByteArray("AT\r\n") << QByteArray("AT\r\r\nOK\r\n\n");
        QTest::newRow("empty line gets no answer") << QByteArray("\r") << QByteArray("\r");
        // Echo does not wait for the end of the line, but the answer does: without a CR there is
        // neither OK nor ERROR.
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
        // The model name given here comes back in the ATI answer below; a modem built without one
        // calls itself GenPro25e, as the health checks show.
        GenProSimulator modem(QStringLiteral("GenPro24e"));
        // Eight commands in one feed. Slot 1 is filled and then deleted by the form without a
        // value, while slot 3 is left filled. AT+EGINP occurs in both its forms: a number after
        // the channel sets the channel's configuration, a quoted letter there sets an SMS text.
        // The reset comes last, so the checks below also show that the stored values outlive it.
        const QByteArray script = "AT+EGPHN=1,\"0171\",128\rAT+EGPHN=3,\"0049\",1\rAT+EGPHN=1\r"
                                  "AT+EGIDT=0,\"Pump \xE9\"\rAT+EGINP=2,1,00005,\"C\",\"S\"\r"
                                  "AT+EGINP=2,\"C\",\"Water!\",1\rAT+EGFM=1,\"SMS_CONTROL\",\"8170\"\r"
                                  "AT+CFUN=1\r";
        // An unknown or refused line would answer ERROR in the word form, so one search covers all
        // eight answers.
        QVERIFY(!modem.feed(script).contains("ERROR"));
        const GenProSimulator::State &s = modem.state();
        // The commands count slots and channels from 1, the arrays from 0: slot 1 is
        // phoneNumbers[0] and channel 2 is channelConfig[1].
        QCOMPARE(s.phoneNumbers[0], QString());
        QCOMPARE(s.phoneNumbers[2], QStringLiteral("0049"));
        // The byte E9 arrives in Windows-1252 and is stored as the character é; the query further
        // down has to turn it back into the same single byte.
        QCOMPARE(s.identity, QStringLiteral("Pump é"));
        // Everything after the channel number is kept as it was typed, with the quotes and the
        // leading zeros of 00005. A parsed and rebuilt value could lose them.
        QCOMPARE(s.channelConfig[1], QStringLiteral("1,00005,\"C\",\"S\""));
        QCOMPARE(s.smsTexts[1], QStringLiteral("Water!"));
        QVERIFY(s.smsControlMode);
        QCOMPARE(s.accessCode, QStringLiteral("8170"));
        QCOMPARE(s.resets, 1);

        // The queries run after the direct look at the state, so a wrong answer here points to the
        // formatting and not to the storing.
        QVERIFY(modem.feed("AT+EGPHN?\r").contains("+EGPHN: 3,\"0049\"\r\n"));
        QVERIFY(modem.feed("AT+EGIDT?\r").contains("+EGIDT: \"Pump \xE9\""));
        QVERIFY(modem.feed("ATI\r").contains("erco&gener GenPro24e"));
        // Eight lines of the script and three queries: the log counts queries as well as settings.
        QCOMPARE(modem.commands().size(), 11);
    }

    // With words an answer stands between CR LF pairs; with numbers (ATV0) information lines end
    // with CR LF and the result code is a number and a CR.
    void answersInBothForms_data()
    {
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        // A fresh modem lists all five slots, the empty ones too. The last line has no CR LF here
        // because the rows add it together with the framing of their form.
        const QByteArray phones = "+EGPHN: 1,\"\"\r\n+EGPHN: 2,\"\"\r\n+EGPHN: 3,\"\"\r\n+EGPHN: 4,\"\"\r\n"
                                  "+EGPHN: 5,\"\"";
        QTest::newRow("OK in words") << false << QByteArray("AT\r") << QByteArray("AT\r\r\nOK\r\n");
        QTest::newRow("OK as a number") << true << QByteArray("AT\r") << QByteArray("AT\r0\r");
        QTest::newRow("ERROR as a number") << true << QByteArray("AT+FOO\r") << QByteArray("AT+FOO\r4\r");
        // In words, the information line and the result code each have their own CR LF before and
        // after, which puts an empty line between them. AT+EGFM=2 only reads, although it is
        // written with an equals sign.
        QTest::newRow("an information line in words")
            << false << QByteArray("AT+EGFM=2\r") << QByteArray("AT+EGFM=2\r\r\n+EGFM: 0\r\n\r\nOK\r\n");
        QTest::newRow("an information line with numbers")
            << true << QByteArray("AT+EGFM=2\r") << QByteArray("AT+EGFM=2\r+EGFM: 0\r\n0\r");
        // The five lines share one pair of CR LF around the block; between them stands a single CR
        // LF, not an empty line.
        QTest::newRow("five information lines in words")
            << false << QByteArray("AT+EGPHN?\r") << "AT+EGPHN?\r\r\n" + phones + "\r\n\r\nOK\r\n";
        QTest::newRow("five information lines with numbers")
            << true << QByteArray("AT+EGPHN?\r") << "AT+EGPHN?\r" + phones + "\r\n0\r";
        // Each line is answered before the next one is echoed, even when both arrive in one feed.
        // The second answer is still numeric, so the reset does not bring back the word form.
        QTest::newRow("two commands with numbers")
            << true << QByteArray("AT+CFUN=1\rAT+EGFM=2\r") << QByteArray("AT+CFUN=1\r0\rAT+EGFM=2\r+EGFM: 0\r\n0\r");
    }

    void answersInBothForms()
    {
        QFETCH(bool, numeric);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        GenProSimulator modem;
        // Sets the form directly instead of through ATV0, which would add its own echo, answer and
        // log entry.
        modem.setNumeric(numeric);
        QCOMPARE(modem.feed(input), output);
        // The flag must be as it was set: none of these commands may change the form as a side
        // effect.
        QCOMPARE(modem.state().numericAnswers, numeric);
    }

    // What a technician types first to see that the modem is there, has its SIM and is on a
    // network: each answered as a registered GSM module does, in the form the modem is in.
    void healthChecks_data()
    {
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("AT in words") << false << QByteArray("AT\r") << QByteArray("AT\r\r\nOK\r\n");
        QTest::newRow("AT with numbers") << true << QByteArray("AT\r") << QByteArray("AT\r0\r");
        // Two information lines in one answer, with the model name of a modem built without an
        // argument.
        QTest::newRow("ATI in words") << false << QByteArray("ATI\r")
                                      << QByteArray("ATI\r\r\nerco&gener GenPro25e\r\nRevision: 3.10\r\n\r\nOK\r\n");
        QTest::newRow("ATI with numbers")
            << true << QByteArray("ATI\r") << QByteArray("ATI\rerco&gener GenPro25e\r\nRevision: 3.10\r\n0\r");
        QTest::newRow("signal in words") << false << QByteArray("AT+CSQ\r")
                                         << QByteArray("AT+CSQ\r\r\n+CSQ: 21,0\r\n\r\nOK\r\n");
        QTest::newRow("signal with numbers")
            << true << QByteArray("AT+CSQ\r") << QByteArray("AT+CSQ\r+CSQ: 21,0\r\n0\r");
        QTest::newRow("SIM in words") << false << QByteArray("AT+CPIN?\r")
                                      << QByteArray("AT+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n");
        QTest::newRow("SIM with numbers")
            << true << QByteArray("AT+CPIN?\r") << QByteArray("AT+CPIN?\r+CPIN: READY\r\n0\r");
        QTest::newRow("registration in words")
            << false << QByteArray("AT+CREG?\r") << QByteArray("AT+CREG?\r\r\n+CREG: 0,1\r\n\r\nOK\r\n");
        QTest::newRow("registration with numbers")
            << true << QByteArray("AT+CREG?\r") << QByteArray("AT+CREG?\r+CREG: 0,1\r\n0\r");
        QTest::newRow("operator in words") << false << QByteArray("AT+COPS?\r")
                                           << QByteArray("AT+COPS?\r\r\n+COPS: 0,0,\"Demo Mobile\"\r\n\r\nOK\r\n");
        QTest::newRow("operator with numbers")
            << true << QByteArray("AT+COPS?\r") << QByteArray("AT+COPS?\r+COPS: 0,0,\"Demo Mobile\"\r\n0\r");
        // The set forms are no check: they are refused as any command the modem does not know.
        QTest::newRow("setting the operator is refused")
            << false << QByteArray("AT+COPS=0\r") << QByteArray("AT+COPS=0\r\r\nERROR\r\n");
    }

    void healthChecks()
    {
        QFETCH(bool, numeric);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        GenProSimulator modem;
        modem.setNumeric(numeric);
        // A copy, not a reference: a reference to the modem's own state would compare equal to
        // itself whatever the command did.
        const GenProSimulator::State before = modem.state();
        QCOMPARE(modem.feed(input), output);
        QVERIFY(modem.state() == before); // a check changes nothing
    }

    // ATV0 and ATV1 switch the form at once: their own result code comes in the new one.
    void switchesFormOnTheLine_data()
    {
        QTest::addColumn<bool>("numericBefore");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("numericAfter");
        // The AT after the switch shows that the new form lasts beyond the answer to ATV0 itself.
        QTest::newRow("ATV0") << false << QByteArray("ATV0\rAT\r") << QByteArray("ATV0\r0\rAT\r0\r") << true;
        QTest::newRow("ATV alone means ATV0") << false << QByteArray("ATV\r") << QByteArray("ATV\r0\r") << true;
        // The modem starts in numbers, yet the OK for ATV1 already has its CR LF pairs.
        QTest::newRow("ATV1") << true << QByteArray("ATV1\rAT\r") << QByteArray("ATV1\r\r\nOK\r\nAT\r\r\nOK\r\n")
                              << false;
        QTest::newRow("ATV0 twice") << true << QByteArray("ATV0\r") << QByteArray("ATV0\r0\r") << true;
        QTest::newRow("and back") << false << QByteArray("ATV0\rATV1\r") << QByteArray("ATV0\r0\rATV1\r\r\nOK\r\n")
                                  << false;
        // A refused value leaves the form alone, so the ERROR comes in the old one: as a word
        // here, as 4 in the next row.
        QTest::newRow("ATV2 is no form") << false << QByteArray("ATV2\r") << QByteArray("ATV2\r\r\nERROR\r\n") << false;
        QTest::newRow("ATV2 is no form, with numbers")
            << true << QByteArray("ATV2\r") << QByteArray("ATV2\r4\r") << true;
    }

    void switchesFormOnTheLine()
    {
        QFETCH(bool, numericBefore);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QFETCH(bool, numericAfter);
        GenProSimulator modem;
        modem.setNumeric(numericBefore);
        QCOMPARE(modem.feed(input), output);
        QCOMPARE(modem.state().numericAnswers, numericAfter);
    }

    // A pattern stands for the whole line: `*` any text, `?` one character, all else itself.
    void patternsMatchWholeLines_data()
    {
        QTest::addColumn<QString>("glob");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("matches");
        QTest::newRow("prefix and star") << u"AT+EGPHN=3*"_s << QByteArray("AT+EGPHN=3,\"0171\",128") << true;
        // The 3 does occur in the line, but as the value of slot 1. The text before the star has
        // to match from the first character, so a pattern for one slot does not catch another.
        QTest::newRow("another slot") << u"AT+EGPHN=3*"_s << QByteArray("AT+EGPHN=1,\"3\",128") << false;
        QTest::newRow("without a star the whole line")
            << u"AT+EGPHN=3"_s << QByteArray("AT+EGPHN=3,\"0171\",128") << false;
        QTest::newRow("exactly the line") << u"AT+CFUN=1"_s << QByteArray("AT+CFUN=1") << true;
        // A star may stand for nothing: the last one here has no text left to cover.
        QTest::newRow("star in front") << u"*=3*"_s << QByteArray("AT+EGPHN=3") << true;
        QTest::newRow("star alone") << u"*"_s << QByteArray("ATI") << true;
        QTest::newRow("question mark is one character") << u"AT?"_s << QByteArray("ATI") << true;
        QTest::newRow("question mark is not none") << u"AT?"_s << QByteArray("AT") << false;
        QTest::newRow("question mark is not two") << u"AT?"_s << QByteArray("ATV0") << false;
        // The first place where the end of the pattern fits is the start of ",128, with 28 and
        // more left over. The second star must then grow to cover 1",128,"x so that the final ",1
        // ends the line. A matcher that keeps its first find would miss this.
        QTest::newRow("a star goes back for a later match")
            << u"AT*\"*\",1"_s << QByteArray("AT+EGPHN=1,\"1\",128,\"x\",1") << true;
        // The same pattern with no later place to go to: after ",1 the rest 28 remains, so the
        // line as a whole does not match.
        QTest::newRow("a star cannot make the end match")
            << u"AT*\"*\",1"_s << QByteArray("AT+EGPHN=1,\"1\",128") << false;
        QTest::newRow("letters keep their case") << u"at+cfun=1"_s << QByteArray("AT+CFUN=1") << false;
        // Brackets would be a character set in a shell-like glob; this row and the next rule that
        // out from both sides.
        QTest::newRow("brackets are themselves") << u"AT[1]"_s << QByteArray("AT[1]") << true;
        QTest::newRow("brackets are no set") << u"AT[1]"_s << QByteArray("AT1") << false;
        // The pattern is Unicode text and the line is bytes, so they can only be compared once
        // both are in the same encoding.
        QTest::newRow("a value in Windows-1252")
            << u"AT+EGIDT=0,\"Pump é\""_s << QByteArray("AT+EGIDT=0,\"Pump \xE9\"") << true;
    }

    void patternsMatchWholeLines()
    {
        QFETCH(QString, glob);
        QFETCH(QByteArray, line);
        QFETCH(bool, matches);
        GenProSimulator modem;
        // A code that the modem does not give by itself. A plain ERROR would not do, since a line
        // like AT1 could get that as an unknown command without the pattern having matched.
        modem.refuse(glob, "+CME ERROR: 3");
        // Looking at the end only keeps the echo out of the comparison. Lines that are no known
        // command, such as AT[1], get the chosen code too, so patterns are tried before the
        // command is looked up.
        QCOMPARE(modem.feed(line + '\r').endsWith("\r\n+CME ERROR: 3\r\n"), matches);
    }

    // A refused command line is answered with the chosen final result code, in the modem's form,
    // and changes nothing; the lines the pattern does not match are carried out as before.
    void refusedLinesChangeNothing_data()
    {
        QTest::addColumn<QString>("glob");
        QTest::addColumn<QByteArray>("finalCode");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("a phone number, ERROR") << u"AT+EGPHN=3*"_s << QByteArray("ERROR") << false
                                               << QByteArray("AT+EGPHN=3,\"0049\",1") << QByteArray("\r\nERROR\r\n");
        // ERROR has a number, 4, and is translated in the numeric form.
        QTest::newRow("a phone number, ERROR as a number") << u"AT+EGPHN=3*"_s << QByteArray("ERROR") << true
                                                           << QByteArray("AT+EGPHN=3,\"0049\",1") << QByteArray("4\r");
        // Without a star the pattern catches only the deleting form; setting slot 1 to a number
        // would still go through.
        QTest::newRow("deleting a phone number") << u"AT+EGPHN=1"_s << QByteArray("ERROR") << false
                                                 << QByteArray("AT+EGPHN=1") << QByteArray("\r\nERROR\r\n");
        QTest::newRow("the identity, +CME ERROR")
            << u"AT+EGIDT=*"_s << QByteArray("+CME ERROR: 10") << false << QByteArray("AT+EGIDT=0,\"Site 2\"")
            << QByteArray("\r\n+CME ERROR: 10\r\n");
        // Codes of the +CME ERROR kind have no number to stand for them, so the text stays and
        // only the framing changes: no leading CR LF and a single CR at the end.
        QTest::newRow("the identity, +CME ERROR with numbers")
            << u"AT+EGIDT=*"_s << QByteArray("+CME ERROR: 10") << true << QByteArray("AT+EGIDT=0,\"Site 2\"")
            << QByteArray("+CME ERROR: 10\r");
        QTest::newRow("an SMS text, +CMS ERROR")
            << u"AT+EGINP=?,\"C\",*"_s << QByteArray("+CMS ERROR: 500") << false
            << QByteArray("AT+EGINP=2,\"C\",\"Fire\",1") << QByteArray("\r\n+CMS ERROR: 500\r\n");
        // NO CARRIER becomes 3. The pattern looks for the value anywhere in the line, so it does
        // not depend on the command's name.
        QTest::newRow("the access code, NO CARRIER as a number")
            << u"*8170*"_s << QByteArray("NO CARRIER") << true << QByteArray("AT+EGFM=1,\"SMS_CONTROL\",\"8170\"")
            << QByteArray("3\r");
        QTest::newRow("a reset") << u"AT+CFUN=1"_s << QByteArray("BUSY") << false << QByteArray("AT+CFUN=1")
                                 << QByteArray("\r\nBUSY\r\n");
        QTest::newRow("a query") << u"AT+EGPHN?"_s << QByteArray("ERROR") << false << QByteArray("AT+EGPHN?")
                                 << QByteArray("\r\nERROR\r\n");
        QTest::newRow("the SIM check, +CME ERROR") << u"AT+CPIN?"_s << QByteArray("+CME ERROR: 10") << false
                                                   << QByteArray("AT+CPIN?") << QByteArray("\r\n+CME ERROR: 10\r\n");
        QTest::newRow("the signal check, ERROR as a number")
            << u"AT+C*"_s << QByteArray("ERROR") << true << QByteArray("AT+CSQ") << QByteArray("4\r");
        QTest::newRow("the registration check, NO CARRIER")
            << u"AT+CREG?"_s << QByteArray("NO CARRIER") << false << QByteArray("AT+CREG?")
            << QByteArray("\r\nNO CARRIER\r\n");
        QTest::newRow("the identification")
            << u"ATI"_s << QByteArray("ERROR") << false << QByteArray("ATI") << QByteArray("\r\nERROR\r\n");
        // The refused switch must not take effect, so its answer is still in words; the next row
        // shows the same for a modem that stays in numbers.
        QTest::newRow("the switch to numbers")
            << u"ATV0"_s << QByteArray("ERROR") << false << QByteArray("ATV0") << QByteArray("\r\nERROR\r\n");
        QTest::newRow("the switch to words")
            << u"ATV1"_s << QByteArray("+CME ERROR: 4") << true << QByteArray("ATV1") << QByteArray("+CME ERROR: 4\r");
    }

    void refusedLinesChangeNothing()
    {
        QFETCH(QString, glob);
        QFETCH(QByteArray, finalCode);
        QFETCH(bool, numeric);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, answer);
        GenProSimulator modem;
        // Something in every field the commands write, so that a clearing command would show.
        QVERIFY(!modem
                     .feed("AT+EGPHN=1,\"0171\",128\rAT+EGPHN=3,\"0172\",128\rAT+EGIDT=0,\"Site 1\"\r"
                           "AT+EGINP=2,\"C\",\"Water\",1\rAT+EGFM=1,\"SMS_CONTROL\",\"1234\"\r")
                     .contains("ERROR"));
        // The form and the pattern come after the filling. Earlier, a pattern such as AT+EGPHN=3*
        // would refuse the filling itself, and in numbers a failure would read 4, which the search
        // for ERROR cannot see.
        modem.setNumeric(numeric);
        modem.refuse(glob, finalCode);
        const GenProSimulator::State before = modem.state();

        QCOMPARE(modem.feed(line + '\r'), line + '\r' + answer);
        // The values in the rows differ from those filled in, for example 0049 against 0172 in
        // slot 3, so a line that was carried out despite its refusal would show here.
        QVERIFY(modem.state() == before);
        // A refused line is still logged, as decoded text. The state compared equal just above
        // although the log had grown, so the log does not count as state.
        QCOMPARE(modem.commands().constLast(), Cp1252::decode(line));

        // The modem still carries out what the pattern does not match.
        QCOMPARE(modem.feed("AT+EGSMTP=587\r"),
                 numeric ? QByteArray("AT+EGSMTP=587\r0\r") : QByteArray("AT+EGSMTP=587\r\r\nOK\r\n"));
        // No pattern in the rows matches this line, and the stored value proves that it was
        // carried out and not merely answered with OK.
        QCOMPARE(modem.state().smtpPort, u"587"_s);
    }

    // A silenced line is echoed and answered by nothing; the next line is answered as before. Of
    // several patterns that match a line the first one given decides.
    void silencedLinesAreOnlyEchoed_data()
    {
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<int>("resets");
        QTest::newRow("a reset") << false << QByteArray("AT+CFUN=1\r") << QByteArray("AT+CFUN=1\r") << 0;
        QTest::newRow("a reset, with numbers") << true << QByteArray("AT+CFUN=1\r") << QByteArray("AT+CFUN=1\r") << 0;
        QTest::newRow("then a line answered")
            << false << QByteArray("AT+CFUN=1\rAT\r") << QByteArray("AT+CFUN=1\rAT\r\r\nOK\r\n") << 0;
        // AT+CFUN=0 is not the silenced line, so the search goes on to the wider AT+CFUN* and
        // refuses it.
        QTest::newRow("the refusal given later decides another line")
            << false << QByteArray("AT+CFUN=0\r") << QByteArray("AT+CFUN=0\r\r\nERROR\r\n") << 0;
        QTest::newRow("a query") << true << QByteArray("ATI\r") << QByteArray("ATI\r") << 0;
        // A silencing pattern is not used up by its first match: both resets stay without an
        // answer, and the query after them is served in numbers.
        QTest::newRow("the reset itself twice, then another command")
            << true << QByteArray("AT+CFUN=1\rAT+CFUN=1\rAT+EGFM=2\r")
            << QByteArray("AT+CFUN=1\rAT+CFUN=1\rAT+EGFM=2\r+EGFM: 0\r\n0\r") << 0;
    }

    void silencedLinesAreOnlyEchoed()
    {
        QFETCH(bool, numeric);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QFETCH(int, resets);
        GenProSimulator modem;
        modem.setNumeric(numeric);
        // The order matters: AT+CFUN=1 also matches the refusal below. Given after that refusal,
        // this pattern would never decide, and the reset rows would show ERROR.
        modem.silence(u"AT+CFUN=1"_s);
        modem.silence(u"ATI"_s);
        // Without a code of its own the refusal answers ERROR, as the AT+CFUN=0 row expects.
        modem.refuse(u"AT+CFUN*"_s);
        // None of the inputs holds an empty or unfinished line, so the number of CRs is the number
        // of commands the log must hold.
        const qsizetype lines = input.count('\r');
        QCOMPARE(modem.feed(input), output);
        // Silence means more than a missing answer: the reset is not carried out either, so the
        // count stays at 0.
        QCOMPARE(modem.state().resets, resets);
        QCOMPARE(modem.commands().size(), lines);
    }

    void refusalCodes_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("refuses");
        QTest::newRow("ERROR") << QByteArray("ERROR") << true;
        QTest::newRow("NO CARRIER") << QByteArray("NO CARRIER") << true;
        QTest::newRow("BUSY") << QByteArray("BUSY") << true;
        QTest::newRow("NO ANSWER") << QByteArray("NO ANSWER") << true;
        QTest::newRow("NO DIALTONE") << QByteArray("NO DIALTONE") << true;
        QTest::newRow("+CME ERROR, a number") << QByteArray("+CME ERROR: 10") << true;
        QTest::newRow("+CME ERROR, words") << QByteArray("+CME ERROR: SIM not inserted") << true;
        QTest::newRow("+CMS ERROR") << QByteArray("+CMS ERROR: 500") << true;
        // OK is a final result code as well, but one that reports success, so it cannot serve as a
        // refusal.
        QTest::newRow("OK accepts") << QByteArray("OK") << false;
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("lower case") << QByteArray("error") << false;
        // The prefix with its colon and blank is fixed, and something must follow it; what follows
        // may be a number or words.
        QTest::newRow("+CME ERROR without its error") << QByteArray("+CME ERROR: ") << false;
        QTest::newRow("+CME ERROR without the blank") << QByteArray("+CME ERROR:10") << false;
        // The code is written into the answer as one line. With a line end inside, this one would
        // read as an error followed by an OK.
        QTest::newRow("a line end in it") << QByteArray("+CME ERROR: 10\r\nOK") << false;
        QTest::newRow("a line end after ERROR") << QByteArray("ERROR\r") << false;
        QTest::newRow("another word") << QByteArray("REFUSED") << false;
    }

    void refusalCodes()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, refuses);
        // Called on the class: the check needs no modem, so a code can be tested before it is
        // handed to refuse().
        QCOMPARE(GenProSimulator::isRefusalCode(code), refuses);
    }
};

// No application object is needed, since feed() returns its answer directly and nothing here waits
// for an event loop.
QTEST_APPLESS_MAIN(TestSimulator)
#include "test_simulator.moc"
