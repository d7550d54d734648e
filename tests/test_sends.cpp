// What each step of the two sequences and each dialog sends, resolved without a window.
#include "modem/modemtypes.h"
#include "modem/sends.h"

#include <QtTest>

using namespace Modem;

namespace {

// Numbers 1 and 3 set (one with spaces, one with a "+"), 2, 4 and 5 empty.
ConfigurationSet siteSet()
{
    ConfigurationSet set = ConfigurationSet::initial();
    // The space serves two checks: the sequences send 017123, while storeLoadedSet() keeps the
    // number as typed.
    set.phoneNumber(1) = u"0171 23"_qs;
    set.phoneNumber(3) = u"+4930"_qs;
    set.identity = u"Pump 7"_qs;
    set.smsTexts = {u"A"_qs, u"B"_qs, u"C"_qs};
    return set;
}

// Every step of `schedule` that sends, as "<counter> <L|V> <command>": L for a row sent as listed,
// V for a row sent with a value of the set.
QStringList resolve(std::span<const ScheduleStep> schedule, ModemType type, bool invert)
{
    const CommandTable table;
    const ConfigurationSet set = siteSet();
    QStringList sends;
    for (const ScheduleStep &step : schedule) {
        // A step with nothing to send gives no value and leaves no line, while a Send with an
        // empty cell does leave one, such as "130 L ".
        if (const std::optional<Send> send = stepSend(step, table, type, invert, set))
            sends << u"%1 %2 %3"_qs.arg(step.at).arg(QChar(send->asListed ? u'L' : u'V')).arg(send->cell.joined());
    }
    return sends;
}

// Expected alert rows for inputs 1 to 3, at counters 100, 110 and 120. The sense is O, or C when
// inverted; the tail is what a GenPro25e has after "S". For example, alerts("C", ",1,0") gives for
// input 2: 110 L AT+EGINP=2,1,00005,"C","S",1,0.
QStringList alerts(const char *sense, const char *tail)
{
    QStringList rows;
    for (int input = 1; input <= 3; ++input)
        rows << u"%1 L AT+EGINP=%2,1,00005,\"%3\",\"S\"%4"_qs.arg(90 + 10 * input)
                    .arg(input)
                    .arg(QLatin1String(sense), QLatin1String(tail));
    return rows;
}

} // namespace

// The expected commands are written out here rather than read from CommandTable, so a change to a
// table row, a schedule or the way values are put into a command makes a test row fail.
class TestSends : public QObject
{
    Q_OBJECT

private slots:
    // Both sequences are expected to send the same up to counter 150; Send All then adds the lines
    // made from the set. The parts are joined in counter order because the lists are compared item
    // by item.
    void sequenceSteps_data()
    {
        QTest::addColumn<bool>("sendAll");
        QTest::addColumn<ModemType>("type");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<QStringList>("sends");

        const QStringList base24e
            = {u"10 L AT+CFUN=1"_qs, u"50 L AT+EGFM=1,\"SMS_CONTROL\",\"8170\""_qs, u"60 L AT+CFUN=1"_qs};
        const QStringList phoneLists24e = {u"130 L "_qs, u"140 L "_qs, u"150 L "_qs}; // empty rows, sent as nothing
        // The row for step 50 is empty for a GenPro25e, but the step still yields a Send, so it
        // has to be listed.
        const QStringList base25e = {u"10 L AT+CFUN=1"_qs, u"50 L "_qs, u"60 L AT+CFUN=1"_qs};
        const QStringList phoneLists25e = {u"130 L AT+EGINP=1,\"P\",\"1-5\""_qs, u"140 L AT+EGINP=2,\"P\",\"1-5\""_qs,
                                           u"150 L AT+EGINP=3,\"P\",\"1-5\""_qs};
        // Number n is written at 150 + 10n if it is set, else deleted at 200 + 10n: 3 goes out at
        // 180, 2 is deleted at 220. Each number gives one line, so 170 and 210, for instance, are
        // absent.
        const QStringList set24e = {u"160 V AT+EGPHN=1,\"017123\",128"_qs,
                                    u"180 V AT+EGPHN=3,\"+4930\",128"_qs,
                                    u"220 V AT+EGPHN=2"_qs,
                                    u"240 V AT+EGPHN=4"_qs,
                                    u"250 V AT+EGPHN=5"_qs,
                                    u"260 V AT+EGIDT=\"Pump 7\""_qs,
                                    u"270 V AT+EGINP=1,\"C\",\"A\""_qs,
                                    u"280 V AT+EGINP=2,\"C\",\"B\""_qs,
                                    u"290 V AT+EGINP=3,\"C\",\"C\""_qs};
        // The counters are the same, the syntax is not: deleting passes an empty string here,
        // where a GenPro24e gets the position alone.
        const QStringList set25e = {u"160 V AT+EGPHN=1,\"017123\",1"_qs,  u"180 V AT+EGPHN=3,\"+4930\",1"_qs,
                                    u"220 V AT+EGPHN=2,\"\""_qs,          u"240 V AT+EGPHN=4,\"\""_qs,
                                    u"250 V AT+EGPHN=5,\"\""_qs,          u"260 V AT+EGIDT=0,\"Pump 7\""_qs,
                                    u"270 V AT+EGINP=1,\"C\",\"A\",1"_qs, u"280 V AT+EGINP=2,\"C\",\"B\",1"_qs,
                                    u"290 V AT+EGINP=3,\"C\",\"C\",1"_qs};

        for (const bool sendAll : {false, true}) {
            const char *name = sendAll ? "Send All" : "Autoset";
            QTest::addRow("%s, GenPro24e", name)
                << sendAll << GenPro24e << false
                << base24e + alerts("O", "") + phoneLists24e + (sendAll ? set24e : QStringList());
            QTest::addRow("%s, GenPro24e, inverted", name)
                << sendAll << GenPro24e << true
                << base24e + alerts("C", "") + phoneLists24e + (sendAll ? set24e : QStringList());
            QTest::addRow("%s, GenPro25e", name)
                << sendAll << GenPro25e << false
                << base25e + alerts("O", ",1,0") + phoneLists25e + (sendAll ? set25e : QStringList());
            QTest::addRow("%s, GenPro25e, inverted", name)
                << sendAll << GenPro25e << true
                << base25e + alerts("C", ",1,0") + phoneLists25e + (sendAll ? set25e : QStringList());
        }
    }

