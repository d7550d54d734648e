#include "answerdisplay.h"
#include "answerview.h"
#include "cp1252.h"
#include "glyphbutton.h"
#include "mainwindow.h"
#include "modemlink.h"
#include "ptymodem.h"
#include "windowtest.h"

#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>

#include "configfile.h"
#include "filecontent.h"
#include "messagebox.h"
#include "serialport.h"
#include "testsupport.h"
#include "toolsettings.h"
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Records the regions a widget paints.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    QList<QRect> painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted << static_cast<QPaintEvent *>(event)->rect();
        return false;
    }
};

// The simulated modems (genpro-sim) this process started that are still there, as /proc lists them.
QList<qint64> simulatorsOfThisProcess()
{
    QList<qint64> found;
    const QStringList entries = QDir(u"/proc"_qs).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        QFile stat(u"/proc/%1/stat"_qs.arg(entry));
        if (!isProcess || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ..."; the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype nameEnd = line.lastIndexOf(')');
        const QList<QByteArray> after = line.mid(nameEnd + 2).split(' ');
        if (line.mid(0, nameEnd).endsWith("(genpro-sim") && after.value(1).toLongLong() == ::getpid())
            found << pid;
    }
    return found;
}

class TestConnection : public WindowTest
{
    Q_OBJECT

private:
    // What the answer display shows, all of it.
    QString shownWhole() const { return child<QPlainTextEdit>("answerDisplay")->toPlainText(); }

    // What the answer display shows after the line the last Connect put there: the modem's
    // answers since. That line is looked for by its U+2500, which no byte from a modem decodes to;
    // without it the text begins with a word that no comparison expects.
    QString answers() const
    {
        const QString shown = shownWhole();
        const qsizetype at = shown.startsWith(u"── "_qs) ? 0 : shown.lastIndexOf(u"\n── "_qs);
        if (at < 0)
            return u"(no line of the Connect) "_qs + shown;
        const qsizetype end = shown.indexOf(u'\n', at + 1);
        return end < 0 ? u"(the line of the Connect unended) "_qs + shown : shown.mid(end + 1);
    }

    // The line a Connect to the test's modem as `type` puts in the display.
    QString connectLine(int type, const QString &port = {}) const
    {
        return u"── %1 — %2 ──"_qs.arg(port.isEmpty() ? modem->slavePath() : port,
                                       type == 0 ? u"GenPro24e — 9600 8N1"_qs : u"GenPro25e — 115200 8N1"_qs);
    }

    // Right-clicks the answer display and picks the entry named `name` from its menu with the
    // keyboard; `pick` does it where given (to answer what the entry opens). Returns the menu's
    // entries as "objectName=text". A menu without the entry is closed, so that the test fails
    // instead of waiting.
    QStringList pickFromAnswerMenu(const QString &name, const std::function<void(QMenu *, QAction *)> &pick = {})
    {
        auto *display = child<QPlainTextEdit>("answerDisplay");
        QStringList entries;
        QTimer inMenu; // fires in the first turn of the menu's own event loop
        inMenu.setSingleShot(true);
        connect(&inMenu, &QTimer::timeout, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *picked = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                entries << action->objectName() + u'=' + action->text();
                if (action->objectName() == name)
                    picked = action;
            }
            if (!picked) {
                menu->close();
                return;
            }
            if (pick) {
                pick(menu, picked);
                return;
            }
            menu->setActiveAction(picked);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        inMenu.start(0);
        const QPoint at(10, 10);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, display->viewport()->mapToGlobal(at));
        QApplication::sendEvent(display->viewport(), &click);
        return entries;
    }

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

    QStringList enabledControls() const
    {
        QStringList names;
        for (const char *name :
             {"portList", "connectButton", "disconnectButton", "sendButton", "sendAllButton", "modemTypeList",
              "autosetButton", "setPhoneNumbersButton", "deletePhoneNumbersButton", "setIdentityButton",
              "setSmsTextButton", "loadButton", "saveButton", "expertModeBox"}) {
            if (child(name)->isEnabled())
                names << QString::fromLatin1(name);
        }
        return names;
    }

    // A line of the test's own, the modem played by the test, connected as `type` with the window's
    // clock stopped: every poll is the test's, so bytes reach the display only when it says.
    std::unique_ptr<PtyPair> connectToPlayedModem(int type)
    {
        auto line = std::make_unique<PtyPair>();
        qputenv("PENDRAK_EXTRA_PORTS", QFile::encodeName(line->slavePath()));
        auto *ports = child<QComboBox>("portList");
        ports->showPopup();
        ports->hidePopup();
        window->selectPort(line->slavePath());
        connectAs(type);
        timer("pollTimer")->stop();
        window->modemLink()->setPollWait(0);
        return line;
    }

    // The modem sends `bytes`, which the window takes in one read at its next poll.
    void arrive(const PtyPair &line, const QByteArray &bytes)
    {
        line.write(bytes);
        pollfd ready{SerialPort::receiveDescriptor(), POLLIN, 0};
        QCOMPARE(::poll(&ready, 1, 2000), 1);
        window->onPollTimer();
        QCoreApplication::sendPostedEvents(window.get());
    }

    // Picks `row` in the expert panel, types `typed` as its User-Value unless empty, and sends it.
    void sendFromExpertPanel(int row, const QString &typed)
    {
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), row);
        if (!typed.isEmpty()) {
            auto *value = child<QLineEdit>("userValueField");
            value->clear();
            typeText(value, typed);
        }
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
    }

