#include "config/toolsettings.h"
#include "modem/commandtable.h"
#include "modem/modemtypes.h"
#include "support/asuser.h"
#include "support/english.h"
#include "support/filecontent.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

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

// The access code a start would send: what row 7 of the GenPro24e carries, or "withheld".
QString accessCodeSent(const ToolSettings &settings)
{
    const Modem::CommandTable table(settings.commands);
    if (table.withheldSetting(Modem::SmsControlModeRow, Modem::GenPro24e))
        return u"withheld"_qs;
    return table.cell(Modem::SmsControlModeRow, Modem::GenPro24e).appendix.section(u'"', 2, 2);
}

// What a start as `uid` reads from `path`: the access code it would send, then each problem.
QStringList startAs(uid_t uid, const QString &path)
{
    const QByteArray out = runAs(uid, [&path] {
        const ToolSettings settings = ToolSettings::load(path);
        return (QStringList{accessCodeSent(settings)} + english(settings.problems)).join(u'\n').toUtf8();
    });
    return QString::fromUtf8(out).split(u'\n');
}

// Whether every row that carries a setting is left out, and none carries a value.
bool allSettingRowsWithheld(const ToolSettings &settings)
{
    const Modem::CommandTable table(settings.commands);
    const std::pair<int, Modem::ModemType> rows[] = {{Modem::SmsControlModeRow, Modem::GenPro24e},
                                        {36, Modem::GenPro25e},
                                        {37, Modem::GenPro25e},
                                        {39, Modem::GenPro25e},
                                        {40, Modem::GenPro25e}};
    return std::all_of(std::begin(rows), std::end(rows), [&table](const std::pair<int, Modem::ModemType> &row) {
        const Modem::CommandCell &cell = table.cell(row.first, row.second);
        return table.withheldSetting(row.first, row.second) && !cell.joined().contains(u"8170"_qs)
               && !cell.joined().contains(u"908172"_qs) && !cell.joined().contains(u"example.com"_qs);
    });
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

    // A link in place of the file or of its folder is read through where the user made it (their
    // own link, in a folder nobody else may write, to something of their own), as a dotfile manager
    // leaves it; it is never written or changed through: the file it names keeps its content and
    // mode. Any other link is refused, and the settings it may hold are withheld.
    void linksAreReadThroughOnlyWhereTheUserMadeThem_data()
    {
        QTest::addColumn<QString>("link");  // "file" or "folder": what the link stands in for
        QTest::addColumn<QString>("setup"); // what else is true of it
        QTest::addColumn<QString>("code");  // the access code sent, or "withheld"
        QTest::addColumn<QString>("said");  // in the one problem said, or empty for none

        QTest::newRow("own file link") << u"file"_qs << u""_qs << u"1234"_qs << u""_qs;
        QTest::newRow("own folder link") << u"folder"_qs << u""_qs << u"1234"_qs << u""_qs;
        QTest::newRow("own file link, its file readable by all")
            << u"file"_qs << u"target 0644"_qs << u"1234"_qs << u"reached through a link"_qs;
        QTest::newRow("file link in a folder others may write")
            << u"file"_qs << u"folder 0777"_qs << u"withheld"_qs << u"symbolic link"_qs;
        QTest::newRow("folder link in a folder others may write")
            << u"folder"_qs << u"parent 0777"_qs << u"withheld"_qs << u"symbolic link"_qs;
        QTest::newRow("file link of another user")
            << u"file"_qs << u"link of another user"_qs << u"withheld"_qs << u"symbolic link"_qs;
        QTest::newRow("own file link to another user's file")
            << u"file"_qs << u"target of another user"_qs << u"withheld"_qs << u"cannot be read"_qs;
        QTest::newRow("own folder link to another user's folder")
            << u"folder"_qs << u"target of another user"_qs << u"withheld"_qs << u"symbolic link"_qs;
        QTest::newRow("own file link to a pipe") << u"file"_qs << u"pipe"_qs << u"withheld"_qs << u"not a regular"_qs;
    }

    void linksAreReadThroughOnlyWhereTheUserMadeThem()
    {
        QFETCH(QString, link);
        QFETCH(QString, setup);
        QFETCH(QString, code);
        QFETCH(QString, said);
        const bool otherUser = setup.contains(u"another user"_qs);
        if (otherUser && !canBecomeOtherUsers())
            QSKIP("needs root to play two users");
        QTemporaryDir dir;
        QVERIFY(setMode(dir.path(), setup == u"parent 0777" ? 0777 : 0755));
        const QString dotfiles = dir.filePath(u"dotfiles"_qs);
        QVERIFY(QDir().mkdir(dotfiles));
        const QString target = dotfiles + u"/pendrak.ini"_qs;
        if (setup == u"pipe")
            QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
        else
            QVERIFY(writeFile(target, kEdited));
        const mode_t targetMode = setup == u"target 0644" ? 0644 : 0600;
        QVERIFY(setMode(target, targetMode));
        const QString folder = dir.filePath(u"pendrak"_qs);
        if (link == u"folder") {
            QVERIFY(QFile::link(dotfiles, folder));
        } else {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(setMode(folder, setup == u"folder 0777" ? 0777 : 0700));
            QVERIFY(QFile::link(target, folder + u"/pendrak.ini"_qs));
        }
        // Everything is the saver's, but for what the row gives to another user.
        if (canBecomeOtherUsers()) {
            for (const QString &path : {dir.path(), dotfiles, target, folder, folder + u"/pendrak.ini"_qs})
                QVERIFY(setOwner(path, kSaver));
            if (setup == u"link of another user")
                QVERIFY(setOwner(folder + u"/pendrak.ini"_qs, kStranger));
            if (setup == u"target of another user")
                QVERIFY(setOwner(link == u"folder" ? dotfiles : target, kStranger));
        }

        const QStringList start = startAs(kSaver, folder + u"/pendrak.ini"_qs);
        QCOMPARE(start.value(0), code);
        if (said.isEmpty()) {
            QCOMPARE(start.size(), 1);
        } else {
            const QString problems = start.mid(1).join(u'|');
            QVERIFY2(problems.contains(said), qPrintable(problems));
            QCOMPARE(problems.contains(u"not sent until it can be used"_qs), code == u"withheld");
        }
        if (setup != u"pipe") {
            QCOMPARE(readFile(target), kEdited);
            QCOMPARE(modeOf(target), targetMode);
        }
        QVERIFY(QFileInfo(link == u"folder" ? folder : folder + u"/pendrak.ini"_qs).isSymLink());
        QCOMPARE(QDir(dotfiles).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"pendrak.ini"_qs});
    }

    // A settings file that is there but cannot be read or trusted is named with the reason, and the
    // values it may hold are withheld, never replaced on the wire by the shipped ones; where no file
    // can be there at all, the shipped values stand. The file stays as it was.
    void unusableFilesAreSaid_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("needsOtherUsers");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("withheld");

        QTest::newRow("unreadable") << u"mode 000"_qs << false << u"Permission denied"_qs << true;
        QTest::newRow("owned by another user") << u"stranger"_qs << true << u"belongs to another user"_qs << true;
        QTest::newRow("5 MB") << u"large"_qs << false << u"larger than 64 KiB"_qs << true;
        QTest::newRow("a folder in its place") << u"folder"_qs << false << u"not a regular file"_qs << true;
        QTest::newRow("empty") << u"empty"_qs << false << u"holds no setting at all"_qs << true;
        QTest::newRow("notes but no setting") << u"notes"_qs << false << u"holds no setting at all"_qs << true;
        QTest::newRow("home is a file") << u"home is a file"_qs << false << u"cannot be"_qs << false;
        QTest::newRow("a file in the folder's place") << u"folder is a file"_qs << false << u"cannot be"_qs << false;
        QTest::newRow("no home") << u"no home"_qs << false << u"no home folder"_qs << false;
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
        QFETCH(bool, withheld);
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
        if (setup == u"empty")
            bytes.clear();
        if (setup == u"notes")
            bytes = "; nothing set yet\n[commands]\n";
        if (setup == u"folder")
            QVERIFY(QDir().mkdir(path));
        else if (setup == u"folder is a file")
            QVERIFY(QDir().rmdir(folder) && writeFile(folder, bytes));
        else
            QVERIFY(writeFile(path, bytes));
        QVERIFY(setMode(setup == u"folder is a file" ? folder : path, setup == u"mode 000"   ? 0
                                                                      : setup == u"stranger" ? 0644
                                                                                             : 0600));
        if (canBecomeOtherUsers())
            QVERIFY(setOwner(folder, kSaver)
                    && (setup == u"folder is a file" || setOwner(path, setup == u"stranger" ? kStranger : kSaver)));
        if (setup == u"home is a file")
            path = path + u"/pendrak/pendrak.ini"_qs;
        if (setup == u"no home")
            path = ToolSettings::defaultPath();

        QElapsedTimer clock;
        clock.start();
        const QStringList start = startAs(kSaver, path);
        QVERIFY2(clock.elapsed() < 2000, "the start waited");
        QCOMPARE(start.size(), 2);
        QCOMPARE(start[0], withheld ? u"withheld"_qs : u"8170"_qs);
        QVERIFY2(start[1].contains(said), qPrintable(start[1]));
        QVERIFY2(start[1].contains(withheld ? u"not sent until it can be used"_qs : u"shipped values are used"_qs),
                 qPrintable(start[1]));
        const bool aboutFolder = setup == u"home is a file" || setup == u"folder is a file";
        QVERIFY2(start[1].contains(aboutFolder ? folder : path), qPrintable(start[1]));
        if (setup == u"folder is a file")
            QCOMPARE(readFile(folder), bytes);
        else if (setup != u"folder" && !aboutFolder && setup != u"no home") {
            QVERIFY(setMode(folder + u"/pendrak.ini"_qs, 0600));
            QCOMPARE(readFile(folder + u"/pendrak.ini"_qs), bytes);
        }
    }

    // Where the settings are withheld, every row that carries one is, and no shipped value stands
    // in any of them; the info texts, which reach no modem, are the shipped ones.
    void withheldSettingsReachNoRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pendrak.ini"_qs);
        QVERIFY(writeFile(path, ""));
        QVERIFY(setMode(path, 0600));
        const ToolSettings settings = ToolSettings::load(path);
        QVERIFY(allSettingRowsWithheld(settings));
        QCOMPARE(settings.makerName, ToolSettings().makerName);
        const QString note = english(settings.notSent(Modem::Setting::SmsAccessCode, u"AT+EGFM=1,\"SMS_CONTROL"_qs));
        QVERIFY2(note.contains(u"AT+EGFM=1,\"SMS_CONTROL"_qs) && note.contains(u"commands/smsAccessCode"_qs)
                     && note.contains(path) && note.contains(u"never sent in its place"_qs),
                 qPrintable(note));
        // The other rows are whole.
        const Modem::CommandTable table(settings.commands);
        QVERIFY(!table.withheldSetting(Modem::IdentityRow, Modem::GenPro24e));
        QCOMPARE(table.cell(Modem::IdentityRow, Modem::GenPro24e).joined(), u"AT+EGIDT=\"TARSEL\""_qs);
    }

    // A first start killed at any moment leaves no settings file or the whole one, never an empty
    // or cut one that later starts would take as set; and nothing of a temporary once the next start
    // has run.
    void aKilledFirstStartLeavesNoFileOrTheWholeOne()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"pendrak"_qs);
        const QString path = folder + u"/pendrak.ini"_qs;
        const auto startInAChild = [&path] {
            const pid_t child = ::fork();
            if (child == 0) {
                ToolSettings::load(path);
                ::_exit(0);
            }
            return child;
        };
        // How long a whole first start takes here, to spread the kills over it.
        QElapsedTimer clock;
        clock.start();
        ::waitpid(startInAChild(), nullptr, 0);
        const qint64 startNs = clock.nsecsElapsed();
        QCOMPARE(readFile(path), ToolSettings::initialFile());
        constexpr int kRounds = 60;
        int whole = 0, none = 0;
        for (int round = 0; round < kRounds; ++round) {
            QDir(folder).removeRecursively();
            const pid_t child = startInAChild();
            const qint64 wait = startNs * round / kRounds;
            const timespec pause{time_t(wait / 1000000000), long(wait % 1000000000)};
            ::nanosleep(&pause, nullptr);
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            if (!QFile::exists(path)) {
                ++none;
                continue;
            }
            QCOMPARE(readFile(path), ToolSettings::initialFile());
            ++whole;
        }
        qInfo("%d kills: %d left no file, %d the whole file", whole + none, none, whole);
        // A temporary left by a kill (where the file system has no unnamed files) goes at the next
        // start once it is a minute old.
        QVERIFY(QDir().mkpath(folder));
        const QString stale = folder + u"/.pendrak.ini.left"_qs, fresh = folder + u"/.pendrak.ini.new"_qs,
                      other = folder + u"/.other.left"_qs;
        for (const QString &file : {stale, fresh, other})
            QVERIFY(writeFile(file, "smsAccessCode=1234\n"));
        const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
        for (const QString &file : {stale, other}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        ToolSettings::load(path);
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(fresh) && QFile::exists(other));
    }

    // Each value is checked before it is used, only for what would change the command line or what
    // the modem's format demands: a broken command value is withheld (its rows not sent), a broken
    // info text gives way to the shipped one; each is named once. A value is read as the line holds
    // it, commas included.
    void valuesAreChecked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("used"); // "withheld" for a command value left out
        QTest::addColumn<QString>("rule"); // empty: the value is used

        const QString access = u"commands/smsAccessCode"_qs, password = u"commands/smtpPassword"_qs,
                      host = u"commands/smtpHost"_qs, author = u"info/authorLine"_qs;
        const QString controlOrQuote = u"may not contain control characters or double quotes"_qs;
        QTest::newRow("access code of four digits") << access << QByteArray("1234") << u"1234"_qs << QString();
        QTest::newRow("access code with a quote and a second command")
            << access << QByteArray("81\"70\nATZ") << u"withheld"_qs << u"must be four digits"_qs;
        QTest::newRow("access code of three digits")
            << access << QByteArray("817") << u"withheld"_qs << u"must be four digits"_qs;
        QTest::newRow("access code with a letter")
            << access << QByteArray("81a0") << u"withheld"_qs << u"must be four digits"_qs;
        QTest::newRow("password of six digits") << password << QByteArray("123456") << u"123456"_qs << QString();
        QTest::newRow("password of seven digits") << password << QByteArray("1234567") << u"1234567"_qs << QString();
        QTest::newRow("a real password") << password << QByteArray("Xy7#pass") << u"Xy7#pass"_qs << QString();
        QTest::newRow("password with a quote") << password << QByteArray("Xy\"7") << u"withheld"_qs << controlOrQuote;
        QTest::newRow("host with a quote") << host << QByteArray("smtp.\"x\".com") << u"withheld"_qs << controlOrQuote;
        QTest::newRow("host with a control character")
            << host << QByteArray("smtp\x01.com") << u"withheld"_qs << controlOrQuote;
        QTest::newRow("host with a comma, read whole")
            << host << QByteArray("a.example.com, b") << u"a.example.com, b"_qs << QString();
        QTest::newRow("author line with commas and accents")
            << author << QByteArray("M\xC3\xBCller, Ing., Bonn") << u"Müller, Ing., Bonn"_qs << QString();
        QTest::newRow("a value quoted by an earlier version")
            << author << QByteArray("\"Pendrak team, engineers\"") << u"Pendrak team, engineers"_qs << QString();
        QTest::newRow("author line with a quote")
            << author << QByteArray("A \"B\"") << u"Pendrak team, engineers"_qs << controlOrQuote;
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

        // What the rows that carry the value hold, as the modem would get it.
        const auto valueOf = [&key](const ToolSettings &s) {
            const Modem::CommandTable table(s.commands);
            const QHash<QString, std::pair<int, Modem::ModemType>> rows = {{u"commands/smsAccessCode"_qs, {7, Modem::GenPro24e}},
                                                              {u"commands/smtpHost"_qs, {36, Modem::GenPro25e}},
                                                              {u"commands/smtpPassword"_qs, {40, Modem::GenPro25e}}};
            if (key == u"info/authorLine")
                return s.authorLine;
            const auto [row, type] = rows.value(key);
            if (table.withheldSetting(row, type))
                return u"withheld"_qs;
            return key == u"commands/smsAccessCode" ? accessCodeSent(s) : table.cell(row, type).userValue;
        };
        const ToolSettings settings = ToolSettings::load(path);
        QCOMPARE(valueOf(settings), used);
        if (rule.isEmpty()) {
            QCOMPARE(english(settings.problems), QStringList());
        } else {
            QCOMPARE(english(settings.problems).size(), 1);
            QVERIFY2(english(settings.problems)[0].contains(key) && english(settings.problems)[0].contains(path)
                         && english(settings.problems)[0].contains(rule)
                         && english(settings.problems)[0].contains(used == u"withheld" ? u"not sent"_qs
                                                                                       : u"shipped value"_qs),
                     qPrintable(english(settings.problems)[0]));
        }
    }
};

QTEST_APPLESS_MAIN(TestToolSettings)
#include "test_toolsettings.moc"