    void sequenceSteps()
    {
        QFETCH(bool, sendAll);
        QFETCH(Modem::ModemType, type);
        QFETCH(bool, invert);
        QFETCH(QStringList, sends);
        QCOMPARE(resolve(sendAll ? sendAllSchedule() : autosetSchedule(), type, invert), sends);
    }

    void dialogSends_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        // Picks the function under test. dialogSends() takes a key it does not know for an SMS
        // text, so a misspelt one shows up as a wrong command.
        QTest::addColumn<QString>("which");
        // Index of the table row the send belongs to. Deleting a number has a row of its own: 25
        // for number 2, against 10 for setting it.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("command");
        QTest::newRow("number 2, GenPro24e") << Modem::GenPro24e << u"phone"_qs << 10 << u"AT+EGPHN=2,\"08912\",128"_qs;
        QTest::newRow("number 2, GenPro25e") << Modem::GenPro25e << u"phone"_qs << 10 << u"AT+EGPHN=2,\"08912\",1"_qs;
        QTest::newRow("delete 2, GenPro24e") << Modem::GenPro24e << u"delete"_qs << 25 << u"AT+EGPHN=2"_qs;
        QTest::newRow("delete 2, GenPro25e") << Modem::GenPro25e << u"delete"_qs << 25 << u"AT+EGPHN=2,\"\""_qs;
        // Blanks around an identity are kept, while those in a phone number are dropped: " 089 12"
        // goes out as 08912.
        QTest::newRow("identity, GenPro24e") << Modem::GenPro24e << u"identity"_qs << 8 << u"AT+EGIDT=\" Tank 2 \""_qs;
        QTest::newRow("identity, GenPro25e") << Modem::GenPro25e << u"identity"_qs << 8 << u"AT+EGIDT=0,\" Tank 2 \""_qs;
        QTest::newRow("SMS text 2, GenPro24e") << Modem::GenPro24e << u"sms"_qs << 21 << u"AT+EGINP=2,\"C\",\"Fire out\""_qs;
        QTest::newRow("SMS text 2, GenPro25e") << Modem::GenPro25e << u"sms"_qs << 21 << u"AT+EGINP=2,\"C\",\"Fire out\",1"_qs;
    }

    void dialogSends()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(QString, which);
        QFETCH(int, row);
        QFETCH(QString, command);
        const CommandTable table;
        const Send send = which == u"phone"      ? phoneNumberSend(table, type, 2, u" 089 12"_qs)
                          : which == u"delete"   ? deletePhoneNumberSend(table, type, 2)
                          : which == u"identity" ? identitySend(table, type, u" Tank 2 "_qs)
                                                 : smsTextSend(table, type, 2, u"Fire out"_qs);
        QCOMPARE(send.row, row);
        QCOMPARE(send.cell.joined(), command);
        // What a dialog sends counts as a value of the user's, a deletion included, and not as the
        // row as listed.
        QVERIFY(!send.asListed);
    }

    void aLoadedSetBecomesTheDefaultsOfOneType()
    {
        CommandTable table;
        storeLoadedSet(table, GenPro24e, siteSet());
        QCOMPARE(table.cell(IdentityRow, GenPro24e).userValue, u"Pump 7"_qs);
        QCOMPARE(table.cell(FirstPhoneRow, GenPro24e).userValue, u"0171 23"_qs); // spaces kept
        // QCOMPARE takes a null and an empty string as equal, so this asks only that there is no
        // text.
        QCOMPARE(table.cell(FirstPhoneRow + 1, GenPro24e).userValue, QString());
        QCOMPARE(table.cell(FirstSmsTextRow + 2, GenPro24e).userValue, u"C"_qs);
        // The set is stored for one type only, so the other type's cell must still equal that of a
        // fresh table.
        QCOMPARE(table.cell(FirstPhoneRow, GenPro25e), CommandTable().cell(FirstPhoneRow, GenPro25e));
    }
};

// No application object is made: resolving sends needs neither an event loop nor a display.
QTEST_APPLESS_MAIN(TestSends)
#include "test_sends.moc"