private slots:
    void init()
    {
        plugIn();
        openWindow();
    }

    void cleanup() { closeWindow(); }

    // A serial device that exists but cannot be used is never mistaken for none: the start box
    // names it and why, and so does the port list's tooltip, while the list holds only ports
    // that can be opened.
    void unusablePortsAreExplained_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("not in the device's group") << u"group"_qs;
        QTest::newRow("held by another program before the start") << u"held"_qs;
    }

    void unusablePortsAreExplained()
    {
        QFETCH(QString, why);
        window.reset();
        QVERIFY(MessageBox::takeRecords().isEmpty());
        const QString port = modem->slavePath();
        const QByteArray encoded = QFile::encodeName(port);
        QProcess holder;
        std::unique_ptr<AsOrdinaryUser> user;
        QString expected, german;
        if (why == u"group") {
            if (::geteuid() != 0)
                QSKIP("needs root, to try the port as an ordinary user");
            const struct group *dialout = ::getgrnam("dialout");
            QVERIFY(dialout);
            QCOMPARE(::chown(encoded.constData(), 0, dialout->gr_gid), 0);
            QCOMPARE(::chmod(encoded.constData(), 0660), 0);
            user = std::make_unique<AsOrdinaryUser>(true);
            expected = port + u": Permission denied"_qs;
            german = port + u": Zugriff verweigert. Die Schnittstelle gehört der Gruppe 'dialout'"_qs;
        } else {
            holder.setStandardInputFile(port);
            holder.start(u"sleep"_qs, {u"60"_qs});
            QVERIFY(holder.waitForStarted());
            QTRY_VERIFY(!SerialPort::portExists(encoded.toStdString()));
            expected = u"%1: The port is busy: in use by sleep, process %2."_qs.arg(port).arg(holder.processId());
            german = u"%1: Die Schnittstelle ist belegt: sleep benutzt sie, Prozess %2."_qs.arg(port).arg(
                holder.processId());
        }
        openWindow();
        user.reset();
        holder.kill();
        holder.waitForFinished();

        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, u"No RS232 Port, communication not possible!"_qs);
        QVERIFY2(boxes[0].informativeText.contains(expected), qPrintable(boxes[0].informativeText));
        if (why == u"group")
            QVERIFY2(boxes[0].informativeText.contains(u"sudo usermod -aG dialout $USER"_qs),
                     qPrintable(boxes[0].informativeText));
        auto *ports = child<QComboBox>("portList");
        QCOMPARE(ports->count(), 0);
        QVERIFY2(ports->toolTip().contains(expected), qPrintable(ports->toolTip()));
        QCOMPARE(ports->lineEdit()->cursorPosition(), 0); // "Select Port" shows from its start
        QVERIFY(!child("connectButton")->isEnabled());

        // The explanation follows the language flags like every other text.
        QTest::mouseClick(child<QWidget>("germanFlag"), Qt::LeftButton);
        QVERIFY2(ports->toolTip().startsWith(u"Serielle Geräte, die nicht benutzt werden können:\n"_qs)
                     && ports->toolTip().contains(german),
                 qPrintable(ports->toolTip()));
    }

    void connectAndDisconnectSetTheControls()
    {
        const QStringList atStart = enabledControls();
        QCOMPARE(atStart, (QStringList{u"portList"_qs, u"connectButton"_qs, u"modemTypeList"_qs, u"loadButton"_qs,
                                       u"saveButton"_qs, u"expertModeBox"_qs}));
        connectAs(1);
        QCOMPARE(enabledControls(),
                 (QStringList{u"disconnectButton"_qs, u"sendButton"_qs, u"autosetButton"_qs,
                              u"setPhoneNumbersButton"_qs, u"deletePhoneNumbersButton"_qs, u"setIdentityButton"_qs,
                              u"setSmsTextButton"_qs, u"loadButton"_qs, u"saveButton"_qs, u"expertModeBox"_qs}));
        QVERIFY(window->findChild<QTimer *>(u"pollTimer"_qs)->isActive());

        child<GlyphButton>("setPhoneNumbersButton")->setDone(true);
        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        QCOMPARE(window->windowTitle(), u"ZADEze"_qs);
        QCOMPARE(enabledControls(), atStart);
        QVERIFY(!child<GlyphButton>("setPhoneNumbersButton")->isDone());
        QVERIFY(!window->findChild<QTimer *>(u"pollTimer"_qs)->isActive());
        QVERIFY(SerialPort::portExists(modem->slavePath().toStdString())); // released
    }

    void lineSpeedFollowsTheModemType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("speed");
        QTest::newRow("GenPro24e") << 0 << 9600;
        QTest::newRow("GenPro25e") << 1 << 115200;
    }

    void lineSpeedFollowsTheModemType()
    {
        QFETCH(int, type);
        QFETCH(int, speed);
        connectAs(type);
        QCOMPARE(modem->lineSpeed(), speed);
    }

    void expertSendWritesTheJoinedFieldsAndCr_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("GenPro24e") << 0 << QByteArray("AT+EGPHN=1,\"1234567890\",128\r");
        QTest::newRow("GenPro25e") << 1 << QByteArray("AT+EGPHN=1,\"1234567890\",1\r");
    }

    void expertSendWritesTheJoinedFieldsAndCr()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        connectAs(type);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 9);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        QTRY_COMPARE(modem->received(), bytes);
        QTRY_COMPARE(modem->simulator().state().phoneNumbers[0], u"1234567890"_qs);
    }

    void anEmptySendWritesNothing()
    {
        connectAs(1);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 7); // empty for the GenPro25e
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        // A later command shows that nothing came before it, not even a CR.
        pickEntry(child<QComboBox>("parameterList"), 0);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        QTRY_COMPARE(modem->received(), QByteArray("ATI\r"));
    }

    void answersShowAsLines()
    {
        connectAs(1);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 0);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        QTRY_COMPARE(answers(), u"ATI\nerco&gener GenPro25e\nRevision: 3.10\n\nOK\n"_qs);
    }

    // With no port, the start box offers a simulated modem beside OK. Taken, the window starts it
    // and is connected to its line, the only one listed (no other is named), at the default type;
    // the modem ends with the window. OK leaves the window as it was: nothing to connect to.
    void noPortOffersASimulatedModem_data()
    {
        QTest::addColumn<MessageBox::Button>("answer");
        QTest::addColumn<bool>("connected");
        QTest::newRow("offer taken") << MessageBox::Offer << true;
        QTest::newRow("OK") << MessageBox::Button(QMessageBox::Ok) << false;
    }

    void noPortOffersASimulatedModem()
    {
        QFETCH(MessageBox::Button, answer);
        QFETCH(bool, connected);
        window.reset();
        qputenv("PENDRAK_EXTRA_PORTS", "");
        MessageBox::setNextAnswer(answer);
        openWindow();
        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, u"No RS232 Port, communication not possible!"_qs);
        QCOMPARE(boxes[0].offer, u"Try with a simulated modem"_qs);

        auto *ports = child<QComboBox>("portList");
        QCOMPARE(simulatorsOfThisProcess().size(), connected ? 1 : 0);
        if (!connected) {
            QCOMPARE(window->windowTitle(), u"ZADEze"_qs);
            QCOMPARE(ports->count(), 0);
            QCOMPARE(enabledControls(), (QStringList{u"portList"_qs, u"modemTypeList"_qs, u"loadButton"_qs,
                                                     u"saveButton"_qs, u"expertModeBox"_qs}));
            return;
        }
        QCOMPARE(window->windowTitle(), u"ZADEze connected"_qs);
        QCOMPARE(ports->count(), 1);
        QVERIFY2(ports->currentText().startsWith(u"/dev/pts/"_qs), qPrintable(ports->currentText()));
        QCOMPARE(window->modemType(), int(Modem::GenPro25e));
        QCOMPARE(child<QComboBox>("modemTypeList")->currentIndex(), int(Modem::GenPro25e));
        QVERIFY(child("disconnectButton")->isEnabled());
        // Nothing is sent on connecting: the display holds the Connect's own line, and after it
        // only what the user's command brings.
        QCOMPARE(shownWhole(), connectLine(Modem::GenPro25e, ports->currentText()) + u'\n');
        QCOMPARE(answers(), QString());
        sendFromExpertPanel(0, {});
        QTRY_COMPARE(answers(), u"ATI\nerco&gener GenPro25e\nRevision: 3.10\n\nOK\n"_qs);

        window.reset();
        QCOMPARE(simulatorsOfThisProcess(), QList<qint64>());
    }

    // Where the simulated modem cannot start (here: genpro-sim is not beside the program), the
    // box that pendrak --demo shows says why, and the window stays as OK leaves it.
    void aSimulatedModemThatCannotStartIsSaid()
    {
        if (qEnvironmentVariableIsEmpty("PENDRAK_TEST_AWAY_FROM_SIMULATOR"))
            QSKIP("run by test_connection_away_from_simulator, a copy of this test away from genpro-sim");
        window.reset();
        qputenv("PENDRAK_EXTRA_PORTS", "");
        MessageBox::setNextAnswer(MessageBox::Offer);
        openWindow();
        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].icon, QMessageBox::Critical);
        QCOMPARE(boxes[1].text, u"The demo cannot start."_qs);
        QCOMPARE(boxes[1].informativeText,
                 u"genpro-sim was not found beside "_qs + QCoreApplication::applicationDirPath());
        QCOMPARE(window->windowTitle(), u"ZADEze"_qs);
        QCOMPARE(child<QComboBox>("portList")->count(), 0);
        QVERIFY(!child("connectButton")->isEnabled());
        QCOMPARE(simulatorsOfThisProcess(), QList<qint64>());
    }

    void nonAsciiSurvivesBothWays()
    {
        connectAs(0);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 8);
        auto *value = child<QLineEdit>("userValueField");
        value->clear();
        typeText(value, u"éüñ€"_qs);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        QTRY_COMPARE(modem->received(), QByteArray("AT+EGIDT=\"\xE9\xFC\xF1\x80\"\r"));

        modem->clearReceived();
        pickEntry(child<QComboBox>("parameterList"), 2);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        QTRY_VERIFY(answers().contains(u"+EGIDT: \"éüñ€\""_qs));
        QVERIFY(Cp1252::encode(answers()).contains("+EGIDT: \"\xE9\xFC\xF1\x80\""));
    }

    void sendAllNeedsALoadedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        QVERIFY(ConfigFile::save(path, ConfigurationSet::initial(), nullptr));

        connectAs(1);
        QVERIFY(!child("sendAllButton")->isEnabled());
        window->loadFile(path); // loading while connected enables it at once
        QVERIFY(child("sendAllButton")->isEnabled());
        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        QVERIFY(!child("sendAllButton")->isEnabled());
        QTest::mouseClick(child("connectButton"), Qt::LeftButton);
        QVERIFY(child("sendAllButton")->isEnabled()); // and every later connect
    }

    void aPortThatCannotBeOpenedIsReported()
    {
        auto *ports = child<QComboBox>("portList");
        ports->setEditText(u"/dev/typed-by-hand"_qs);
        QTest::mouseClick(child("connectButton"), Qt::LeftButton);
        QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, u"ERROR"_qs);
        QCOMPARE(boxes[0].text, u"CreateFile failed!"_qs);
        QCOMPARE(boxes[0].informativeText, u"No port selected."_qs);
        QCOMPARE(window->windowTitle(), u"ZADEze"_qs);
        QVERIFY(child("connectButton")->isEnabled());
        QVERIFY(window->findChild<QTimer *>(u"pollTimer"_qs)->isActive()); // only counts steps

        // Locked by another program: the reason says so.
        ports->setCurrentIndex(0);
        const int other = ::open(modem->slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        QVERIFY(other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0);
        QTest::mouseClick(child("connectButton"), Qt::LeftButton);
        ::close(other);
        boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].informativeText.contains(u"busy"_qs), qPrintable(boxes[0].informativeText));

        // Merely opened by another program: the box names it.
        QProcess careless;
        careless.setStandardInputFile(modem->slavePath());
        careless.start(u"sleep"_qs, {u"60"_qs});
        QVERIFY(careless.waitForStarted());
        QTRY_VERIFY(!SerialPort::portExists(modem->slavePath().toStdString()));
        QTest::mouseClick(child("connectButton"), Qt::LeftButton);
        boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].informativeText, u"%1: The port is busy: in use by sleep, process %2."_qs.arg(
                                               modem->slavePath(), QString::number(careless.processId())));
        QCOMPARE(window->windowTitle(), u"ZADEze"_qs);
        ports->showPopup(); // and the list leaves it out
        ports->hidePopup();
        QCOMPARE(ports->count(), 0);
        QCOMPARE(MessageBox::takeRecords().value(0).text, u"No RS232 Port, communication not possible!"_qs);
        careless.kill();
        careless.waitForFinished();
    }

    void aPulledCableDisconnectsAtTheNextPoll()
    {
        connectAs(1);
        child<GlyphButton>("setIdentityButton")->setDone(true);
        modem->hangUp();

        window->onPollTimer();
        QCOMPARE(window->windowTitle(), u"ZADEze"_qs);
        QVERIFY(child("connectButton")->isEnabled());
        QVERIFY(!child("disconnectButton")->isEnabled());
        QVERIFY(!child<GlyphButton>("setIdentityButton")->isDone());
        QVERIFY(!window->findChild<QTimer *>(u"pollTimer"_qs)->isActive()); // no CPU while disconnected
        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes[0].title, u"QUARVEL"_qs);
        QCOMPARE(boxes[0].text, u"Connection to the modem lost! Check the cable and connect again."_qs);
        // The display keeps why the answers stopped, once the box is gone.
        QVERIFY(child<QPlainTextEdit>("answerDisplay")->toPlainText().endsWith(boxes[0].text + u'\n'));

        // A new adapter appears; the list finds it and a connect works.
        plugIn();
        auto *ports = child<QComboBox>("portList");
        ports->showPopup();
        ports->hidePopup();
        QTest::mouseClick(child("connectButton"), Qt::LeftButton);
        QCOMPARE(window->windowTitle(), u"ZADEze connected"_qs);
        QVERIFY(window->sendRow(0));
        QTRY_COMPARE(modem->received(), QByteArray("ATI\r"));
    }

    // A poll that finds nothing does not block the window: it goes on waiting in the event loop,
    // and what comes within its wait (bytes, a hang-up) is told at once.
    void aPollWaitsInTheEventLoop()
    {
        ModemLink link;
        QCOMPARE(link.open(modem->slavePath(), 115200), ModemLink::OpenResult::Opened);
        link.setPollWait(60000);
        QSignalSpy late(&link, &ModemLink::lateReport);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(link.poll().eventMask, 0u);
        QVERIFY2(clock.elapsed() < 5000, "the poll blocked for its wait");

        QVERIFY(link.send(u"AT"_qs));
        QVERIFY(late.wait());
        const auto bytes = late.takeFirst().at(0).value<ModemLink::Poll>();
        QCOMPARE(bytes.eventMask, ModemLink::RxChar);
        QVERIFY(!link.read(bytes.waiting).isEmpty());

        QTRY_VERIFY(link.read(link.poll().waiting).isEmpty()); // the rest of the answer taken
        late.clear();
        modem->hangUp();
        QVERIFY(late.wait());
        QVERIFY(late.takeFirst().at(0).value<ModemLink::Poll>().lost);
    }

    void aFailedSendIsNotReportedAsSent()
    {
        connectAs(1);
        modem->hangUp();
        QVERIFY(!window->sendRow(0));
    }

    void loadSetsTheExpertDefaultsOfTheCurrentType()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        ConfigurationSet set = ConfigurationSet::initial();
        set.phoneNumber(1) = u"0171 23"_qs;
        set.identity = u"Pump"_qs;
        set.smsText(3) = u"Fire"_qs;
        QVERIFY(ConfigFile::save(path, set, nullptr));

        pickEntry(child<QComboBox>("modemTypeList"), 0);
        window->loadFile(path);
        QVERIFY(window->dataLoaded());
        QCOMPARE(window->configurationSet(), set);
        const Modem::CommandTable &table = window->commandTable();
        QCOMPARE(table.cell(9, 0).userValue, u"0171 23"_qs); // spaces kept
        QCOMPARE(table.cell(8, 0).userValue, u"Pump"_qs);
        QCOMPARE(table.cell(22, 0).userValue, u"Fire"_qs);
        QCOMPARE(table.cell(10, 0).userValue, QString());
        QCOMPARE(table.cell(9, 1).userValue, u"1234567890"_qs); // the other type keeps its defaults
    }

    void fileErrorsAreShownAndChangeNothing()
    {
        QTemporaryDir dir;
        window->loadFile(dir.filePath(u"missing.gsm"_qs));
        QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].title, u"Quarvel GSM Setting Tool"_qs);
        QVERIFY(boxes[0].text.contains(u"missing.gsm"_qs));
        QVERIFY(!window->dataLoaded());
        QCOMPARE(window->configurationSet(), ConfigurationSet::initial());

        window->saveFile(dir.filePath(u"no/folder/site.gsm"_qs));
        boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains(u"site.gsm"_qs));

        // A named pipe would wait for a writer, a device never end: both are refused at once.
        const QString fifo = dir.filePath(u"pipe.gsm"_qs);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString &path : {fifo, u"/dev/zero"_qs}) {
            window->loadFile(path);
            boxes = MessageBox::takeRecords();
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].text.contains(u"not a regular file"_qs), qPrintable(boxes[0].text));
        }
        QVERIFY(!window->dataLoaded());
        QCOMPARE(window->configurationSet(), ConfigurationSet::initial());
    }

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

    // Where the settings file cannot be used, the expert panel refuses the rows that carry one of
    // its values, in a box and in the display, and puts nothing on the line; other rows go out.
    void theExpertPanelRefusesWithheldRows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("key");
        QTest::newRow("access code") << 0 << 7 << u"AT+EGFM=1,\"SMS_CONTROL"_qs << u"commands/smsAccessCode"_qs;
        QTest::newRow("SMTP host") << 1 << 36 << QString() << u"commands/smtpHost"_qs;
        QTest::newRow("user name") << 1 << 39 << QString() << u"commands/email"_qs;
        QTest::newRow("SMTP password") << 1 << 40 << QString() << u"commands/smtpPassword"_qs;
    }

    void theExpertPanelRefusesWithheldRows()
    {
        QFETCH(int, type);
        QFETCH(int, row);
        QFETCH(QString, shown);
        QFETCH(QString, key);
        QTemporaryDir config;
        const QString settingsPath = config.filePath(u"pendrak.ini"_qs);
        QVERIFY(writeFile(settingsPath, QByteArray(70 * 1024, ';'))); // over the bound: not read
        QVERIFY(QFile::setPermissions(settingsPath, QFile::ReadOwner | QFile::WriteOwner));
        window.reset();
        openWindow(ToolSettings::load(settingsPath));
        connectAs(type);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), row);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(u"Not sent: "_qs) && boxes[0].text.contains(key)
                     && boxes[0].text.contains(settingsPath) && boxes[0].text.contains(shown),
                 qPrintable(boxes[0].text));
        QVERIFY2(answers().contains(boxes[0].text), qPrintable(answers()));
        pickEntry(child<QComboBox>("parameterList"), 0);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        QTRY_COMPARE(modem->received(), QByteArray("ATI\r")); // and nothing before it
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

    // The access code and the SMTP password, as configured or as typed, go to the modem as they
    // are; its echo shows them masked as the command line's output does.
    void secretsAreMaskedInTheAnswers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("access code, GenPro24e")
            << 0 << 7 << QString() << QByteArray("AT+EGFM=1,\"SMS_CONTROL\",\"8170\"\r")
            << u"AT+EGFM=1,\"SMS_CONTROL********\nOK\n"_qs;
        QTest::newRow("SMTP password, GenPro25e")
            << 1 << 40 << QString() << QByteArray("AT+EGSMTPPW=\"908172\"\r") << u"AT+EGSMTPPW=\"******\"\nOK\n"_qs;
        QTest::newRow("a password typed in its place")
            << 1 << 40 << u"4938"_qs << QByteArray("AT+EGSMTPPW=\"4938\"\r") << u"AT+EGSMTPPW=\"****\"\nOK\n"_qs;
    }

    void secretsAreMaskedInTheAnswers()
    {
        QFETCH(int, type);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        QFETCH(QString, shown);
        connectAs(type);
        sendFromExpertPanel(row, typed);
        QTRY_COMPARE(answers(), shown);
        QCOMPARE(modem->received(), sent);
    }

    // Wherever the reads split the echo, no byte of the secret is ever shown: what a read shows is
    // the start of the masked line, and the rest shows with the next read.
    void aSecretSplitOverTwoReadsStaysMasked_data() { secretsAreMaskedInTheAnswers_data(); }

    void aSecretSplitOverTwoReadsStaysMasked()
    {
        QFETCH(int, type);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        QFETCH(QString, shown);
        const std::unique_ptr<PtyPair> line = connectToPlayedModem(type);
        sendFromExpertPanel(row, typed);
        QCOMPARE(line->read(sent.size()), sent);

        const QByteArray echo = sent + "\r\nOK\r\n";
        const QString &answer = shown;
        for (qsizetype split = 1; split < echo.size(); ++split) {
            const qsizetype before = answers().size();
            arrive(*line, echo.left(split));
            const QString first = answers().mid(before);
            QCOMPARE(u"%1: %2"_qs.arg(split).arg(first), u"%1: %2"_qs.arg(split).arg(answer.left(first.size())));
            arrive(*line, echo.mid(split));
            QCOMPARE(u"%1: %2"_qs.arg(split).arg(answers().mid(before)), u"%1: %2"_qs.arg(split).arg(answer));
        }
    }

    // A tail held back because a secret could begin there shows at the next poll that finds
    // nothing more, or when the line is closed.
    void aHeldBackTailShowsWhenNothingFollows_data()
    {
        QTest::addColumn<bool>("disconnect");
        QTest::newRow("the next poll") << false;
        QTest::newRow("Disconnect") << true;
    }

    void aHeldBackTailShowsWhenNothingFollows()
    {
        QFETCH(bool, disconnect);
        const std::unique_ptr<PtyPair> line = connectToPlayedModem(1);
        QVERIFY(window->sendRow(40));
        const QByteArray sent = "AT+EGSMTPPW=\"908172\"\r";
        QCOMPARE(line->read(sent.size()), sent);
        arrive(*line, "+EGIDT: \"Pump 90");
        QCOMPARE(answers(), u"+EGIDT: \"Pump "_qs);
        if (disconnect)
            QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        else
            window->onPollTimer();
        QCOMPARE(answers(), u"+EGIDT: \"Pump 90"_qs);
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
        connectAs(1);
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
        QCOMPARE(saved.readAll(), (connectLine(1) + u'\n' + shown).toUtf8());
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
        connectAs(0);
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
        QCOMPARE(saved.readAll(), (connectLine(0) + u'\n' + shown).toUtf8());
        QVERIFY(MessageBox::takeRecords().isEmpty());
    }

    // The saved answers tell a control apart from the same letters sent as text: the byte is
    // written as its name between U+27E8 and U+27E9, the letters as they came.
    void savedAnswersTellControlsApart()
    {
        const std::unique_ptr<PtyPair> line = connectToPlayedModem(1);
        arrive(*line, "\x1b<ESC>ESC\x81x81\x07"
                      "BEL\r\n");
        QCOMPARE(answers(), u"ESC<ESC>ESCx81x81BELBEL\n"_qs);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"session.txt"_qs);
        saveAnswersThroughTheMenu(path);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()),
                 connectLine(1, line->slavePath()) + u"\n⟨ESC⟩<ESC>ESC⟨x81⟩x81⟨BEL⟩BEL\n"_qs);
        QVERIFY(MessageBox::takeRecords().isEmpty());
    }

    // A file that cannot be written is said in the same box as a .gsm file that cannot, and none
    // is left behind: here its folder went away while the dialog was open.
    void answersThatCannotBeSavedAreReported()
    {
        connectAs(1);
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

    // A run of CRs with at most one LF after it ends one line, as does a lone LF, wherever the
    // polls split the bytes; nothing shown is ever overwritten.
    void answerDisplayShowsEveryLine_data()
    {
        QTest::addColumn<QByteArrayList>("batches");
        QTest::addColumn<QString>("shown");
        QTest::newRow("echo then answer") << QByteArrayList{"AT\r\r\nOK\r\n"} << u"AT\nOK\n"_qs;
        QTest::newRow("numeric answers end lines with CR alone")
            << QByteArrayList{"AT+CFUN=1\r0\rAT+EGPHN?\r4\r"} << u"AT+CFUN=1\n0\nAT+EGPHN?\n4\n"_qs;
        QTest::newRow("numeric answers, one byte a poll")
            << QByteArrayList{"A", "T", "\r", "0", "\r", "A", "T", "I", "\r", "4", "\r"} << u"AT\n0\nATI\n4\n"_qs;
        QTest::newRow("echo split across polls") << QByteArrayList{"A", "T\r", "\r\nO", "K\r\n"} << u"AT\nOK\n"_qs;
        QTest::newRow("CR LF split across polls") << QByteArrayList{"OK\r", "\nAT"} << u"OK\nAT"_qs;
        QTest::newRow("LF alone in the poll after its CR") << QByteArrayList{"OK\r", "\n", "AT"} << u"OK\nAT"_qs;
        QTest::newRow("CR CR LF") << QByteArrayList{"a\r\r\nb"} << u"a\nb"_qs;
        QTest::newRow("CR CR, LF in the next poll") << QByteArrayList{"a\r\r", "\nb"} << u"a\nb"_qs;
        QTest::newRow("CR LF LF leaves an empty line") << QByteArrayList{"a\r\n\nb"} << u"a\n\nb"_qs;
        QTest::newRow("LF CR is one line end") << QByteArrayList{"a\n\rb"} << u"a\nb"_qs;
        QTest::newRow("LF CR LF is two line ends") << QByteArrayList{"a\n", "\r", "\nb"} << u"a\n\nb"_qs;
        QTest::newRow("LF CR CR is one line end") << QByteArrayList{"a\n\r", "\rb"} << u"a\nb"_qs;
        QTest::newRow("CR LF CR is two line ends") << QByteArrayList{"a\r\n\rb"} << u"a\n\nb"_qs;
        QTest::newRow("CRs end a poll, text follows") << QByteArrayList{"AT\r\r\r", "OK"} << u"AT\nOK"_qs;
        QTest::newRow("text after a CR is a new line") << QByteArrayList{"abcdef\r", "XY"} << u"abcdef\nXY"_qs;
        QTest::newRow("lone LF") << QByteArrayList{"12345\nab"} << u"12345\nab"_qs;
        QTest::newRow("controls are visible")
            << QByteArrayList{QByteArray("a\x00\x07\tb\x7F", 6)} << u"aNULBELHTbDEL"_qs;
        QTest::newRow("a control's name is never cut by the wrap")
            << QByteArrayList{QByteArray(130, 'x') + "\x1b" + "y"} << QString(130, u'x') + u"\nESCy"_qs;
        QTest::newRow("a control's name may end a line at 132 columns")
            << QByteArrayList{QByteArray(129, 'x') + "\x1b" + "y"} << QString(129, u'x') + u"ESC\ny"_qs;
        QTest::newRow("wraps after 132 columns")
            << QByteArrayList{QByteArray(140, 'x')} << QString(132, u'x') + u'\n' + QString(8, u'x');
        QTest::newRow("a line end at 132 columns is one line end")
            << QByteArrayList{QByteArray(132, 'x') + "\r", "\nz"} << QString(132, u'x') + u"\nz"_qs;
        QTest::newRow("Windows-1252") << QByteArrayList{"\x80\xE9"} << QString::fromUtf16(u"€é");

        // Whatever a device ends its lines with, each read split anywhere or a byte a read: no
        // empty line that the device did not send.
        const struct {
            const char *name;
            QByteArray bytes;
            QString shown;
        } streams[] = {
            {"LF CR", "A\n\rB\n\rC", u"A\nB\nC"_qs},
            {"CR LF", "A\r\nB\r\nC", u"A\nB\nC"_qs},
            {"CR CR LF", "A\r\r\nB\r\r\nC", u"A\nB\nC"_qs},
            {"CR", "A\rB\rC", u"A\nB\nC"_qs},
            {"LF", "A\nB\nC", u"A\nB\nC"_qs},
            {"LF CR, an empty line", "A\n\r\n\rB\n\r", u"A\n\nB\n"_qs},
            {"CR LF, an empty line", "A\r\n\r\nB\r\n", u"A\n\nB\n"_qs},
        };
        for (const auto &stream : streams) {
            for (qsizetype split = 1; split < stream.bytes.size(); ++split)
                QTest::addRow("%s split after %lld bytes", stream.name, qlonglong(split))
                    << QByteArrayList{stream.bytes.left(split), stream.bytes.mid(split)} << stream.shown;
            QByteArrayList bytes;
            for (const char byte : stream.bytes)
                bytes << QByteArray(1, byte);
            QTest::addRow("%s a byte a read", stream.name) << bytes << stream.shown;
        }
    }

    void answerDisplayShowsEveryLine()
    {
        QFETCH(QByteArrayList, batches);
        QFETCH(QString, shown);
        QPlainTextEdit view;
        AnswerDisplay display(&view);
        QSignalSpy edits(view.document(), &QTextDocument::contentsChange);
        for (const QByteArray &batch : batches) {
            const QString before = view.toPlainText();
            const qsizetype editsBefore = edits.size();
            display.append(batch);
            const QString after = view.toPlainText();
            QVERIFY2(after.startsWith(before), qPrintable(after)); // only added to, never overwritten
            QCOMPARE(edits.size() - editsBefore, qsizetype(after == before ? 0 : 1)); // one edit per poll
        }
        QCOMPARE(view.toPlainText(), shown);
    }

    // Each control character shows as its name, drawn on a background no text has, so that the
    // byte and the same letters sent as text are told apart on screen; the saved text puts the
    // name between U+27E8 and U+27E9, which no byte from a modem decodes to.
    void controlsShowByTheirNamesSetApart_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("setApart"); // ^ under each character drawn as a control's
        QTest::addColumn<QString>("saved");
        const char *const c0[] = {"NUL", "SOH", "STX",   "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  nullptr,
                                  "VT",  "FF",  nullptr, "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                  "SYN", "ETB", "CAN",   "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
        std::vector<std::pair<char, QString>> controls;
        for (int byte = 0; byte < 32; ++byte) {
            if (c0[byte])
                controls.emplace_back(char(byte), QString::fromLatin1(c0[byte]));
        }
        controls.emplace_back('\x7F', u"DEL"_qs);
        for (const char undefined : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) // Windows-1252 leaves them out
            controls.emplace_back(undefined, u"x"_qs + QString::number(uchar(undefined), 16).toUpper());
        for (const auto &[byte, name] : controls)
            QTest::addRow("%s", qPrintable(name))
                << (QByteArray("a") + byte + "b") << u"a"_qs + name + u'b' << u' ' + QString(name.size(), u'^') + u' '
                << u"a⟨"_qs + name + u"⟩b"_qs;

        QTest::newRow("the letters ESC") << QByteArray("ESC") << u"ESC"_qs << u"   "_qs << u"ESC"_qs;
        QTest::newRow("<ESC> sent as text") << QByteArray("<ESC>") << u"<ESC>"_qs << u"     "_qs << u"<ESC>"_qs;
        QTest::newRow("the byte, then the letters") << QByteArray("\x1b"
                                                                  "ESC")
                                                    << u"ESCESC"_qs << u"^^^   "_qs << u"⟨ESC⟩ESC"_qs;
        QTest::newRow("two ESCs") << QByteArray("\x1b\x1b") << u"ESCESC"_qs << u"^^^^^^"_qs << u"⟨ESC⟩⟨ESC⟩"_qs;
        QTest::newRow("ESC then BEL") << QByteArray("\x1b\x07") << u"ESCBEL"_qs << u"^^^^^^"_qs << u"⟨ESC⟩⟨BEL⟩"_qs;
        QTest::newRow("the five undefined bytes") << QByteArray("\x81\x8D\x8F\x90\x9D") << u"x81x8Dx8Fx90x9D"_qs
                                                  << QString(15, u'^') << u"⟨x81⟩⟨x8D⟩⟨x8F⟩⟨x90⟩⟨x9D⟩"_qs;
        QTest::newRow("an escape sequence") << QByteArray("\x1b[2J") << u"ESC[2J"_qs << u"^^^   "_qs << u"⟨ESC⟩[2J"_qs;
        QTest::newRow("the letters of Windows-1252 above 0x7F are no controls")
            << QByteArray("\x80\x8A\x9F\xA0\xAD\xFF") << QString::fromUtf16(u"€ŠŸ\u00A0\u00ADÿ") << u"      "_qs
            << QString::fromUtf16(u"€ŠŸ\u00A0\u00ADÿ");
    }

    void controlsShowByTheirNamesSetApart()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(QString, setApart);
        QFETCH(QString, saved);
        QPlainTextEdit view;
        AnswerDisplay display(&view);
        display.append(bytes);
        const QTextBlock line = view.document()->firstBlock();
        QCOMPARE(view.document()->blockCount(), 1);
        QCOMPARE(line.text(), shown);
        // Each name is a piece of its own, and two side by side differ in colour.
        QString drawn;
        QStringList names;
        QColor before; // behind the character before, if drawn apart
        for (auto it = line.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const bool apart = format.background().style() != Qt::NoBrush;
            if (apart) {
                QVERIFY(format.background().color() != view.palette().base().color());
                QVERIFY(format.foreground().color() != view.palette().text().color());
                QVERIFY(format.background().color() != before);
                names << it.fragment().text();
            }
            before = apart ? format.background().color() : QColor();
            drawn += QString(it.fragment().length(), apart ? u'^' : u' ');
        }
        QCOMPARE(drawn, setApart);
        QCOMPARE(display.text(), saved);
        static const QRegularExpression savedName(u"⟨([^⟩]*)⟩"_qs);
        QStringList savedNames;
        for (const QRegularExpressionMatch &match : savedName.globalMatch(saved))
            savedNames << match.captured(1);
        QCOMPARE(names, savedNames);
    }

    // What is copied from the display reads as the saved text does: a control as ⟨name⟩, whole
    // even where the selection cuts its name.
    void copiedAnswersTellControlsApart_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("copied");
        // Shown: "aESCb", "cBEL"; a at 0, ESC at 1 to 3, b at 4, the line end at 5, c at 6, BEL at 7 to 9.
        QTest::newRow("all") << 0 << 10 << u"a⟨ESC⟩b\nc⟨BEL⟩"_qs;
        QTest::newRow("inside a name") << 2 << 3 << u"⟨ESC⟩"_qs;
        QTest::newRow("a name's last letter and after") << 3 << 5 << u"⟨ESC⟩b"_qs;
        QTest::newRow("over the line end") << 4 << 7 << u"b\nc"_qs;
        QTest::newRow("a name's first letter") << 4 << 8 << u"b\nc⟨BEL⟩"_qs;
        QTest::newRow("the line end alone") << 5 << 6 << u"\n"_qs;
        QTest::newRow("text only") << 0 << 1 << u"a"_qs;
    }

    void copiedAnswersTellControlsApart()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, copied);
        QVERIFY(qobject_cast<AnswerView *>(child("answerDisplay"))); // the window's display copies so
        AnswerView view;
        AnswerDisplay display(&view);
        display.append("a\x1b"
                       "b\r\nc\x07");
        QCOMPARE(view.toPlainText(), u"aESCb\ncBEL"_qs);
        QTextCursor selection(view.document());
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        view.setTextCursor(selection);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // "Clear" in the answer display's menu and Ctrl+L empty the display, and what comes after
    // shows as it would have in an empty one: the rest of a line the modem was in the middle of
    // shows from the start, and its line end, coming first, leaves no empty line.
    void clearEmptiesTheAnswers_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("shown");
        const struct {
            const char *name;
            QByteArray before, after;
            QString shown;
        } cases[] = {
            {"after whole lines", "ATI\r\r\nOK\r\n", "OK\r\n", u"OK\n"_qs},
            {"in the middle of a line", "+EGIDT: \"Pu", "mp\"\r\nOK\r\n", u"mp\"\nOK\n"_qs},
            {"before a line's end", "+EGIDT: \"Pump\"", "\r\nOK\r\n", u"OK\n"_qs},
            {"between CR and LF", "OK\r", "\nOK\r\n", u"OK\n"_qs},
            {"between LF and CR", "OK\n", "\rOK\n\r", u"OK\n"_qs},
            {"before the modem said anything", "", "OK\r\n", u"OK\n"_qs},
            {"before an empty line", "OK\r\n", "\r\nOK\r\n", u"\nOK\n"_qs},
        };
        for (const auto &c : cases) {
            QTest::addRow("menu, %s", c.name) << false << c.before << c.after << c.shown;
            QTest::addRow("Ctrl+L, %s", c.name) << true << c.before << c.after << c.shown;
        }
    }

    void clearEmptiesTheAnswers()
    {
        QFETCH(bool, byKey);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, shown);
        const std::unique_ptr<PtyPair> line = connectToPlayedModem(1);
        if (!before.isEmpty())
            arrive(*line, before);
        QVERIFY(!shownWhole().isEmpty());
        if (byKey) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            QTest::keyClick(child("answerDisplay"), Qt::Key_L, Qt::ControlModifier);
        } else {
            const QStringList entries = pickFromAnswerMenu(u"clearAnswersAction"_qs);
            QVERIFY2(entries.contains(u"clearAnswersAction=Clear"_qs), qPrintable(entries.join(u", ")));
        }
        QCOMPARE(shownWhole(), QString());
        arrive(*line, after);
        QCOMPARE(shownWhole(), shown);
    }

    // Every Connect puts a line of its own in the display, grey and slanted, naming the port, the
    // modem and the line settings; two modems' answers never share a line, however the first one
    // stopped.
    void eachConnectIsSetApart_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("firstShown");
        QTest::addColumn<QString>("secondShown");
        QTest::newRow("after a whole line") << QByteArray("OK\r\n") << QByteArray("OK\r\n") << u"OK\n"_qs << u"OK\n"_qs;
        QTest::newRow("in the middle of a line")
            << QByteArray("+EGINP: 1") << QByteArray("0\r") << u"+EGINP: 1\n"_qs << u"0\n"_qs;
        // The second modem's LF is a line end of its own, not the rest of the first one's.
        QTest::newRow("between CR and LF")
            << QByteArray("OK\r") << QByteArray("\nOK\r\n") << u"OK\n"_qs << u"\nOK\n"_qs;
        QTest::newRow("between LF and CR") << QByteArray("OK\n") << QByteArray("\rOK\r") << u"OK\n"_qs << u"\nOK\n"_qs;
        QTest::newRow("a control first") << QByteArray("A") << QByteArray("\x1bOK\r") << u"A\n"_qs << u"ESCOK\n"_qs;
    }

    void eachConnectIsSetApart()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, firstShown);
        QFETCH(QString, secondShown);
        const std::unique_ptr<PtyPair> one = connectToPlayedModem(1);
        arrive(*one, first);
        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        const std::unique_ptr<PtyPair> two = connectToPlayedModem(0);
        arrive(*two, second);
        const QString firstLine = connectLine(1, one->slavePath());
        const QString secondLine = connectLine(0, two->slavePath());
        QCOMPARE(shownWhole(), firstLine + u'\n' + firstShown + secondLine + u'\n' + secondShown);

        // The two lines of the Connects, and only they, are grey and slanted.
        const auto *display = child<QPlainTextEdit>("answerDisplay");
        const QColor text = display->palette().text().color();
        QStringList apart;
        for (QTextBlock block = display->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.fontItalic())
                    continue;
                const QColor colour = format.foreground().color();
                QVERIFY2(format.foreground().style() != Qt::NoBrush && colour != text && colour.hsvSaturation() == 0,
                         qPrintable(it.fragment().text()));
                apart << it.fragment().text();
            }
        }
        QCOMPARE(apart, (QStringList{firstLine, secondLine}));
    }

    // While connected, the communication group shows the port and the line settings in its title
    // row, right of its title in every language, under nothing; Disconnect and a lost line take
    // them away. The window's title stays as it is.
    void theLineIsShownWhileConnected_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("pulled");
        QTest::newRow("GenPro24e, Disconnect") << 0 << u"9600 8N1"_qs << false;
        QTest::newRow("GenPro25e, Disconnect") << 1 << u"115200 8N1"_qs << false;
        QTest::newRow("GenPro25e, cable pulled") << 1 << u"115200 8N1"_qs << true;
    }

    void theLineIsShownWhileConnected()
    {
        QFETCH(int, type);
        QFETCH(QString, settings);
        QFETCH(bool, pulled);
        auto *label = child<QLabel>("lineLabel");
        auto *group = child<QGroupBox>("communicationGroup");
        QVERIFY(label->isHidden());
        connectAs(type);
        QVERIFY(label->isVisible());
        const QString line = modem->slavePath() + u" — "_qs + settings;
        QCOMPARE(label->text(), line);
        QCOMPARE(label->toolTip(), line);
        for (const char *flag : {"germanFlag", "frenchFlag", "spanishFlag", "englishFlag"}) {
            QTest::mouseClick(child(flag), Qt::LeftButton);
            const QRect at = label->geometry();
            QVERIFY2(group->rect().contains(at), flag);
            QVERIFY2(at.left() > group->fontMetrics().horizontalAdvance(group->title()), flag);
            QVERIFY2(at.bottom() < child("sendAllButton")->y() && at.bottom() < child("portList")->y(), flag);
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= at.width(), flag);
            QCOMPARE(label->text(), line);
        }
        QCOMPARE(window->windowTitle(), u"ZADEze connected"_qs);

        if (pulled) {
            modem->hangUp();
            window->onPollTimer();
            QCOMPARE(MessageBox::takeRecords().size(), 1);
        } else {
            QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        }
        QCOMPARE(window->windowTitle(), u"ZADEze"_qs);
        QVERIFY(label->isHidden());
        QCOMPARE(label->text(), QString());
    }

    // A modem talking without pause at 115200 bit/s hands over about 1152 bytes per 100 ms poll.
    // A minute of it, with and without line ends, must cost far less than the minute.
    // The display keeps its last lines: the oldest go whole, and someone reading older lines keeps
    // seeing the same line while new ones arrive and old ones go.
    void answerDisplayKeepsItsLastLines()
    {
        QPlainTextEdit view;
        view.resize(300, 200);
        view.show();
        AnswerDisplay display(&view, 100);
        for (int i = 0; i < 150; ++i)
            display.append("line " + QByteArray::number(i) + "\r\n");
        QCOMPARE(view.document()->blockCount(), 100);
        QCOMPARE(view.document()->firstBlock().text(), u"line 51"_qs);
        QCOMPARE(view.document()->lastBlock().previous().text(), u"line 149"_qs);

        QScrollBar *bar = view.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const auto topLine = [&] { return view.cursorForPosition(QPoint(4, 4)).block().text(); };
        const QString reading = topLine();
        for (int i = 0; i < 10; ++i) // 30 lines go, the one read stays
            display.append("more " + QByteArray::number(i) + "\r\n" + QByteArray(200, 'w') + "\r\n");
        QCOMPARE(view.document()->blockCount(), 100);
        QCOMPARE(topLine(), reading);

        bar->setValue(bar->maximum()); // following the end, it stays at the end
        display.append("last\r\n");
        QCOMPARE(bar->value(), bar->maximum());
    }

    // Each batch repaints the text and its scroll bar; the group box and the window behind them
    // are not repainted for it (they were, once for every poll, because the scroll bar lets them
    // show through).
    void answersRepaintOnlyTheDisplay()
    {
        QGroupBox box(u"Modem Answer"_qs);
        box.resize(249, 209);
        auto *view = new QPlainTextEdit(&box);
        view->setGeometry(8, 24, 233, 177);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        AnswerDisplay display(view);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        PaintCounter boxPaints(&box), barPaints(view->verticalScrollBar());
        for (int i = 0; i < 10; ++i) {
            const qsizetype before = barPaints.painted.size();
            display.append("+EGINP: 1,1,00005,\"O\",\"S\"\r\nOK\r\n");
            QTRY_VERIFY(barPaints.painted.size() > before);
        }
        QCOMPARE(boxPaints.painted, QList<QRect>());
    }

    void answerDisplayKeepsUpWithAModemTalkingNonStop_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::newRow("lines") << QByteArray("+EGINP: 1,1,00005,\"O\",\"S\"\r\n");
        QTest::newRow("one endless line") << QByteArray("0123456789abcdef");
    }

    void answerDisplayKeepsUpWithAModemTalkingNonStop()
    {
        QFETCH(QByteArray, pattern);
        QByteArray poll;
        while (poll.size() < 1152)
            poll += pattern;
        poll.truncate(1152);
        QPlainTextEdit view;
        AnswerDisplay display(&view);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 600; ++i)
            display.append(poll);
        const qint64 ms = clock.elapsed();
        qInfo("a minute of non-stop answers took %lld ms to show", ms);
        QVERIFY2(ms < 6000, "more than a tenth of the time it shows");
        QVERIFY(view.document()->blockCount() > 5000);
        QVERIFY(view.document()->blockCount() <= AnswerDisplay::MaxLines);
    }
};

QTEST_MAIN(TestConnection)
#include "test_connection.moc"
