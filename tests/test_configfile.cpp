#include "configfile.h"
#include "configurationset.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

QStringList valuesOf(const ConfigurationSet &set)
{
    QStringList values;
    for (const QString &n : set.phoneNumbers)
        values << n;
    for (const QString &t : set.smsTexts)
        values << t;
    values << set.identity;
    return values;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

const QByteArray kSaved = "---GSM-Modem Configurator---\r\n0171 2345\r\n\r\n+49301234\r\n\r\n\r\n"
                          "Pump failure\r\nAlert Channel 2\r\nDoor open\r\nStation 7\r\n---End---\r\n";

ConfigurationSet savedSet()
{
    ConfigurationSet set;
    set.phoneNumbers = {u"0171 2345"_qs, QString(), u"+49301234"_qs, QString(), QString()};
    set.smsTexts = {u"Pump failure"_qs, u"Alert Channel 2"_qs, u"Door open"_qs};
    set.identity = u"Station 7"_qs;
    return set;
}

} // namespace

class TestConfigFile : public QObject
{
    Q_OBJECT

private slots:
    void stripSpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("leading, inner, trailing") << u" 0171 23 45 "_qs << u"01712345"_qs;
        QTest::newRow("spaces only") << u"    "_qs << QString();
        QTest::newRow("tabs and others stay") << u"+49\t30 ü"_qs << u"+49\t30ü"_qs;
    }

    void stripSpaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(StripSpaces(text), stripped);
    }

    void initialSet()
    {
        const ConfigurationSet set = ConfigurationSet::initial();
        QCOMPARE(valuesOf(set), (QStringList{{}, {}, {}, {}, {}, u"Alert Channel 1"_qs, u"Alert Channel 2"_qs,
                                             u"Alert Channel 3"_qs, {}}));
    }

    void writesElevenCrLfLines()
    {
        QCOMPARE(ConfigFile::serialize(savedSet()), kSaved);
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("values"); // numbers 1-5, texts 1-3, identity

        const QStringList saved = valuesOf(savedSet());
        QTest::newRow("a saved file") << kSaved << saved;
        QTest::newRow("only the first three lines")
            << QByteArray("header\r\n111\r\n222\r\n") << QStringList{u"111"_qs, u"222"_qs, {}, {}, {}, {}, {}, {}, {}};
        QTest::newRow("LF-only line ends: one long first line")
            << QByteArray("header\n111\n222\n333\n") << QStringList(9, QString());
        QTest::newRow("no header line: values move up one")
            << QByteArray("111\r\n222\r\n333\r\n444\r\n555\r\nA\r\nB\r\nC\r\nID\r\n---End---\r\n")
            << QStringList{u"222"_qs, u"333"_qs, u"444"_qs, u"555"_qs, u"A"_qs, u"B"_qs, u"C"_qs, u"ID"_qs, u"---End---"_qs};
        QTest::newRow("Ctrl-Z ends the data")
            << QByteArray("h\r\n111\r\n22\x1A" "2\r\n333\r\n") << QStringList{u"111"_qs, u"22"_qs, {}, {}, {}, {}, {}, {}, {}};
        QTest::newRow("CR alone ends a line, a lone LF stays in the value")
            << QByteArray("h\r111\r\r\n2\n2\r") << QStringList{u"111"_qs, {}, u"2\n2"_qs, {}, {}, {}, {}, {}, {}};
        QTest::newRow("bytes 0x80-0xFF are Windows-1252")
            << QByteArray("h\r\n\r\n\r\n\r\n\r\n\r\n\x80 Alarm \xE9\xFC\xF1\r\n\r\n\r\nGer\xE4t\r\n")
            << QStringList{{}, {}, {}, {}, {}, u"€ Alarm éüñ"_qs, {}, {}, u"Gerät"_qs};
        QTest::newRow("last line without its end") << QByteArray("h\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nID")
                                                   << QStringList{{}, {}, {}, {}, {}, {}, {}, {}, u"ID"_qs};
        QTest::newRow("empty file") << QByteArray() << QStringList(9, QString());
    }

    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, values);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const std::optional<ConfigurationSet> set = ConfigFile::read(buffer);
        QVERIFY(set);
        QCOMPARE(valuesOf(*set), values);
    }

    void saveThenLoadGivesTheSameSetAndBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        ConfigurationSet set = savedSet();
        set.identity = u"Gerät € 1"_qs;
        QString error;
        QVERIFY(ConfigFile::save(path, set, &error));
        const std::optional<ConfigurationSet> loaded = ConfigFile::load(path, &error);
        QVERIFY(loaded);
        QCOMPARE(*loaded, set);

        const QString again = dir.filePath(u"again.gsm"_qs);
        QVERIFY(ConfigFile::save(again, *loaded, &error));
        QCOMPARE(readFile(again), readFile(path));
    }

    void aHugeFileWithoutLineEndsLoadsEmpty()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"huge.gsm"_qs);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray chunk(1024 * 1024, '7');
            for (int i = 0; i < 50; ++i)
                QCOMPARE(f.write(chunk), chunk.size());
        }
        QString error;
        const std::optional<ConfigurationSet> set = ConfigFile::load(path, &error);
        QVERIFY(set);
        QCOMPARE(valuesOf(*set), QStringList(9, QString()));
    }

    void unreadableFileIsAnError()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!ConfigFile::load(dir.filePath(u"missing.gsm"_qs), &error));
        QVERIFY2(error.contains(u"missing.gsm"_qs), qPrintable(error));
        QVERIFY(!ConfigFile::load(dir.path(), &error)); // a folder reads as nothing
    }

    void failedSaveLeavesTheOldFileWhole()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!ConfigFile::save(dir.filePath(u"no/such/folder/site.gsm"_qs), savedSet(), &error));
        QVERIFY2(error.contains(u"site.gsm"_qs), qPrintable(error));

        // A device that fills up while writing: the process may write no more than 64 bytes.
        const QString path = dir.filePath(u"site.gsm"_qs);
        const QByteArray old = "---GSM-Modem Configurator---\r\nold\r\n";
        writeFile(path, old);
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 64;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved64 = ConfigFile::save(path, savedSet(), &error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!saved64);
        QVERIFY2(error.contains(u"too large"_qs, Qt::CaseInsensitive), qPrintable(error));
        QCOMPARE(readFile(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"site.gsm"_qs}); // no temporary left
    }
};

QTEST_APPLESS_MAIN(TestConfigFile)
#include "test_configfile.moc"
