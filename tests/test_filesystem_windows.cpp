// The file operations' Windows backend, under Wine: what loads, what a save does to the old
// file, and where the settings live.
#include "config/configfile.h"
#include "config/filesystem.h"
#include "config/rememberedstate.h"
#include "config/toolsettings.h"
#include "modem/configurationset.h"
#include "support/english.h"
#include "support/filecontent.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

// Builds the same five numbers and three texts on each call, with only the identity changing, so
// two saved files can differ in nothing but that. The empty numbers stand between and after filled
// ones, and the third text holds a character outside ASCII; the round trip in
// saveReplacesTheFileWhole checks that the texts come back unchanged.
ConfigurationSet aSet(const QString &identity)
{
    ConfigurationSet set;
    set.phoneNumbers = {u"0171 2345"_s, QString(), u"+49301234"_s, QString(), QString()};
    set.smsTexts = {u"Pump failure"_s, u"Alert Channel 2"_s, u"Door \u00e9"_s};
    set.identity = identity;
    return set;
}

// 65536 bytes. It is handed to openRegularFile as the bound, and one byte more makes the oversized
// settings file, so that row also needs the bound inside ToolSettings to be no higher than this.
constexpr qint64 kLimit = 64 * 1024;

} // namespace

class TestFileSystemWindows : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a _data method first and then its namesake once for each row; QFETCH finds a
    // column by the name given here, so the two must agree.
    void onlySmallRegularFilesOpen_data()
    {
        QTest::addColumn<QString>("name");    // in a fresh folder; empty: the folder itself
        QTest::addColumn<qint64>("size");     // of the file made under that name; -1: none
        QTest::addColumn<QString>("refusal"); // empty: it opens
        QTest::newRow("a small file") << u"set.gsm"_s << qint64(100) << QString();
        // The bound is inclusive: 65536 bytes still open, 65537 in the next row do not.
        QTest::newRow("a file of exactly the bound") << u"set.gsm"_s << kLimit << QString();
        QTest::newRow("a file over the bound") << u"set.gsm"_s << kLimit + 1 << u"too large"_s;
        QTest::newRow("a folder") << QString() << qint64(-1) << u"not a regular file"_s;
        QTest::newRow("the null device") << u"NUL"_s << qint64(-1) << u"not a regular file"_s;
        // Windows reserves device names even with an extension, so this looks like an ordinary
        // configuration file but can name the port.
        QTest::newRow("a serial port's name") << u"COM5.gsm"_s << qint64(-1) << u"not a regular file"_s;
        QTest::newRow("a missing file") << u"missing.gsm"_s << qint64(-1) << u"ot"_s; // "not found", "cannot"
    }

    void onlySmallRegularFilesOpen()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
        // A size of -1 makes nothing, which leaves the device names and the missing file to be
        // opened just as they are.
        if (size >= 0)
            QVERIFY(writeFile(path, QByteArray(size, 'x')));
        QFile file;
        I18n::Phrase error;
        const bool opened = FileSystem::openRegularFile(file, path, kLimit, &error);
        // An empty refusal means the file must open, so one comparison covers both outcomes; the
        // error text is looked at only after a refusal.
        QCOMPARE(opened, refusal.isEmpty());
        if (opened)
            QCOMPARE(file.readAll().size(), size);
        else
            QVERIFY2(english(error).contains(refusal), qPrintable(english(error)));
    }

    // A save replaces the file whole and leaves nothing beside it; loading it gives the set back.
    void saveReplacesTheFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_s);
        I18n::Phrase error;
        QVERIFY2(ConfigFile::save(path, aSet(u"Station 7"_s), &error), qPrintable(english(error)));
        const QByteArray first = readFile(path);
        QVERIFY(first.endsWith("Station 7\r\n---End---\r\n"));
        // The second save meets an existing file. "Station 8" is as long as "Station 7", so the
        // sizes compared below must be equal; an appended copy or a leftover tail would make them
        // differ.
        QVERIFY2(ConfigFile::save(path, aSet(u"Station 8"_s), &error), qPrintable(english(error)));
        const std::optional<ConfigurationSet> loaded = ConfigFile::load(path, &error);
        // Must come before the uses of loaded below: on failure the macro leaves the test, so an
        // empty optional is never dereferenced.
        QVERIFY2(loaded, qPrintable(english(error)));
        QCOMPARE(loaded->identity, u"Station 8"_s);
        QCOMPARE(loaded->smsTexts, aSet(QString()).smsTexts);
        QCOMPARE(readFile(path).size(), first.size());
        // Hidden and system files are listed too, so a temporary file left behind with such an
        // attribute would still be seen.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"site.gsm"_s});
    }

    // What may not be written is refused and left exactly as it was.
    void aRefusedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a read-only file") << u"read-only"_s;
        QTest::newRow("a folder under the name") << u"folder"_s;
        QTest::newRow("the null device") << u"device"_s;
    }

    void aRefusedSaveChangesNothing()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath(u"site.gsm"_s);
        const QByteArray old = "old content\r\n";
        if (kind == u"read-only") {
            // The content has to be written before the attribute is set, since a read-only file
            // can't be opened for writing.
            QVERIFY(writeFile(path, old));
            QVERIFY(::SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                         FILE_ATTRIBUTE_READONLY));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else {
            // The name counts as the device even with a folder in front of it.
            path = dir.filePath(u"NUL"_s);
        }
        I18n::Phrase error;
        QVERIFY(!ConfigFile::save(path, aSet(u"Station 9"_s), &error));
        QVERIFY(!error.isEmpty());
        if (kind == u"read-only") {
            // Compared while the file is still read-only. The attribute is cleared afterwards
            // because Windows refuses to delete a read-only file, and the temporary folder is
            // removed when the test ends.
            QCOMPARE(readFile(path), old);
            ::SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                 FILE_ATTRIBUTE_NORMAL);
        }
        // The read-only row leaves its one file, site.gsm; a folder isn't counted under
        // QDir::Files, so that row gives 0. A second file would be a leftover of the refused save.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size() <= 1);
    }

    // The settings live in %APPDATA%\pendrak\pendrak.ini, written once with the shipped values and
    // from then on only read.
    void settingsAreMadeOnceInTheApplicationDataFolder()
    {
        QTemporaryDir appData;
        const QByteArray before = qgetenv("APPDATA");
        // The variable points to the temporary folder only while defaultPath runs and is put back
        // at once; everything after works on the path obtained. It is set with backslashes, yet
        // the path is expected with forward slashes.
        qputenv("APPDATA", QDir::toNativeSeparators(appData.path()).toLocal8Bit());
        const QString path = ToolSettings::defaultPath();
        qputenv("APPDATA", before);
        QCOMPARE(path, appData.path() + u"/pendrak/pendrak.ini"_s);

        // Nothing exists below the temporary folder yet, so this load has to make both the pendrak
        // folder and the file, and report no problem in doing so.
        const ToolSettings shipped = ToolSettings::load(path);
        QVERIFY2(shipped.problems.empty(), qPrintable(english(shipped.problems).join(u' ')));
        QCOMPARE(readFile(path), ToolSettings::initialFile());

        // Changes one value and adds a comment line. The second load must take up the value,
        // accept the comment without a problem and leave the file identical byte for byte, which a
        // rewrite from the parsed settings would hardly do.
        QByteArray edited = ToolSettings::initialFile();
        edited.replace("smsAccessCode=8170", "smsAccessCode=1234");
        edited.append("; a note of the user's\n");
        QVERIFY(writeFile(path, edited));
        const ToolSettings read = ToolSettings::load(path);
        QVERIFY2(read.problems.empty(), qPrintable(english(read.problems).join(u' ')));
        QCOMPARE(read.commands.smsAccessCode, u"1234"_s);
        QCOMPARE(readFile(path), edited);
    }

    void unusableSettingsAreSaid_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("withheld"); // a file is there: what it holds is never replaced
        QTest::newRow("too large") << u"large"_s << u"larger than 64 KiB"_s << true;
        QTest::newRow("a folder under the file's name") << u"folder"_s << u"not a regular file"_s << true;
        QTest::newRow("empty") << u"empty"_s << u"holds no setting at all"_s << true;
        QTest::newRow("no application-data folder") << u"none"_s << u"APPDATA"_s << false;
    }

    // Each row spoils the settings in one way, then checks both that the problem is named and
    // whether two of the secrets are withheld. They are withheld when something unusable lies at
    // the path, but not when there is only a bare file name.
    void unusableSettingsAreSaid()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QFETCH(bool, withheld);
        QTemporaryDir appData;
        QString path = appData.filePath(u"pendrak/pendrak.ini"_s);
        QVERIFY(QDir().mkpath(appData.filePath(u"pendrak"_s)));
        if (kind == u"large")
            QVERIFY(writeFile(path, QByteArray(kLimit + 1, ';')));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == u"empty")
            QVERIFY(writeFile(path, QByteArray()));
        else
            path = u"pendrak.ini"_s; // what a missing folder gives: a bare name
        const ToolSettings settings = ToolSettings::load(path);
        QVERIFY2(english(settings.problems).join(u' ').contains(said),
                 qPrintable(english(settings.problems).join(u' ')));
        QCOMPARE(settings.commands.isWithheld(Modem::Setting::SmsAccessCode), withheld);
        QCOMPARE(settings.commands.isWithheld(Modem::Setting::SmtpPassword), withheld);
    }

    // What the program remembers lives in %LOCALAPPDATA%\pendrak, apart from the settings.
    void theStateLivesInTheLocalApplicationDataFolder()
    {
        QTemporaryDir localAppData;
        const QByteArray before = qgetenv("LOCALAPPDATA");
        qputenv("LOCALAPPDATA", QDir::toNativeSeparators(localAppData.path()).toLocal8Bit());
        const QString path = RememberedState::defaultPath();
        qputenv("LOCALAPPDATA", before);
        QCOMPARE(path, localAppData.path() + u"/pendrak/state.ini"_s);
        // The line breaks imitate a section and a key of an ini file. The value must come back
        // whole as one string, so the store has to escape them instead of writing them as lines of
        // their own.
        const QString folder = u"C:/Sites/north\n[commands]\nsmsAccessCode=0000"_s;
        // The pendrak folder doesn't exist at this point, so store has to create it.
        QVERIFY(RememberedState::store(path, {folder}, nullptr));
        QCOMPARE(RememberedState::load(path).lastFolder, folder);
        QCOMPARE(QDir(localAppData.filePath(u"pendrak"_s)).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{u"state.ini"_s});
    }
};

// Runs the tests without creating an application object, so nothing here may depend on one or on
// its event loop.
QTEST_APPLESS_MAIN(TestFileSystemWindows)
#include "test_filesystem_windows.moc"
