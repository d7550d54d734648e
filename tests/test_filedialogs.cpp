#include "config/toolsettings.h"
#include "support/answerstest.h"
#include "support/filecontent.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

// The file dialogs: loading and saving a .gsm file, where they start, and saving the answers.
class TestFileDialogs : public AnswersTest
{
    Q_OBJECT

private:
    // Picks "Save answers…" from the answer display's menu; the file dialog that opens is given
    // `path`, then `beforeAccept` runs and the dialog is accepted. Returns the menu's entries and
    // the dialog's filters.
    std::pair<QStringList, QStringList> saveAnswersThroughTheMenu(const QString &path,
                                                                  const std::function<void()> &beforeAccept = {})
    {
        QStringList filters;
        const QStringList entries = pickFromAnswerMenu(u"saveAnswersAction"_qs, [&](QMenu *menu, QAction *save) {
            const NextModal next([&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY(dialog);
                filters = dialog->nameFilters();
                dialog->selectFile(path);
                if (beforeAccept)
                    beforeAccept();
                static_cast<QDialog *>(dialog)->accept();
            });
            menu->setActiveAction(save);
            QTest::keyClick(menu, Qt::Key_Return);
            QVERIFY(next.seen());
        });
        return {entries, filters};
    }

private slots:
    void init()
    {
        plugIn();
        openWindow();
    }

    void cleanup() { closeWindow(); }

