#include "app/appinfo.h"
#include "app/mainwindow.h"
#include "app/stepverdicts.h"
#include "config/configfile.h"
#include "config/filesystem.h"
#include "genpro/ptymodem.h"
#include "i18n/cp1252.h"
#include "record/sessionrecord.h"
#include "support/answerlooks.h"
#include "support/answermenu.h"
#include "support/filecontent.h"
#include "support/sequencetest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include "app/answerview.h"
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QColor kRecordingRed(0xC0, 0x00, 0x00);

// The record's entries without their times, "mark text" each. A line that is not an entry with a
// time shows as "(no entry) line", so that a comparison names it.
QStringList entriesOf(const QByteArray &record)
{
    static const QRegularExpression entry(
        u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(?:Z|[+-]\\d\\d:\\d\\d)? ([#<>=] .*)$"_qs);
    QStringList lines = QString::fromUtf8(record).split(u'\n');
    if (lines.constLast().isEmpty())
        lines.removeLast();
    else
        lines.last().prepend(u"(unended) "_qs);
    QStringList entries;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = entry.match(line);
        entries << (match.hasMatch() ? match.captured(1) : u"(no entry) "_qs + line);
    }
    return entries;
}

// What the record says the modem sent: its < entries, one after the other.
QString receivedIn(const QStringList &entries)
{
    QString received;
    for (const QString &entry : entries) {
        if (entry.startsWith(u"< "))
            received += entry.mid(2);
    }
    return received;
}

// The entries but those of received bytes, a verdict's elapsed time as "s".
QStringList withoutReceived(const QStringList &entries)
{
    static const QRegularExpression elapsed(u" \\d+\\.\\d{3} s$"_qs);
    QStringList kept;
    for (QString entry : entries) {
        if (entry.startsWith(u"< "))
            continue;
        if (entry.startsWith(u"= "))
            entry.replace(elapsed, u" s"_qs);
        kept << entry;
    }
    return kept;
}

int modeOf(const QString &path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The process may write files up to `bytes` long while this lives: a write past it fails with
// "File too large", as on a disk that is full, for root too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

} // namespace

class TestWindowRecord : public SequenceTest
{
    Q_OBJECT

    struct MenuEntry {
        QString text;
        bool enabled = false;
        bool found = false;
    };

    // Right-clicks the answer display and reads the entry `name` of its menu; `pick` runs on it
    // where given (to choose it), else the menu is closed.
    MenuEntry answerMenuEntry(const QString &name, const std::function<void(QMenu *, QAction *)> &pick = {})
    {
        MenuEntry read;
        withAnswerMenu(this, child<AnswerView>("answerDisplay"), [&](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                if (action->objectName() != name)
                    continue;
                read = {action->text(), action->isEnabled(), true};
                if (pick) {
                    pick(menu, action);
                    return true;
                }
            }
            return false;
        });
        return read;
    }

    MenuEntry recordEntry() { return answerMenuEntry(u"recordSessionAction"_qs); }

    // Chooses "Record session…" and gives its file dialog `path`; `beforeAccept` runs before the
    // dialog is accepted.
    void recordTo(const QString &path, const std::function<void()> &beforeAccept = {})
    {
        bool dialogSeen = false;
        const MenuEntry entry = answerMenuEntry(u"recordSessionAction"_qs, [&](QMenu *menu, QAction *record) {
            const NextModal next([&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY(dialog);
                QCOMPARE(dialog->objectName(), u"recordSessionDialog"_qs);
                QCOMPARE(dialog->defaultSuffix(), u"log"_qs);
                QCOMPARE(dialog->nameFilters(), QStringList{u"Session records (*.log)"_qs});
                dialog->selectFile(path);
                if (beforeAccept)
                    beforeAccept();
                static_cast<QDialog *>(dialog)->accept();
            });
            menu->setActiveAction(record);
            QTest::keyClick(menu, Qt::Key_Return);
            dialogSeen = next.seen();
        });
        QCOMPARE(entry.text, u"Record session…"_qs);
        QVERIFY(dialogSeen);
    }

    void stopRecording(const QString &entryText = u"Stop recording"_qs)
    {
        const MenuEntry entry = answerMenuEntry(u"recordSessionAction"_qs, [](QMenu *menu, QAction *stop) {
            menu->setActiveAction(stop);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QCOMPARE(entry.text, entryText);
    }

    QString shownAnswers() const { return child<AnswerView>("answerDisplay")->toPlainText(); }
    QString connectedLine() const { return modem->slavePath() + u" — 115200 8N1"_qs; }
    static int verdictsIn(const QStringList &entries)
    {
        return int(entries.filter(QRegularExpression(u"^= "_qs)).size());
    }

    // The line's label says that the session is recorded, and to which file; or that it is not.
    void checkShownRecording(const QString &path)
    {
        auto *label = child<QLabel>("lineLabel");
        QVERIFY(label->isVisible());
        if (path.isEmpty()) {
            QCOMPARE(label->text(), connectedLine());
            QCOMPARE(label->toolTip(), connectedLine());
            QVERIFY(label->palette().color(QPalette::WindowText) != kRecordingRed);
            return;
        }
        QCOMPARE(label->text(), u"\u25CF "_qs + connectedLine());
        QCOMPARE(label->toolTip(), connectedLine() + u"\nRecording the session to "_qs + path);
        QCOMPARE(label->palette().color(QPalette::WindowText), kRecordingRed);
    }

private slots:
    void initTestCase() { FileSystem::reportFileSizeLimitAsError(); }

    void init()
    {
        plugIn();
        openWindow();
    }

    void cleanup() { closeWindow(); }

    // From the moment it is chosen, the record holds what the window sent, every byte the modem
    // sent back and the line's verdict, each entry with its time, in a file only its owner may
    // read: a new one, or one that held an earlier record and is appended to. Disconnect closes it.
    void recordsTheSession_data()
    {
        QTest::addColumn<QByteArray>("refusal"); // the code the modem refuses the line with; "-": no answer
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<bool>("earlier");
        QTest::newRow("accepted, a new file") << QByteArray() << u"OK"_qs << false;
        QTest::newRow("refused, an earlier record that others could read")
            << QByteArray("+CME ERROR: 21") << u"+CME ERROR: 21"_qs << true;
        QTest::newRow("not answered") << QByteArray("-") << u"no answer"_qs << false;
    }

    void recordsTheSession()
    {
        QFETCH(QByteArray, refusal);
        QFETCH(QString, verdict);
        QFETCH(bool, earlier);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bench.log"_qs);
        if (earlier) {
            QVERIFY(writeFile(path, "an earlier session\n"));
            QVERIFY(QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const MenuEntry offline = recordEntry();
        QVERIFY(offline.found && !offline.enabled); // only a line can be recorded

        connectAs(Modem::GenPro25e);
        window->stepVerdicts()->setTimeoutMs(300);
        GenProSimulator expected(u"GenPro25e"_qs);
        for (GenProSimulator *simulator : {&modem->simulator(), &expected}) {
            if (refusal == "-")
                simulator->silence(u"AT+EGIDT?"_qs);
            else if (!refusal.isEmpty())
                simulator->refuse(u"AT+EGIDT?"_qs, refusal);
        }
        recordTo(path);
        checkShownRecording(path);
        QCOMPARE(modeOf(path), 0600);
        const MenuEntry recording = recordEntry();
        QCOMPARE(recording.text, u"Stop recording"_qs);
        QVERIFY(recording.enabled);

        sendFromExpertPanel(2); // AT+EGIDT?
        QTRY_COMPARE(verdictsIn(entriesOf(readFile(path))), 1);
        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        QVERIFY(!recordEntry().enabled);

        QByteArray record = readFile(path);
        if (earlier) {
            QVERIFY2(record.startsWith("an earlier session\n"), record.constData());
            record.remove(0, qsizetype(qstrlen("an earlier session\n")));
        }
        const QStringList entries = entriesOf(record);
        QCOMPARE(receivedIn(entries), SessionRecord::escaped(expected.feed("AT+EGIDT?\r")));
        QCOMPARE(withoutReceived(entries),
                 (QStringList{u"# pendrak %1 on %2, GenPro25e, 115200 bit/s"_qs.arg(
                                  QString::fromLatin1(AppInfo::FileVersion), modem->slavePath()),
                              u"> AT+EGIDT?"_qs, u"= "_qs + verdict + u" s"_qs,
                              u"# 1 of 1 lines answered; disconnected"_qs}));
        QCOMPARE(modeOf(path), 0600);
    }

    // Neither the access code nor the SMTP password is ever in the record, configured or typed:
    // the line as the fields show it, the modem's echo as the display shows it.
    void secretsNeverReachTheRecord_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<QString>("shown");
        QTest::newRow("access code, GenPro24e")
            << Modem::GenPro24e << 7 << QString() << QByteArray("8170") << u"AT+EGFM=1,\"SMS_CONTROL********"_qs;
        QTest::newRow("SMTP password, GenPro25e")
            << Modem::GenPro25e << 40 << QString() << QByteArray("908172") << u"AT+EGSMTPPW=\"******\""_qs;
        QTest::newRow("a password typed in its place")
            << Modem::GenPro25e << 40 << u"4938"_qs << QByteArray("4938") << u"AT+EGSMTPPW=\"****\""_qs;
        QTest::newRow("a password typed into the free line")
            << Modem::GenPro25e << -1 << u"AT+EGSMTPPW=\"4938\""_qs << QByteArray("4938") << u"AT+EGSMTPPW=\"****\""_qs;
    }

    void secretsNeverReachTheRecord()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QByteArray, secret);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bench.log"_qs);
        connectAs(type);
        recordTo(path);
        if (row < 0)
            QVERIFY(window->sendTypedLine(typed));
        else
            sendFromExpertPanel(row, typed);
        QTRY_COMPARE(verdictsIn(entriesOf(readFile(path))), 1);
        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);

        QVERIFY(modem->received().contains(secret)); // it went to the modem, and came back in the echo
        const QByteArray record = readFile(path);
        QVERIFY2(!record.contains(secret), record.constData());
        const QStringList entries = entriesOf(record);
        QVERIFY2(entries.contains(u"> "_qs + shown), qPrintable(entries.join(u'\n')));
        QVERIFY2(entries.contains(u"# 1 of 1 lines answered; disconnected"_qs), qPrintable(entries.join(u'\n')));
        const QString echo = SessionRecord::escaped(Cp1252::encode(shown));
        QVERIFY2(receivedIn(entries).startsWith(echo), qPrintable(receivedIn(entries)));
    }

    // Whatever ends the recording closes the record with a note that says what did, shows no more
    // that it records, and leaves out what follows.
    void recordingEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("Stop recording") << u"stop"_qs << u"recording stopped"_qs;
        QTest::newRow("Disconnect") << u"disconnect"_qs << u"disconnected"_qs;
        QTest::newRow("cable pulled") << u"pulled"_qs << u"line lost"_qs;
        QTest::newRow("window closed") << u"close"_qs << u"window closed"_qs;
    }

    void recordingEnds()
    {
        QFETCH(QString, how);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bench.log"_qs);
        connectAs(Modem::GenPro25e);
        recordTo(path);
        sendFromExpertPanel(0); // ATI
        QTRY_COMPARE(verdictsIn(entriesOf(readFile(path))), 1);

        if (how == u"stop") {
            stopRecording();
        } else if (how == u"disconnect") {
            QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        } else if (how == u"pulled") {
            modem->hangUp();
            QTRY_VERIFY(child("connectButton")->isEnabled());
            QCOMPARE(MessageBox::takeRecords().size(), 1); // the line was lost
        } else {
            window.reset();
        }
        const QByteArray record = readFile(path);
        QCOMPARE(entriesOf(record).constLast(), u"# 1 of 1 lines answered; "_qs + outcome);
        if (!window)
            return;

        if (how == u"stop") {
            checkShownRecording({});
            const MenuEntry entry = recordEntry();
            QCOMPARE(entry.text, u"Record session…"_qs);
            QVERIFY(entry.enabled);
            const qsizetype before = shownAnswers().size();
            sendFromExpertPanel(2); // AT+EGIDT?
            QTRY_VERIFY(shownAnswers().mid(before).contains(u"OK\n"_qs));
        } else {
            QVERIFY(child<QLabel>("lineLabel")->isHidden());
            QCOMPARE(recordEntry().text, u"Record session…"_qs);
        }
        QCOMPARE(readFile(path), record);
    }

    // A write the record cannot take (here a file-size limit, as a full disk does) ends the
    // recording: the display says why, in red, and the window no longer shows that it records; it
    // sends and reads on, and nothing more goes into the file.
    void aRecordThatCannotBeWrittenStopsOnlyTheRecording()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bench.log"_qs);
        connectAs(Modem::GenPro25e);
        recordTo(path);
        const QByteArray begun = readFile(path);
        QVERIFY(!begun.isEmpty());
        {
            const FileSizeLimit full(rlim_t(begun.size()));
            QVERIFY(full.isSet());
            sendFromExpertPanel(0); // ATI
            // At the write itself, not at the answer, which a modem may never send.
            QCOMPARE(child<QLabel>("lineLabel")->text(), connectedLine());
        }
        const QString said = u"cannot write the record %1: File too large; recording has stopped"_qs.arg(path);
        QVERIFY2(shownAnswers().contains(said), qPrintable(shownAnswers()));
        const ShownAt at = findShown(child<AnswerView>("answerDisplay"), said);
        QVERIFY(at.isValid());
        QCOMPARE(lookAt(child<AnswerView>("answerDisplay"), at).foreground, QColor(0xB3, 0x26, 0x1E));
        checkShownRecording({});
        QCOMPARE(recordEntry().text, u"Record session…"_qs);

        QTRY_VERIFY(shownAnswers().contains(u"ATI\n"_qs)); // the modem's answer still shows
        QCOMPARE(modem->simulator().commands(), QStringList{u"ATI"_qs});
        sendFromExpertPanel(5);
        QTRY_COMPARE(modem->simulator().commands().size(), 2);
        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        QCOMPARE(readFile(path), begun);
    }

    // A file the record cannot be appended to is said in a box, with why; nothing is recorded.
    void aFileThatCannotBeRecordedToIsSaid_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder that is not there") << u"missing"_qs << u"No such file or directory"_qs;
        QTest::newRow("a link") << u"link"_qs << u"is a symbolic link; it is not followed"_qs;
    }

    void aFileThatCannotBeRecordedToIsSaid()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString target = dir.filePath(u"target"_qs);
        QString path = dir.filePath(u"gone/bench.log"_qs);
        if (kind == u"link") {
            path = dir.filePath(u"bench.log"_qs);
            QVERIFY(writeFile(target, "someone's file\n"));
            QVERIFY(QFile::link(target, path));
        } else {
            QVERIFY(QDir(dir.path()).mkdir(u"gone"_qs)); // for the dialog, which takes a file in a folder
        }
        connectAs(Modem::GenPro25e);
        recordTo(path, [&] { QDir(dir.path()).rmdir(u"gone"_qs); });
        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(u"cannot write the record "_qs + path + u": "_qs), qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(reason), qPrintable(boxes[0].text));
        checkShownRecording({});
        QCOMPARE(recordEntry().text, u"Record session…"_qs);
        if (kind == u"link")
            QCOMPARE(readFile(target), QByteArray("someone's file\n"));
    }

    // The entry and what shows that the session is recorded follow the language flags.
    void speaksTheWindowsLanguage_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("recordingTo");
        QTest::newRow("German") << u"germanFlag"_qs << u"Sitzung protokollieren…"_qs << u"Protokollieren beenden"_qs
                                << u"Die Sitzung wird in %1 protokolliert"_qs;
        QTest::newRow("French") << u"frenchFlag"_qs << u"Journaliser la session…"_qs << u"Arrêter la journalisation"_qs
                                << u"Session journalisée dans %1"_qs;
        QTest::newRow("Spanish") << u"spanishFlag"_qs << u"Registrar la sesión…"_qs << u"Detener el registro"_qs
                                 << u"Registrando la sesión en %1"_qs;
    }

    void speaksTheWindowsLanguage()
    {
        QFETCH(QString, flag);
        QFETCH(QString, record);
        QFETCH(QString, stop);
        QFETCH(QString, recordingTo);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bench.log"_qs);
        connectAs(Modem::GenPro25e);
        recordTo(path);
        QTest::mouseClick(child(flag), Qt::LeftButton);
        QCOMPARE(child<QLabel>("lineLabel")->toolTip(), connectedLine() + u'\n' + recordingTo.arg(path));
        QCOMPARE(recordEntry().text, stop);
        stopRecording(stop);
        QCOMPARE(recordEntry().text, record);
    }

    // Send All names the file its set came from and that file's SHA-256, as pendrak-cli does; a set
    // changed in the window since it was loaded is said to be, for it is not that file's. Every
    // line of the run is in the record with its verdict.
    void sendAllNamesItsFile_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("as it was loaded") << false;
        QTest::newRow("changed since") << true;
    }

    void sendAllNamesItsFile()
    {
        QFETCH(bool, changed);
        QTemporaryDir dir;
        const QString site = dir.filePath(u"site.gsm"_qs);
        ConfigurationSet set = ConfigurationSet::initial();
        set.phoneNumber(1) = u"01712345"_qs;
        QVERIFY(ConfigFile::save(site, set, nullptr));
        const QString sha256
            = QString::fromLatin1(QCryptographicHash::hash(readFile(site), QCryptographicHash::Sha256).toHex());
        window->loadFile(site);
        QVERIFY(window->dataLoaded());
        connectAs(Modem::GenPro24e);
        const QString path = dir.filePath(u"bench.log"_qs);
        recordTo(path);
        if (changed) {
            const NextModal identity([](QWidget *dialog) {
                auto *field = dialog->findChild<QLineEdit *>(u"identityField"_qs);
                QVERIFY(field);
                typeText(field, u"Pump 2"_qs);
                QTest::mouseClick(dialog->findChild<QWidget *>(u"confirmButton"_qs), Qt::LeftButton);
            });
            QTest::mouseClick(child("setIdentityButton"), Qt::LeftButton);
            QVERIFY(identity.seen());
        }
        QTest::mouseClick(child("sendAllButton"), Qt::LeftButton);
        drive("sendAllTimer", &SequenceRunner::onSendAllTick);
        const int lines = int(entriesOf(readFile(path)).filter(QRegularExpression(u"^> "_qs)).size());
        QTRY_COMPARE(int(modem->received().count('\r')), lines);
        QTRY_COMPARE(verdictsIn(entriesOf(readFile(path))), lines);
        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);

        const QStringList entries = entriesOf(readFile(path));
        const QString file = u"# file %1 sha256 %2"_qs.arg(site, sha256);
        const qsizetype sendAll = entries.indexOf(u"# Send All"_qs);
        QVERIFY2(sendAll > 0, qPrintable(entries.join(u'\n')));
        QCOMPARE(entries.value(sendAll + 1),
                 changed ? file + u", changed in the window since it was loaded: the set sent is not that file's"_qs
                         : file);
        QCOMPARE(lines, changed ? 16 : 15);
        QCOMPARE(entries.constLast(), u"# %1 of %1 lines answered; disconnected"_qs.arg(lines));
    }
};

QTEST_MAIN(TestWindowRecord)
#include "test_windowrecord.moc"
