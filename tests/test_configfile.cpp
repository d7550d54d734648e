#include "configfile.h"
#include "configurationset.h"
#include "filesystem.h"
#include "testsupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        QCOMPARE(
            valuesOf(set),
            (QStringList{{}, {}, {}, {}, {}, u"Alert Channel 1"_qs, u"Alert Channel 2"_qs, u"Alert Channel 3"_qs, {}}));
    }

    void writesElevenCrLfLines() { QCOMPARE(ConfigFile::serialize(savedSet()), kSaved); }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("values"); // numbers 1-5, texts 1-3, identity

        const QStringList saved = valuesOf(savedSet());
        QTest::newRow("a saved file") << kSaved << saved;
        QTest::newRow("only the first three lines")
            << QByteArray("header\r\n111\r\n222\r\n") << QStringList{u"111"_qs, u"222"_qs, {}, {}, {}, {}, {}, {}, {}};
        // Line ends of any system read alike.
        const QStringList threeLines = {u"111"_qs, u"222"_qs, u"333"_qs, {}, {}, {}, {}, {}, {}};
        QTest::newRow("CR LF line ends") << QByteArray("header\r\n111\r\n222\r\n333\r\n") << threeLines;
        QTest::newRow("LF line ends") << QByteArray("header\n111\n222\n333\n") << threeLines;
        QTest::newRow("CR line ends") << QByteArray("header\r111\r222\r333\r") << threeLines;
        QTest::newRow("mixed line ends") << QByteArray("header\n111\r\n222\r333") << threeLines;
        QTest::newRow("CR LF is one line end, LF CR two")
            << QByteArray("h\r\n111\n\r222\r\r\n333")
            << QStringList{u"111"_qs, {}, u"222"_qs, {}, u"333"_qs, {}, {}, {}, {}};
        QTest::newRow("no header line: values move up one")
            << QByteArray("111\r\n222\r\n333\r\n444\r\n555\r\nA\r\nB\r\nC\r\nID\r\n---End---\r\n")
            << QStringList{u"222"_qs, u"333"_qs, u"444"_qs, u"555"_qs,      u"A"_qs,
                           u"B"_qs,   u"C"_qs,   u"ID"_qs,  u"---End---"_qs};
        QTest::newRow("Ctrl-Z ends the data") << QByteArray("h\r\n111\r\n22\x1A"
                                                            "2\r\n333\r\n")
                                              << QStringList{u"111"_qs, u"22"_qs, {}, {}, {}, {}, {}, {}, {}};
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

    void onlySmallRegularFilesLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << u"missing"_qs << u"No such file"_qs;
        QTest::newRow("a folder") << u"folder"_qs << u"not a regular file"_qs;
        QTest::newRow("a named pipe") << u"fifo"_qs << u"not a regular file"_qs;         // would block for a writer
        QTest::newRow("a link to a device") << u"device"_qs << u"not a regular file"_qs; // would never end
        QTest::newRow("larger than 64 KiB") << u"large"_qs << u"too large"_qs;
        QTest::newRow("a value longer than 1 KiB") << u"long value"_qs << u"line 3 is longer than 1024 bytes"_qs;
    }

    void onlySmallRegularFilesLoad()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        if (kind == u"folder")
            QVERIFY(QDir(dir.path()).mkdir(u"site.gsm"_qs));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"device")
            QVERIFY(QFile::link(u"/dev/zero"_qs, path));
        else if (kind == u"large")
            writeFile(path, kSaved + QByteArray(ConfigFile::MaxFileSize, ' '));
        else if (kind == u"long value")
            writeFile(path, "h\r\n1\r\n" + QByteArray(ConfigFile::MaxValueLength + 1, '7') + "\r\n");
        QString error;
        QVERIFY(!ConfigFile::load(path, &error));
        QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
        QVERIFY2(error.contains(path), qPrintable(error));
    }

    void aValueOfExactly1KiBLoads()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        writeFile(path, "h\r\n" + QByteArray(ConfigFile::MaxValueLength, '7') + "\r\n");
        QString error;
        const std::optional<ConfigurationSet> set = ConfigFile::load(path, &error);
        QVERIFY2(set, qPrintable(error));
        QCOMPARE(set->phoneNumber(1), QString(ConfigFile::MaxValueLength, u'7'));
    }

    void saveReplacesOnlyRegularFiles()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(u"pipe.gsm"_qs);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QString error;
        QVERIFY(!ConfigFile::save(fifo, savedSet(), &error));
        QVERIFY2(error.contains(u"not a regular file"_qs), qPrintable(error));
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());

        // Through a link, the file it points to changes and the link stays.
        const QString real = dir.filePath(u"real.gsm"_qs);
        const QString link = dir.filePath(u"link.gsm"_qs);
        writeFile(real, "old");
        QVERIFY(QFile::link(real, link));
        QVERIFY2(ConfigFile::save(link, savedSet(), &error), qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(real), kSaved);
    }

    void aSaveLeavesNoTemporaryAndClearsAStaleOne()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        QCOMPARE(ConfigFile::temporaryPath(path), dir.filePath(u".site.gsm.pendrak-tmp"_qs));
        writeFile(ConfigFile::temporaryPath(path), "left by a save that was killed");
        QString error;
        QVERIFY2(ConfigFile::save(path, savedSet(), &error), qPrintable(error));
        QCOMPARE(readFile(path), kSaved);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"site.gsm"_qs});
    }

    // A folder that takes no new file, holding a file that may be written: the file is written in
    // place. As root, permissions are checked for an ordinary user while the save runs.
    void saveInAReadOnlyFolderWritesInPlace()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"readonly"_qs);
        QVERIFY(QDir(dir.path()).mkdir(u"readonly"_qs));
        const QString path = folder + u"/site.gsm"_qs;
        writeFile(path, "old");
        const bool root = ::geteuid() == 0;
        if (root) {
            for (const QString &p : {dir.path(), folder, path})
                QCOMPARE(::chown(QFile::encodeName(p).constData(), kNobody, kNobody), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

        QString error;
        bool saved = false, newFileRefused = false;
        {
            const AsOrdinaryUser user(root);
            saved = ConfigFile::save(path, savedSet(), &error);
            newFileRefused = !ConfigFile::save(folder + u"/new.gsm"_qs, savedSet(), nullptr);
        }
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(readFile(path), kSaved);
        QVERIFY(newFileRefused); // nothing to write in place
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"site.gsm"_qs});
    }

    // Under a file-size limit a save fails with its reason; the process lives on.
    void aFileSizeLimitDoesNotEndTheProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        const pid_t child = ::fork();
        if (child == 0) {
            FileSystem::reportFileSizeLimitAsError();
            rlimit small{64, 64};
            ::setrlimit(RLIMIT_FSIZE, &small);
            QString error;
            const bool saved = ConfigFile::save(path, savedSet(), &error);
            ::_exit(!saved && error.contains(u"too large"_qs, Qt::CaseInsensitive) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(!WIFSIGNALED(status), "the save ended the process");
        QCOMPARE(WEXITSTATUS(status), 0);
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
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"site.gsm"_qs}); // no temporary left
    }
};

QTEST_APPLESS_MAIN(TestConfigFile)
#include "test_configfile.moc"
