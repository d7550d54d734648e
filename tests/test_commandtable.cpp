/*
 * Pins the text of the modem commands, row by row and for both modem types, against literal
 * strings. The row number is the key throughout: it selects a cell in the command table, whose
 * parts joined() puts together, and the name of that row in each language, so moving a row means
 * changing both. The table is tested as built without settings, as filled from a CommandDefaults,
 * and after one cell has been overwritten. The lookups from modem type to baud index and from
 * index to rate are checked here too.
 */
#include "i18n/languages.h"
#include "modem/commandtable.h"
#include "modem/modemtypes.h"

#include <QtTest>

using namespace Modem;

class TestCommandTable : public QObject
{
    Q_OBJECT

private slots:
    void commandOfRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<QString>("command");

        QTest::newRow("check modem") << 0 << Modem::GenPro24e << QStringLiteral("ATI");
        QTest::newRow("sms control 24e, access code from settings")
            << 7 << Modem::GenPro24e << QStringLiteral("AT+EGFM=1,\"SMS_CONTROL\",\"8170\"");
        QTest::newRow("sms control 25e is empty") << 7 << Modem::GenPro25e << QString();
        QTest::newRow("identity 24e") << 8 << Modem::GenPro24e << QStringLiteral("AT+EGIDT=\"TARSEL\"");
        QTest::newRow("identity 25e") << 8 << Modem::GenPro25e << QStringLiteral("AT+EGIDT=0,\"TARSEL\"");
        QTest::newRow("number 1 24e") << 9 << Modem::GenPro24e << QStringLiteral("AT+EGPHN=1,\"1234567890\",128");
        QTest::newRow("number 1 25e") << 9 << Modem::GenPro25e << QStringLiteral("AT+EGPHN=1,\"1234567890\",1");
        QTest::newRow("number 5 25e") << 13 << Modem::GenPro25e << QStringLiteral("AT+EGPHN=5,\"5678901234\",1");
        QTest::newRow("alarm input 1 meets its value") << 14 << Modem::GenPro24e << QStringLiteral("AT+EGINP=1,1,00005,\"O\",\"S\"");
        QTest::newRow("inverted input 3 25e") << 19 << Modem::GenPro25e << QStringLiteral("AT+EGINP=3,1,00005,\"C\",\"S\",1,0");
        QTest::newRow("sms text 2 24e") << 21 << Modem::GenPro24e << QStringLiteral("AT+EGINP=2,\"C\",\"ALERT CHANNEL 2\"");
        QTest::newRow("sms text 2 25e") << 21 << Modem::GenPro25e << QStringLiteral("AT+EGINP=2,\"C\",\"ALERT CHANNEL 2\",1");
        // The types delete differently: the 24e gets the index alone, the 25e an empty number
        // after it.
        QTest::newRow("delete 3 24e") << 26 << Modem::GenPro24e << QStringLiteral("AT+EGPHN=3");
        QTest::newRow("delete 3 25e") << 26 << Modem::GenPro25e << QStringLiteral("AT+EGPHN=3,\"\"");
        QTest::newRow("phone list 24e is empty") << 30 << Modem::GenPro24e << QString();
        QTest::newRow("phone list 25e") << 32 << Modem::GenPro25e << QStringLiteral("AT+EGINP=3,\"P\",\"1-5\"");
        QTest::newRow("smtp show 24e is empty") << 34 << Modem::GenPro24e << QString();
        QTest::newRow("smtp port") << 35 << Modem::GenPro25e << QStringLiteral("AT+EGSMTP=25");
        // Not empty like rows 30 and 34 for the 24e: the joined text is a single quote, as in row
        // 40, so a change that clears these cells shows here.
        QTest::newRow("smtp host 24e: a lone quote") << 36 << Modem::GenPro24e << QStringLiteral("\"");
        QTest::newRow("smtp host 25e") << 36 << Modem::GenPro25e << QStringLiteral("AT+EGSMTPHN=\"smtp.example.com\"");
        QTest::newRow("smtp address") << 37 << Modem::GenPro25e << QStringLiteral("AT+EGSMTPSE=\"alarm@example.com\"");
        QTest::newRow("smtp sender") << 38 << Modem::GenPro25e << QStringLiteral("AT+EGSMTPSN=\"Tarsel AC\"");
        QTest::newRow("smtp user is the address") << 39 << Modem::GenPro25e << QStringLiteral("AT+EGSMTPUN=\"alarm@example.com\"");
        QTest::newRow("smtp password") << 40 << Modem::GenPro25e << QStringLiteral("AT+EGSMTPPW=\"908172\"");
        QTest::newRow("smtp password 24e") << 40 << Modem::GenPro24e << QStringLiteral("\"");
        // Separator rows hold no command for either type; addRow() puts row and type into the name
        // so that a failure tells which cell it was.
        for (int separator : {6, 23, 29, 33}) {
            for (const ModemType type : AllModemTypes)
                QTest::addRow("separator %d type %d", separator, type) << separator << type << QString();
        }
    }

    void commandOfRow()
    {
        QFETCH(int, row);
        QFETCH(Modem::ModemType, type);
        QFETCH(QString, command);
        // Built without settings, so the expected strings carry the table's own defaults, such as
        // access code 8170 and smtp.example.com.
        const CommandTable table;
        QCOMPARE(table.cell(row, type).joined(), command);
    }

    void separatorsHaveNoParts()
    {
        const CommandTable table;
        // Compares whole cells with a default-made one, where commandOfRow() sees only the joined
        // text.
        for (int row : {6, 23, 29, 33}) {
            for (const ModemType type : AllModemTypes)
                QCOMPARE(table.cell(row, type), CommandCell());
        }
    }

    void settingsFillTheirCells()
    {
        CommandDefaults defaults;
        defaults.smsAccessCode = QStringLiteral("4711");
        defaults.smtpHost = QStringLiteral("mail.site.test");
        defaults.email = QStringLiteral("box@site.test");
        defaults.smtpPassword = QStringLiteral("123456");
        const CommandTable table(defaults);
        // The access code belongs to the appendix, not to the user value: with 4711 the appendix
        // reads quote, comma, quote, 4711, quote.
        QCOMPARE(table.cell(7, GenPro24e).appendix, QStringLiteral("\",\"4711\""));
        QCOMPARE(table.cell(36, GenPro25e).userValue, defaults.smtpHost);
        QCOMPARE(table.cell(37, GenPro25e).userValue, defaults.email);
        // One setting fills two cells: the address of row 37 also serves as the user name in row
        // 39.
        QCOMPARE(table.cell(39, GenPro25e).userValue, defaults.email);
        QCOMPARE(table.cell(40, GenPro25e).userValue, defaults.smtpPassword);
    }

    void userValueStoreTouchesOneCell()
    {
        CommandTable table;
        // Only the 24e cell of row 9 may change: its neighbours by type and by row still hold
        // their defaults, and the ending 128 stays behind the new number.
        table.setUserValue(9, GenPro24e, QStringLiteral("0171 555"));
        QCOMPARE(table.cell(9, GenPro24e).joined(), QStringLiteral("AT+EGPHN=1,\"0171 555\",128"));
        QCOMPARE(table.cell(9, GenPro25e).userValue, QStringLiteral("1234567890"));
        QCOMPARE(table.cell(10, GenPro24e).userValue, QStringLiteral("2345678901"));
    }

    void modemTypesAndBaudRates()
    {
        QCOMPARE(modemTypeName(GenPro24e), QStringLiteral("erco&gener GenPro24e"));
        QCOMPARE(modemTypeName(GenPro25e), QStringLiteral("erco&gener GenPro25e"));
        // The index is a position in the list of rates, not a rate: the 24e gives 6 and 6 gives
        // 9600, the 25e gives 12 and 12 gives 115200.
        QCOMPARE(baudIndexFor(GenPro24e), 6);
        QCOMPARE(baudIndexFor(GenPro25e), 12);
        QCOMPARE(baudRate(6), 9600);
        QCOMPARE(baudRate(12), 115200);
        QCOMPARE(lineSettings(baudIndexFor(GenPro24e)), u"9600 8N1"_qs);
        QCOMPARE(lineSettings(baudIndexFor(GenPro25e)), u"115200 8N1"_qs);
    }

    void everyLanguageNamesEveryRow()
    {
        for (auto language :
             {I18n::Language::German, I18n::Language::English, I18n::Language::French, I18n::Language::Spanish}) {
            const auto &table = I18n::languageTable(language);
            // Tests the pointer first and then its first character, so a missing entry fails the
            // test instead of being read through null.
            for (const char16_t *entry : table.parameters)
                QVERIFY(entry && *entry);
        }
        const auto &english = I18n::languageTable(I18n::Language::English);
        QCOMPARE(I18n::text(english.parameters[9]), QStringLiteral("Set destination number 1"));
        QCOMPARE(I18n::text(english.parameters[40]), QStringLiteral("Set SMTP Passwort"));
    }
};

QTEST_APPLESS_MAIN(TestCommandTable)
#include "test_commandtable.moc"
