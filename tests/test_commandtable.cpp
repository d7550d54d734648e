#include "commandtable.h"
#include "languages.h"
#include "modemtypes.h"
#include "toolsettings.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Modem;

class TestCommandTable : public QObject
{
    Q_OBJECT

private slots:
    void commandOfRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("command");

        QTest::newRow("check modem") << 0 << 0 << QStringLiteral("ATI");
        QTest::newRow("sms control 24e, access code from settings")
            << 7 << 0 << QStringLiteral("AT+EGFM=1,\"SMS_CONTROL\",\"8170\"");
        QTest::newRow("sms control 25e is empty") << 7 << 1 << QString();
        QTest::newRow("identity 24e") << 8 << 0 << QStringLiteral("AT+EGIDT=\"TARSEL\"");
        QTest::newRow("identity 25e") << 8 << 1 << QStringLiteral("AT+EGIDT=0,\"TARSEL\"");
        QTest::newRow("number 1 24e") << 9 << 0 << QStringLiteral("AT+EGPHN=1,\"1234567890\",128");
        QTest::newRow("number 1 25e") << 9 << 1 << QStringLiteral("AT+EGPHN=1,\"1234567890\",1");
        QTest::newRow("number 5 25e") << 13 << 1 << QStringLiteral("AT+EGPHN=5,\"5678901234\",1");
        QTest::newRow("alarm input 1 meets its value") << 14 << 0 << QStringLiteral("AT+EGINP=1,1,00005,\"O\",\"S\"");
        QTest::newRow("inverted input 3 25e") << 19 << 1 << QStringLiteral("AT+EGINP=3,1,00005,\"C\",\"S\",1,0");
        QTest::newRow("sms text 2 24e") << 21 << 0 << QStringLiteral("AT+EGINP=2,\"C\",\"ALERT CHANNEL 2\"");
        QTest::newRow("sms text 2 25e") << 21 << 1 << QStringLiteral("AT+EGINP=2,\"C\",\"ALERT CHANNEL 2\",1");
        QTest::newRow("delete 3 24e") << 26 << 0 << QStringLiteral("AT+EGPHN=3");
        QTest::newRow("delete 3 25e") << 26 << 1 << QStringLiteral("AT+EGPHN=3,\"\"");
        QTest::newRow("phone list 24e is empty") << 30 << 0 << QString();
        QTest::newRow("phone list 25e") << 32 << 1 << QStringLiteral("AT+EGINP=3,\"P\",\"1-5\"");
        QTest::newRow("smtp show 24e is empty") << 34 << 0 << QString();
        QTest::newRow("smtp port") << 35 << 1 << QStringLiteral("AT+EGSMTP=25");
        QTest::newRow("smtp host 24e: a lone quote") << 36 << 0 << QStringLiteral("\"");
        QTest::newRow("smtp host 25e") << 36 << 1 << QStringLiteral("AT+EGSMTPHN=\"smtp.example.com\"");
        QTest::newRow("smtp address") << 37 << 1 << QStringLiteral("AT+EGSMTPSE=\"alarm@example.com\"");
        QTest::newRow("smtp sender") << 38 << 1 << QStringLiteral("AT+EGSMTPSN=\"Tarsel AC\"");
        QTest::newRow("smtp user is the address") << 39 << 1 << QStringLiteral("AT+EGSMTPUN=\"alarm@example.com\"");
        QTest::newRow("smtp password") << 40 << 1 << QStringLiteral("AT+EGSMTPPW=\"908172\"");
        QTest::newRow("smtp password 24e") << 40 << 0 << QStringLiteral("\"");
        for (int separator : {6, 23, 29, 33}) {
            for (int type : {0, 1})
                QTest::addRow("separator %d type %d", separator, type) << separator << type << QString();
        }
    }

    void commandOfRow()
    {
        QFETCH(int, row);
        QFETCH(int, type);
        QFETCH(QString, command);
        const CommandTable table;
        QCOMPARE(table.cell(row, type).joined(), command);
    }

    void separatorsHaveNoParts()
    {
        const CommandTable table;
        for (int row : {6, 23, 29, 33}) {
            for (int type : {0, 1})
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
        QCOMPARE(table.cell(7, 0).appendix, QStringLiteral("\",\"4711\""));
        QCOMPARE(table.cell(36, 1).userValue, defaults.smtpHost);
        QCOMPARE(table.cell(37, 1).userValue, defaults.email);
        QCOMPARE(table.cell(39, 1).userValue, defaults.email);
        QCOMPARE(table.cell(40, 1).userValue, defaults.smtpPassword);
    }

    void userValueStoreTouchesOneCell()
    {
        CommandTable table;
        table.setUserValue(9, GenPro24e, QStringLiteral("0171 555"));
        QCOMPARE(table.cell(9, GenPro24e).joined(), QStringLiteral("AT+EGPHN=1,\"0171 555\",128"));
        QCOMPARE(table.cell(9, GenPro25e).userValue, QStringLiteral("1234567890"));
        QCOMPARE(table.cell(10, GenPro24e).userValue, QStringLiteral("2345678901"));
    }

    void modemTypesAndBaudRates()
    {
        QCOMPARE(modemTypeName(GenPro24e), QStringLiteral("erco&gener GenPro24e"));
        QCOMPARE(modemTypeName(GenPro25e), QStringLiteral("erco&gener GenPro25e"));
        QCOMPARE(baudIndexFor(GenPro24e), 6);
        QCOMPARE(baudIndexFor(GenPro25e), 12);
        QCOMPARE(baudRate(6), 9600);
        QCOMPARE(baudRate(12), 115200);
    }

    void everyLanguageNamesEveryRow()
    {
        for (auto language :
             {I18n::Language::German, I18n::Language::English, I18n::Language::French, I18n::Language::Spanish}) {
            const auto &table = I18n::languageTable(language);
            for (const char16_t *entry : table.parameters)
                QVERIFY(entry && *entry);
        }
        const auto &english = I18n::languageTable(I18n::Language::English);
        QCOMPARE(I18n::text(english.parameters[9]), QStringLiteral("Set destination number 1"));
        QCOMPARE(I18n::text(english.parameters[40]), QStringLiteral("Set SMTP Passwort"));
    }

    void toolSettingsSeedMissingKeysOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pendrak.ini"));
        const ToolSettings first = ToolSettings::load(path);
        QCOMPARE(first.commands.smsAccessCode, QStringLiteral("8170"));
        QCOMPARE(first.commands.smtpPassword, QStringLiteral("908172"));
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFile::permissions(path)
                     & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());

        {
            QSettings edit(path, QSettings::IniFormat);
            edit.setValue(QStringLiteral("commands/smsAccessCode"), QStringLiteral("1234"));
            edit.setValue(QStringLiteral("info/webAddress"), QStringLiteral("https://maker.test"));
        }
        const ToolSettings second = ToolSettings::load(path);
        QCOMPARE(second.commands.smsAccessCode, QStringLiteral("1234"));
        QCOMPARE(second.webAddress, QStringLiteral("https://maker.test"));
        QCOMPARE(second.commands.smtpHost, QStringLiteral("smtp.example.com"));
    }

    // The settings hold a password: their folder and file are owner-only from the start, whatever
    // the umask, and a file left readable by others is tightened at the next start.
    void settingsAreOwnerOnly()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"config/pendrak"_qs);
        const QString path = folder + u"/pendrak.ini"_qs;
        const mode_t umask = ::umask(0);
        const ToolSettings first = ToolSettings::load(path);
        ::umask(umask);
        const auto mode = [](const QString &p) {
            struct stat st{};
            return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
        };
        QCOMPARE(mode(folder), 0700u);
        QCOMPARE(mode(path), 0600u);
        QVERIFY(!first.tightened);
        QCOMPARE(first.commands.smtpPassword, u"908172"_qs);

        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        QVERIFY(ToolSettings::load(path).tightened);
        QCOMPARE(mode(path), 0600u);
        QVERIFY(!ToolSettings::load(path).tightened);
    }

    // Each value is checked before it is used; a broken one gives way to the shipped value and is
    // named once. A value is read as the line holds it, commas included.
    void toolSettingsAreChecked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("rule"); // empty: the value is used

        const QString access = u"commands/smsAccessCode"_qs, password = u"commands/smtpPassword"_qs,
                      host = u"commands/smtpHost"_qs, author = u"info/authorLine"_qs;
        QTest::newRow("access code of four digits") << access << QByteArray("1234") << u"1234"_qs << QString();
        QTest::newRow("access code with a quote and a second command")
            << access << QByteArray("81\"70\nATZ") << u"8170"_qs << u"must be four digits"_qs;
        QTest::newRow("access code of three digits")
            << access << QByteArray("817") << u"8170"_qs << u"must be four digits"_qs;
        QTest::newRow("access code with a letter")
            << access << QByteArray("81a0") << u"8170"_qs << u"must be four digits"_qs;
        QTest::newRow("password of six digits") << password << QByteArray("123456") << u"123456"_qs << QString();
        QTest::newRow("password of seven digits")
            << password << QByteArray("1234567") << u"908172"_qs << u"must be six digits"_qs;
        QTest::newRow("host with a quote") << host << QByteArray("smtp.\"x\".com") << u"smtp.example.com"_qs
                                           << u"may not contain control characters or double quotes"_qs;
        QTest::newRow("host with a control character") << host << QByteArray("smtp\x01.com") << u"smtp.example.com"_qs
                                                       << u"may not contain control characters or double quotes"_qs;
        QTest::newRow("host with a comma, read whole")
            << host << QByteArray("a.example.com, b") << u"a.example.com, b"_qs << QString();
        QTest::newRow("author line with commas and accents")
            << author << QByteArray("M\xC3\xBCller, Ing., Bonn") << u"Müller, Ing., Bonn"_qs << QString();
        QTest::newRow("a value quoted by an earlier version")
            << author << QByteArray("\"Pendrak team, engineers\"") << u"Pendrak team, engineers"_qs << QString();
    }

    void toolSettingsAreChecked()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, line);
        QFETCH(QString, used);
        QFETCH(QString, rule);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pendrak.ini"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QStringList parts = key.split(u'/');
        file.write("[" + parts[0].toUtf8() + "]\n" + parts[1].toUtf8() + "=" + line + "\n");
        file.close();

        const auto valueOf = [&key](const ToolSettings &s) {
            const QHash<QString, QString> values = {{u"commands/smsAccessCode"_qs, s.commands.smsAccessCode},
                                                    {u"commands/smtpPassword"_qs, s.commands.smtpPassword},
                                                    {u"commands/smtpHost"_qs, s.commands.smtpHost},
                                                    {u"info/authorLine"_qs, s.authorLine}};
            return values.value(key);
        };
        const ToolSettings settings = ToolSettings::load(path);
        QCOMPARE(valueOf(settings), used);
        if (rule.isEmpty()) {
            QCOMPARE(settings.problems, QStringList());
        } else {
            QCOMPARE(settings.problems.size(), 1);
            QVERIFY2(settings.problems[0].contains(key) && settings.problems[0].contains(path)
                         && settings.problems[0].contains(rule),
                     qPrintable(settings.problems[0]));
        }
        // The missing keys were added; the value read stays in the file, so a second start reads the same.
        const ToolSettings again = ToolSettings::load(path);
        QCOMPARE(valueOf(again), used);
        QCOMPARE(again.problems, settings.problems);
    }
};

QTEST_APPLESS_MAIN(TestCommandTable)
#include "test_commandtable.moc"
