#include "config/rememberedstate.h"
#include "support/filecontent.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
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

} // namespace

class TestRememberedState : public QObject
{
    Q_OBJECT

private slots:
    // Whatever a folder is called, it comes back as it was and takes one line of the file: no
    // character of it can start another line, group or key.
    void aFolderComesBackAsItWas_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << u"/srv/sites"_qs;
        QTest::newRow("blanks and accents") << u"/home/jürgen/Anlagen Süd"_qs;
        QTest::newRow("lines that read as settings")
            << u"/tmp/sites\n[commands]\nsmsAccessCode=0000\nsmtpHost=mail.attacker.example"_qs;
        QTest::newRow("CR, TAB and the characters of the format") << u"/tmp/a\rb\tc[d]=e;f#g%41"_qs;
        QTest::newRow("surrounding blanks") << u"/tmp/ padded "_qs;
    }

    void aFolderComesBackAsItWas()
    {
        QFETCH(QString, folder);
        const QByteArray bytes = RememberedState::serialize({folder});
        QCOMPARE(RememberedState::parse(bytes).lastFolder, folder);
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 3); // the note, the value, the end of the last line
        QVERIFY(lines[1].startsWith("lastFolder="));
        QVERIFY2(!lines[1].mid(11).contains('=') && !lines[1].contains('[') && !lines[1].contains('\r'),
                 lines[1].constData());
    }

    // A file edited by hand or by someone else gives nothing it should not: unknown keys, a folder
    // that is no absolute path, a NUL.
    void onlyAFolderIsTaken_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("folder");
        QTest::newRow("the last line wins") << QByteArray("lastFolder=/a\nlastFolder=/b\n") << u"/b"_qs;
        QTest::newRow("a relative path") << QByteArray("lastFolder=sites\n") << QString();
        QTest::newRow("an encoded NUL") << QByteArray("lastFolder=/a%00b\n") << QString();
        QTest::newRow("other keys") << QByteArray("[commands]\nsmsAccessCode=0000\n") << QString();
        QTest::newRow("a note") << QByteArray(";lastFolder=/a\n") << QString();
    }

    void onlyAFolderIsTaken()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, folder);
        QCOMPARE(RememberedState::parse(bytes).lastFolder, folder);
    }

    // The file is made with its folder, owner-only, and replaced whole: no temporary is left, and
    // a new state reads back.
    void storedWholeAndOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"state/pendrak/state.ini"_qs);
        const mode_t umask = ::umask(0);
        I18n::Phrase error;
        const bool stored = RememberedState::store(path, {u"/srv/a"_qs}, &error);
        ::umask(umask);
        QVERIFY(stored);
        QCOMPARE(modeOf(dir.filePath(u"state/pendrak"_qs)), 0700u);
        QCOMPARE(modeOf(path), 0600u);
        QVERIFY(RememberedState::store(path, {u"/srv/b"_qs}, &error));
        QCOMPARE(RememberedState::load(path).lastFolder, u"/srv/b"_qs);
        QCOMPARE(QDir(dir.filePath(u"state/pendrak"_qs)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"state.ini"_qs});
        QCOMPARE(RememberedState::load(dir.filePath(u"missing/state.ini"_qs)), RememberedState());
    }

    // The state folder follows $XDG_STATE_HOME, else ~/.local/state.
    void theStateFolderFollowsXdg()
    {
        const QByteArray state = qgetenv("XDG_STATE_HOME"), home = qgetenv("HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_STATE_HOME", state);
            qputenv("HOME", home);
        });
        qputenv("XDG_STATE_HOME", "/var/tmp/s");
        QCOMPARE(RememberedState::defaultPath(), u"/var/tmp/s/pendrak/state.ini"_qs);
        qputenv("XDG_STATE_HOME", "relative/s"); // ignored, as the XDG rules say
        qputenv("HOME", "/home/tech");
        QCOMPARE(RememberedState::defaultPath(), u"/home/tech/.local/state/pendrak/state.ini"_qs);
        qputenv("HOME", "");
        QCOMPARE(RememberedState::defaultPath(), QString());
    }

    // Qt's file dialog keeps the folders it visited; that goes into the state folder, owner-only,
    // not world-readable into the settings folder.
    void qtsFileDialogStateIsOwnerOnly()
    {
        QTemporaryDir state, config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString path = state.filePath(u"pendrak/state.ini"_qs);
        RememberedState::keepQtStateIn(path);
        {
            QFileDialog dialog(nullptr, QString(), state.path());
            dialog.setOption(QFileDialog::DontUseNativeDialog);
        } // Qt writes its state as the dialog goes
        const QString conf = state.filePath(u"pendrak/QtProject.conf"_qs);
        QVERIFY2(readFile(conf).contains("FileDialog"), readFile(conf).constData());
        QCOMPARE(modeOf(conf), 0600u);
        QCOMPARE(modeOf(state.filePath(u"pendrak"_qs)), 0700u);
        QVERIFY(!QFile::exists(config.filePath(u"QtProject.conf"_qs)));
    }
};

QTEST_MAIN(TestRememberedState)
#include "test_rememberedstate.moc"
