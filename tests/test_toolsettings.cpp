#include "asuser.h"
#include "english.h"
#include "filecontent.h"
#include "toolsettings.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool setMode(const QString &path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

bool setOwner(const QString &path, uid_t uid) { return ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0; }

const QByteArray kEdited = "; the site's own code\n[commands]\nsmsAccessCode=1234\n# no password here\n";

// What a start as `uid` reads from `path`: the access code it would send, then each problem.
QStringList startAs(uid_t uid, const QString &path)
{
    const QByteArray out = runAs(uid, [&path] {
        const ToolSettings settings = ToolSettings::load(path);
        return (QStringList{settings.commands.smsAccessCode} + english(settings.problems)).join(u'\n').toUtf8();
    });
    return QString::fromUtf8(out).split(u'\n');
}

} // namespace

class TestToolSettings : public QObject
{
    Q_OBJECT

private slots:
    // The settings hold a password: a new file and its folder are owner-only whatever the umask,
    // and the file holds the shipped values for a technician to edit.
    void aNewFileIsOwnerOnlyAndHoldsTheShippedValues()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"config/pendrak"_qs);
        const QString path = folder + u"/pendrak.ini"_qs;
        const mode_t umask = ::umask(0);
        const ToolSettings first = ToolSettings::load(path);
        ::umask(umask);
        QCOMPARE(english(first.problems), QStringList());
        QCOMPARE(modeOf(folder), 0700u);
        QCOMPARE(modeOf(path), 0600u);
        QCOMPARE(readFile(path), ToolSettings::initialFile());
        QCOMPARE(first.commands.smsAccessCode, u"8170"_qs);
        QCOMPARE(first.commands.smtpPassword, u"908172"_qs);
        QCOMPARE(first.commands.smtpHost, u"smtp.example.com"_qs);
    }

    // An existing file is only read: a technician's notes and the keys left out stay as they are.
    void anEditedFileIsReadAndNeverRewritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pendrak.ini"_qs);
        QVERIFY(writeFile(path, kEdited));
        QVERIFY(setMode(path, 0600));
        QVERIFY(writeFile(path + u".lock"_qs, "12345\nhost\n")); // an earlier version's stale lock
        QVERIFY(setMode(path + u".lock"_qs, 0));
        QElapsedTimer clock;
        clock.start();
        const ToolSettings settings = ToolSettings::load(path);
        QVERIFY2(clock.elapsed() < 2000, "the start waited");
        QCOMPARE(english(settings.problems), QStringList());
        QCOMPARE(settings.commands.smsAccessCode, u"1234"_qs);
        QCOMPARE(settings.commands.smtpPassword, u"908172"_qs);
        QCOMPARE(readFile(path), kEdited);
        QCOMPARE(modeOf(path), 0600u);
    }

    // Who else may read or change the file is said in the warning box; a file readable or writable
    // by others is made owner-only and its values are used.
    void filesOthersCouldReachAreSaid_data()
    {
        QTest::addColumn<mode_t>("fileMode");
        QTest::addColumn<mode_t>("folderMode");
        QTest::addColumn<QString>("said");

        QTest::newRow("file readable by all") << mode_t(0644) << mode_t(0700) << u"was readable by other users"_qs;
        QTest::newRow("file writable by its group") << mode_t(0660) << mode_t(0700) << u"could be changed"_qs;
        QTest::newRow("folder writable by all") << mode_t(0600) << mode_t(0777) << u"may be written by other users"_qs;
    }

    void filesOthersCouldReachAreSaid()
    {
        QFETCH(mode_t, fileMode);
        QFETCH(mode_t, folderMode);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"pendrak"_qs);
        const QString path = folder + u"/pendrak.ini"_qs;
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(path, kEdited));
        QVERIFY(setMode(path, fileMode) && setMode(folder, folderMode));

        const ToolSettings settings = ToolSettings::load(path);
        QCOMPARE(settings.commands.smsAccessCode, u"1234"_qs);
        QCOMPARE(english(settings.problems).size(), 1);
        QVERIFY2(english(settings.problems)[0].contains(said), qPrintable(english(settings.problems)[0]));
        QCOMPARE(modeOf(path), 0600u);
        QCOMPARE(readFile(path), kEdited);
        QCOMPARE(ToolSettings::load(path).problems.size(), folderMode == 0700 ? 0 : 1); // said once for the file
    }

    // A link in place of the file or of its folder is never followed: nothing is read or written
    // through it, the file it names keeps its content and mode, and the shipped values are used.
    void linksAreNeverFollowed_data()
    {
        QTest::addColumn<bool>("folderIsLink");
        QTest::newRow("the file is a link") << false;
        QTest::newRow("the folder is a link") << true;
    }

    void linksAreNeverFollowed()
    {
        QFETCH(bool, folderIsLink);
        QTemporaryDir dir;
        const QString elsewhere = dir.filePath(u"elsewhere"_qs);
        QVERIFY(QDir().mkdir(elsewhere));
        const QString notes = elsewhere + u"/pendrak.ini"_qs;
        const QByteArray noteBytes = "shopping list\nmilk\n[commands]\nsmsAccessCode=1234\n";
        QVERIFY(writeFile(notes, noteBytes));
        QVERIFY(setMode(notes, 0644));
        const QString folder = dir.filePath(u"pendrak"_qs);
        if (folderIsLink) {
            QVERIFY(QFile::link(elsewhere, folder));
        } else {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(QFile::link(notes, folder + u"/pendrak.ini"_qs));
        }

        const ToolSettings settings = ToolSettings::load(folder + u"/pendrak.ini"_qs);
        QCOMPARE(settings.commands.smsAccessCode, u"8170"_qs);
        QCOMPARE(english(settings.problems).size(), 1);
        QVERIFY2(english(settings.problems)[0].contains(u"symbolic link"_qs)
                     && english(settings.problems)[0].contains(u"shipped"_qs),
                 qPrintable(english(settings.problems)[0]));
        QCOMPARE(readFile(notes), noteBytes);
        QCOMPARE(modeOf(notes), 0644u);
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{u"pendrak.ini"_qs});
    }

    // A file that cannot be read or trusted is named with the reason, and only then are the
    // shipped values used; the file stays as it was.
    void unusableFilesAreSaid_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("needsOtherUsers");
        QTest::addColumn<QString>("said");

        QTest::newRow("unreadable") << u"mode 000"_qs << false << u"Permission denied"_qs;
        QTest::newRow("owned by another user") << u"stranger"_qs << true << u"belongs to another user"_qs;
        QTest::newRow("5 MB") << u"large"_qs << false << u"larger than 64 KiB"_qs;
        QTest::newRow("a folder in its place") << u"folder"_qs << false << u"not a regular file"_qs;
        QTest::newRow("home is a file") << u"home is a file"_qs << false << u"cannot be"_qs;
        QTest::newRow("no home") << u"no home"_qs << false << u"no home folder"_qs;
    }

    void unusableFilesAreSaid()
    {
        QFETCH(QString, setup);
        const QByteArray home = qgetenv("HOME"), configHome = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_CONFIG_HOME", configHome);
        });
        if (setup == u"no home") {
            qputenv("HOME", "");
            qunsetenv("XDG_CONFIG_HOME");
        }
        QFETCH(bool, needsOtherUsers);
        QFETCH(QString, said);
        if (needsOtherUsers && !canBecomeOtherUsers())
            QSKIP("needs root to play two users");
        QTemporaryDir dir;
        QVERIFY(setMode(dir.path(), 0755));
        QString folder = dir.filePath(u"pendrak"_qs);
        QVERIFY(QDir().mkdir(folder));
        QString path = folder + u"/pendrak.ini"_qs;
        QByteArray bytes = kEdited;
        if (setup == u"large")
            bytes += QByteArray(5 * 1024 * 1024, ';');
        if (setup == u"folder")
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(writeFile(path, bytes));
        QVERIFY(setMode(path, setup == u"mode 000" ? 0 : setup == u"stranger" ? 0644 : 0600));
        if (canBecomeOtherUsers())
            QVERIFY(setOwner(folder, kSaver) && setOwner(path, setup == u"stranger" ? kStranger : kSaver));
        if (setup == u"home is a file")
            path = path + u"/pendrak/pendrak.ini"_qs;
        if (setup == u"no home")
            path = ToolSettings::defaultPath();

        QElapsedTimer clock;
        clock.start();
        const QStringList start = startAs(kSaver, path);
        QVERIFY2(clock.elapsed() < 2000, "the start waited");
        QCOMPARE(start.size(), 2);
        QCOMPARE(start[0], u"8170"_qs);
        QVERIFY2(start[1].contains(said) && start[1].contains(u"shipped values are used"_qs), qPrintable(start[1]));
        QVERIFY2(start[1].contains(setup == u"home is a file" ? folder : path), qPrintable(start[1]));
        if (setup != u"folder" && setup != u"home is a file" && setup != u"no home")
            QCOMPARE(readFile(folder + u"/pendrak.ini"_qs), bytes);
    }

    // A value the program keeps (the last folder) goes into the file without touching the rest.
    void aKeptValueChangesOnlyItsLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("after");
        const QByteArray head = "; notes\n[commands]\nsmsAccessCode=1234\n";
        QTest::newRow("no such group yet") << head << head + "\n[files]\nlastFolder=/srv/sites\n";
        QTest::newRow("its line replaced")
            << QByteArray("[files]\nlastFolder=/old\n# mine\n[info]\nmakerName=X\n")
            << QByteArray("[files]\nlastFolder=/srv/sites\n# mine\n[info]\nmakerName=X\n");
        QTest::newRow("added to its group")
            << QByteArray("[files]\nother=1\n; a note\n[info]\nmakerName=X\n")
            << QByteArray("[files]\nother=1\nlastFolder=/srv/sites\n; a note\n[info]\nmakerName=X\n");
        QTest::newRow("a file without its last line end")
            << QByteArray("[files]\nlastFolder=/old") << QByteArray("[files]\nlastFolder=/srv/sites\n");
    }

    void aKeptValueChangesOnlyItsLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"pendrak"_qs);
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(setMode(folder, 0700));
        const QString path = folder + u"/pendrak.ini"_qs;
        QVERIFY(writeFile(path, file));
        QVERIFY(setMode(path, 0600));
        I18n::Phrase error;
        QVERIFY2(ToolSettings::storeLastFolder(path, u"/srv/sites"_qs, &error), qPrintable(english(error)));
        QCOMPARE(readFile(path), after);
        QCOMPARE(modeOf(path), 0600u);
        QCOMPARE(ToolSettings::load(path).lastFolder, u"/srv/sites"_qs);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"pendrak.ini"_qs});
    }

    // A settings file that is a link is not written through either.
    void aKeptValueIsNeverWrittenThroughALink()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"pendrak"_qs);
        QVERIFY(QDir().mkdir(folder));
        const QString notes = dir.filePath(u"notes.txt"_qs);
        QVERIFY(writeFile(notes, "mine\n"));
        QVERIFY(QFile::link(notes, folder + u"/pendrak.ini"_qs));
        QVERIFY(!ToolSettings::storeLastFolder(folder + u"/pendrak.ini"_qs, u"/srv/sites"_qs, nullptr));
        QCOMPARE(readFile(notes), QByteArray("mine\n"));
        QVERIFY(QFileInfo(folder + u"/pendrak.ini"_qs).isSymLink());
    }

    // Each value is checked before it is used; a broken one gives way to the shipped value and is
    // named once. A value is read as the line holds it, commas included.
    void valuesAreChecked_data()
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

    void valuesAreChecked()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, line);
        QFETCH(QString, used);
        QFETCH(QString, rule);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pendrak.ini"_qs);
        const QStringList parts = key.split(u'/');
        QVERIFY(writeFile(path, "[" + parts[0].toUtf8() + "]\n" + parts[1].toUtf8() + "=" + line + "\n"));
        QVERIFY(setMode(path, 0600));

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
            QCOMPARE(english(settings.problems), QStringList());
        } else {
            QCOMPARE(english(settings.problems).size(), 1);
            QVERIFY2(english(settings.problems)[0].contains(key) && english(settings.problems)[0].contains(path)
                         && english(settings.problems)[0].contains(rule),
                     qPrintable(english(settings.problems)[0]));
        }
    }
};

QTEST_APPLESS_MAIN(TestToolSettings)
#include "test_toolsettings.moc"