    // The file dialogs start in the user's home, then where the last file was loaded or saved,
    // also after a restart: the folder is remembered in a state file of its own, never in the
    // settings, which stay byte for byte as the technician left them whatever the folder is called.
    // A remembered folder that is gone is not where a dialog starts.
    void fileDialogsStartInTheLastFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"sites"_qs;
        QTest::newRow("lines that read as settings")
            << u"sites\n[commands]\nsmsAccessCode=0000\nsmtpHost=mail.attacker.example\n[files]\nlastFolder=elsewhere"_qs;
        QTest::newRow("a CR, a quote and a percent") << u"a\rb \"c\" 100%"_qs;
    }

    void fileDialogsStartInTheLastFolder()
    {
        QFETCH(QString, name);
        QTemporaryDir config, state, sites;
        const QString settingsPath = config.filePath(u"pendrak/pendrak.ini"_qs);
        const QString statePath = state.filePath(u"pendrak/state.ini"_qs);
        QVERIFY(QDir().mkpath(config.filePath(u"pendrak"_qs)));
        const QByteArray configured = "; the site's own\n[commands]\nsmsAccessCode=4711\n";
        QVERIFY(writeFile(settingsPath, configured));
        QVERIFY(QFile::setPermissions(settingsPath, QFile::ReadOwner | QFile::WriteOwner));
        window.reset();
        openWindow(ToolSettings::load(settingsPath), statePath);

        const auto folderOfNextDialog = [&](const char *button) {
            QString folder;
            const NextModal next([&](QWidget *modal) {
                if (auto *dialog = qobject_cast<QFileDialog *>(modal))
                    folder = dialog->directory().absolutePath();
            });
            QTest::mouseClick(child(button), Qt::LeftButton);
            return folder;
        };
        QCOMPARE(folderOfNextDialog("loadButton"), QDir::homePath());
        const QString folder = sites.filePath(name);
        QVERIFY(QDir().mkdir(folder));
        window->saveFile(folder + u"/site.gsm"_qs);
        QCOMPARE(folderOfNextDialog("loadButton"), folder);

        window.reset();
        openWindow(ToolSettings::load(settingsPath), statePath);
        QCOMPARE(folderOfNextDialog("saveButton"), folder);
        QCOMPARE(readFile(settingsPath), configured);
        QCOMPARE(QFileInfo(statePath).permissions()
                     & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        QCOMPARE(readFile(statePath).count('\n'), 2); // a note and one value, whatever the name holds
        // The access code the technician configured is the one sent.
        connectAs(Modem::GenPro24e);
        QVERIFY(window->sendRow(Modem::SmsControlModeRow));
        QTRY_COMPARE(modem->received(), QByteArray("AT+EGFM=1,\"SMS_CONTROL\",\"4711\"\r"));

        QVERIFY(QDir(folder).removeRecursively());
        window.reset();
        openWindow(ToolSettings::load(settingsPath), statePath);
        QCOMPARE(folderOfNextDialog("loadButton"), QDir::homePath());
    }

    void loadAndSaveThroughTheFileDialogs()
    {
        QTemporaryDir dir;
        window->configurationSet().identity = u"Station 9"_qs;
        QStringList filters;
        {
            const NextModal next([&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY(dialog);
                filters = dialog->nameFilters();
                dialog->selectFile(dir.filePath(u"typed-without-suffix"_qs));
                static_cast<QDialog *>(dialog)->accept();
            });
            QTest::mouseClick(child("saveButton"), Qt::LeftButton);
            QVERIFY(next.seen());
        }
        QCOMPARE(filters, QStringList{u"GSM Data (*.gsm)"_qs});
        const QString saved = dir.filePath(u"typed-without-suffix.gsm"_qs);
        QVERIFY(QFile::exists(saved));

        window->configurationSet().identity.clear();
        const NextModal next([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            dialog->selectFile(saved);
            static_cast<QDialog *>(dialog)->accept();
        });
        QTest::mouseClick(child("loadButton"), Qt::LeftButton);
        QVERIFY(next.seen());
        QCOMPARE(window->configurationSet().identity, u"Station 9"_qs);
        QVERIFY(window->dataLoaded());
    }

    // What a modem said is saved for the user alone: a new file and one that others could read
    // both end owner-only, and what they hold is masked as the display is.
    void savedAnswersAreTheOwnersAlone_data()
    {
        QTest::addColumn<int>("oldMode"); // -1: no file yet
        QTest::newRow("a new file") << -1;
        QTest::newRow("over a file all may read") << 0644;
    }

    void savedAnswersAreTheOwnersAlone()
    {
        QFETCH(int, oldMode);
        connectAs(Modem::GenPro25e);
        sendFromExpertPanel(40, u"493817"_qs);
        const QString shown = u"AT+EGSMTPPW=\"******\"\nOK\n"_qs;
        QTRY_COMPARE(answers(), shown);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"session.txt"_qs);
        if (oldMode >= 0) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
            old.close();
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
        }
        std::unique_ptr<NextModal> replace; // the file dialog asks before it names an existing file
        saveAnswersThroughTheMenu(path, [&] {
            if (oldMode >= 0)
                replace = std::make_unique<NextModal>([](QWidget *modal) {
                    auto *box = qobject_cast<QMessageBox *>(modal);
                    QVERIFY(box);
                    box->button(QMessageBox::Yes)->click();
                });
        });
        QVERIFY(!replace || replace->seen());
        struct stat st {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), (connectLine(Modem::GenPro25e) + u'\n' + shown).toUtf8());
        QVERIFY(MessageBox::takeRecords().isEmpty());
    }

    // "Save answers…" under the display's own entries, in the window's language, writes what the
    // display shows as UTF-8: the modem's Windows-1252 letters, a no-break space and all.
    void answersAreSavedFromTheMenu_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("clear"); // the entry above it
        QTest::newRow("English") << u"englishFlag"_qs << u"Save answers…"_qs << u"Text files (*.txt)"_qs << u"Clear"_qs;
        QTest::newRow("German") << u"germanFlag"_qs << u"Antworten speichern…"_qs << u"Textdateien (*.txt)"_qs
                                << u"Leeren"_qs;
        QTest::newRow("French") << u"frenchFlag"_qs << u"Enregistrer les réponses…"_qs << u"Fichiers texte (*.txt)"_qs
                                << u"Effacer"_qs;
        QTest::newRow("Spanish") << u"spanishFlag"_qs << u"Guardar respuestas…"_qs << u"Archivos de texto (*.txt)"_qs
                                 << u"Limpiar"_qs;
    }

    void answersAreSavedFromTheMenu()
    {
        QFETCH(QString, flag);
        QFETCH(QString, entry);
        QFETCH(QString, filter);
        QFETCH(QString, clear);
        QTest::mouseClick(child(qPrintable(flag)), Qt::LeftButton);
        connectAs(Modem::GenPro24e);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 8);
        auto *value = child<QLineEdit>("userValueField");
        value->clear();
        typeText(value, QString::fromUtf16(u"Müller\u00A0€"));
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 2);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        // The echo's CR and the CR LF before the answer end one line.
        const QString shown = QString::fromUtf16(u"AT+EGIDT=\"Müller\u00A0€\"\nOK\nAT+EGIDT?\n"
                                                 u"+EGIDT: \"Müller\u00A0€\"\n\nOK\n");
        // The view's plain text gives the no-break space as a blank.
        QTRY_COMPARE(answers(), QString(shown).replace(QChar::Nbsp, u' '));

        QTemporaryDir dir;
        const auto [entries, filters] = saveAnswersThroughTheMenu(dir.filePath(u"session"_qs));
        QVERIFY2(entries.size() > 2, qPrintable(entries.join(u", ")));
        QCOMPARE(entries.filter(u"edit-copy="_qs).size(), 1);
        QCOMPARE(entries.filter(u"select-all="_qs).size(), 1);
        // Clear, Save answers… and Record session…, in that order, end the menu.
        QVERIFY2(entries.constLast().startsWith(u"recordSessionAction="_qs), qPrintable(entries.constLast()));
        QCOMPARE(entries.value(entries.size() - 2), u"saveAnswersAction="_qs + entry);
        QCOMPARE(entries.value(entries.size() - 3), u"clearAnswersAction="_qs + clear);
        QCOMPARE(filters, QStringList{filter});

        QFile saved(dir.filePath(u"session.txt"_qs));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), (connectLine(Modem::GenPro24e) + u'\n' + shown).toUtf8());
        QVERIFY(MessageBox::takeRecords().isEmpty());
    }

    // The saved answers tell a control apart from the same letters sent as text: the byte is
    // written as its name between U+27E8 and U+27E9, the letters as they came.
    void savedAnswersTellControlsApart()
    {
        const std::unique_ptr<PtyPair> line = connectToPlayedModem(Modem::GenPro25e);
        arrive(*line, "\x1b<ESC>ESC\x81x81\x07"
                      "BEL\r\n");
        QCOMPARE(answers(), u"ESC<ESC>ESCx81x81BELBEL\n"_qs);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"session.txt"_qs);
        saveAnswersThroughTheMenu(path);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()),
                 connectLine(Modem::GenPro25e, line->slavePath()) + u"\n⟨ESC⟩<ESC>ESC⟨x81⟩x81⟨BEL⟩BEL\n"_qs);
        QVERIFY(MessageBox::takeRecords().isEmpty());
    }

    // A file that cannot be written is said in the same box as a .gsm file that cannot, and none
    // is left behind: here its folder went away while the dialog was open.
    void answersThatCannotBeSavedAreReported()
    {
        connectAs(Modem::GenPro25e);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 0);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        QTRY_COMPARE(answers(), u"ATI\nerco&gener GenPro25e\nRevision: 3.10\n\nOK\n"_qs);

        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"gone"_qs));
        const QString path = dir.filePath(u"gone/session.txt"_qs);
        const auto [entries, filters] = saveAnswersThroughTheMenu(path, [&] { QDir(dir.path()).rmdir(u"gone"_qs); });
        QCOMPARE(entries.value(entries.size() - 2), u"saveAnswersAction=Save answers…"_qs);
        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].title, u"Quarvel GSM Setting Tool"_qs);
        QVERIFY2(boxes[0].text.startsWith(u"Cannot save \""_qs + path + u"\": "_qs), qPrintable(boxes[0].text));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "test_filedialogs.moc"
