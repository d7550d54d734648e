/*
 * Drives the modem tool's window through its own widgets and checks both ends of the serial line:
 * what the window shows and what bytes reach the modem. The modem is a simulator on a
 * pseudo-terminal, or the test itself playing the modem where it must decide how the bytes arrive.
 * Each test starts with a line plugged in and a window open; tests that need another start close
 * that window, change the environment or settings and open it again. Message boxes are recorded
 * instead of waiting for a user, so a test takes the records after each step that may raise one.
 */
#include "app/glyphbutton.h"
#include "app/portcombobox.h"
#include "config/configfile.h"
#include "config/toolsettings.h"
#include "i18n/cp1252.h"
#include "support/answerstest.h"
#include "support/filecontent.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolTip>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The simulated modems (genpro-sim) this process started that are still there, as /proc lists them.
QList<qint64> simulatorsOfThisProcess()
{
    QList<qint64> found;
    // Directories that are not processes fail the number conversion below, and a process that ends
    // between the listing and the open fails the open; both are skipped.
    const QStringList entries = QDir(u"/proc"_qs).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        QFile stat(u"/proc/%1/stat"_qs.arg(entry));
        if (!isProcess || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ..."; the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        // The last parenthesis ends the name whatever the name holds. For "4711 (genpro-sim) S
        // 4200 ..." the text after it, less the parenthesis and the blank, splits into "S", "4200"
        // and so on, so entry 1 is the parent's process number.
        const qsizetype nameEnd = line.lastIndexOf(')');
        const QList<QByteArray> after = line.mid(nameEnd + 2).split(' ');
        // The closing parenthesis is already cut off, so the name is matched from its opening one.
        // Comparing the parent keeps out simulators that other programs or parallel test runs
        // started. A child that has ended but was not waited for still has its entry in /proc and
        // still counts.
        if (line.mid(0, nameEnd).endsWith("(genpro-sim") && after.value(1).toLongLong() == ::getpid())
            found << pid;
    }
    return found;
}

// Qt Test runs each private slot as a test, once for every row of the slot of the same name with
// _data added, and calls init and cleanup around each row. Helpers must therefore stay outside the
// slots section, as enabledControls does, or they would run as tests.
class TestConnection : public AnswersTest
{
    Q_OBJECT

private:
    // Gives the names in the fixed order of the list below, not in the order of the window.
    // Expected lists must be written in the same order, because they are compared as whole lists.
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

private slots:
    // The line is plugged in first so that the window finds a port while it opens; a window that
    // finds none puts up the start box, which would then be among the records of every test.
    void init()
    {
        plugIn();
        openWindow();
    }

    void cleanup() { closeWindow(); }

    // Device paths are longer than the port field: the open list shows each whole, at every opening.
    void theOpenPortListShowsEachPathWhole()
    {
        // The window from init has listed the line under its short name. It is closed, and another
        // is opened once the variable names the long path, a symbolic link to the same line.
        window.reset();
        QTemporaryDir dir;
        const QString port = dir.filePath(u"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"_qs);
        QVERIFY(QFile::link(modem->slavePath(), port));
        qputenv("PENDRAK_EXTRA_PORTS", QFile::encodeName(port));
        openWindow();
        auto *ports = child<QComboBox>("portList");
        QCOMPARE(ports->itemText(0), port);
        const int whole = ports->fontMetrics().horizontalAdvance(port);
        // Makes sure the case is a real one: if the field were already as wide as the path, the
        // checks on the open list would pass without any widening.
        QVERIFY(ports->width() < whole);
        // The second round catches a width that is set for the first opening only and lost when
        // the list closes.
        for (int opening = 1; opening <= 2; ++opening) {
            ports->showPopup();
            QTRY_VERIFY(ports->view()->isVisible());
            QVERIFY2(ports->view()->width() >= whole,
                     qPrintable(u"opening %1: %2 px for %3"_qs.arg(opening).arg(ports->view()->width()).arg(whole)));
            ports->hidePopup();
        }
    }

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
        // The window from init had a usable port, so it must have raised no box. The single box
        // counted further down then belongs to the window opened in this test.
        QVERIFY(MessageBox::takeRecords().isEmpty());
        const QString port = modem->slavePath();
        const QByteArray encoded = QFile::encodeName(port);
        QProcess holder;
        // Empty in the "held" case. In the "group" case it is held from before the window opens
        // until just after, so only the window's search for ports runs as an ordinary user.
        std::unique_ptr<AsOrdinaryUser> user;
        QString expected, german;
        if (why == u"group") {
            if (::geteuid() != 0)
                QSKIP("needs root, to try the port as an ordinary user");
            const struct group *dialout = ::getgrnam("dialout");
            QVERIFY(dialout);
            // Owner root, group dialout and mode 0660 leave nothing for other users, so an
            // ordinary user's open fails with "Permission denied". Changing the owner is also a
            // reason why this row needs root.
            QCOMPARE(::chown(encoded.constData(), 0, dialout->gr_gid), 0);
            QCOMPARE(::chmod(encoded.constData(), 0660), 0);
            user = std::make_unique<AsOrdinaryUser>(true);
            expected = port + u": Permission denied"_qs;
            german = port + u": Zugriff verweigert. Die Schnittstelle gehört der Gruppe 'dialout'"_qs;
        } else {
            // The child has the port open as its standard input and does nothing with it. Sixty
            // seconds is only an upper limit, as the test kills it once the window is open.
            holder.setStandardInputFile(port);
            holder.start(u"sleep"_qs, {u"60"_qs});
            QVERIFY(holder.waitForStarted());
            // portExists answers false for a port that another program holds, although the device
            // is still there. Waiting for that keeps the window from opening before the holder can
            // be seen.
            QTRY_VERIFY(!SerialPort::portExists(encoded.toStdString()));
            expected = u"%1: The port is busy: in use by sleep, process %2."_qs.arg(port).arg(holder.processId());
            german = u"%1: Die Schnittstelle ist belegt: sleep benutzt sie, Prozess %2."_qs.arg(port).arg(
                holder.processId());
        }
        openWindow();
        // Each case uses only one of the two helpers: resetting an empty pointer and killing a
        // process that was never started both do nothing, so no case distinction is needed here.
        user.reset();
        holder.kill();
        holder.waitForFinished();

        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, u"No RS232 Port, communication not possible!"_qs);
        QVERIFY2(boxes[0].informativeText.contains(expected), qPrintable(boxes[0].informativeText));
        // Only a missing group membership can be cured by the user with a command, so the advice
        // is looked for in that case alone.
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

    // Each listed port's tooltip names it whole and says what it is, in the window's language, and
    // the selected port's shows on the list itself.
    void aListedPortSaysWhatItIs_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("what");
        QTest::newRow("English") << u"englishFlag"_qs
                                 << u"pseudo-terminal (a simulated modem or another program's line)"_qs;
        QTest::newRow("German")
            << u"germanFlag"_qs
            << u"Pseudo-Terminal (ein simuliertes Modem oder die Leitung eines anderen Programms)"_qs;
    }
    void aListedPortSaysWhatItIs()
    {
        QFETCH(QString, flag);
        QFETCH(QString, what);
        PtyPair second;
        // A colon separates the two ports. Their order is the order in the list: the modem's line
        // at index 0, which is also the selected one, and the second line at index 1.
        qputenv("PENDRAK_EXTRA_PORTS", QFile::encodeName(modem->slavePath() + u':' + second.slavePath()));
        openWindow();
        auto *ports = child<QComboBox>("portList");
        // Read once in English first: a language chosen later words them anew.
        QVERIFY(ports->itemData(1, Qt::ToolTipRole).toString().contains(u"pseudo-terminal"_qs));
        QTest::mouseClick(child<QWidget>(flag), Qt::LeftButton);
        QCOMPARE(ports->count(), 2);
        QCOMPARE(ports->itemData(1, Qt::ToolTipRole).toString(), second.slavePath() + u'\n' + what);
        QCOMPARE(ports->itemData(0, Qt::ToolTipRole).toString(), modem->slavePath() + u'\n' + what);
        // The list's own tooltip is that of the selected entry, index 0, and must have changed
        // language together with the entries.
        QCOMPARE(ports->toolTip(), modem->slavePath() + u'\n' + what);
    }

    // Describing a port reads the system's device tree: the list words a tooltip when it is first
    // asked for, not every port at every opening, and keeps it until the list or the language changes.
    void aPortIsDescribedWhenItsTooltipIsAsked()
    {
        PortComboBox list;
        QStringList asked;
        // Every call leaves the port's name in asked, so the comparisons below check how often and
        // in what order descriptions are fetched, not only their text.
        list.setToolTipSource([&asked](const QString &port) {
            asked << port;
            return port + u" is a port"_qs;
        });
        list.addItems({u"/dev/a"_qs, u"/dev/b"_qs, u"/dev/c"_qs});
        list.setCurrentIndex(0);
        // Filling the list and selecting an entry must not describe anything yet.
        QCOMPARE(asked, QStringList());

        QCOMPARE(list.itemData(1, Qt::ToolTipRole).toString(), u"/dev/b is a port"_qs);
        QCOMPARE(list.itemData(1, Qt::ToolTipRole).toString(), u"/dev/b is a port"_qs);
        // Two reads, one call: the second was answered from the text that was kept.
        QCOMPARE(asked, QStringList{u"/dev/b"_qs});

        // The open list shows it from the same source.
        list.showPopup();
        QAbstractItemView *view = list.view();
        QTRY_VERIFY(view->isVisible());
        const QPoint at = view->visualRect(list.model()->index(2, 0)).center();
        // Stands in for a mouse resting on the third row, /dev/c. The event carries the position
        // twice, within the viewport and on the screen, and goes to the viewport because that is
        // where an item view receives its mouse and help events.
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), u"/dev/c is a port"_qs);
        list.hidePopup();
        QCOMPARE(asked, (QStringList{u"/dev/b"_qs, u"/dev/c"_qs}));

        list.forgetToolTips(); // another language
        QCOMPARE(list.itemData(1, Qt::ToolTipRole).toString(), u"/dev/b is a port"_qs);
        list.clear();
        list.addItems({u"/dev/c"_qs});
        QCOMPARE(list.itemData(0, Qt::ToolTipRole).toString(), u"/dev/c is a port"_qs);
        // The whole history: b on the first read, c from the open list, b again after
        // forgetToolTips, and c again because clear dropped the kept text even though an entry of
        // the same name came back.
        QCOMPARE(asked, (QStringList{u"/dev/b"_qs, u"/dev/c"_qs, u"/dev/b"_qs, u"/dev/c"_qs}));
    }

    void connectAndDisconnectSetTheControls()
    {
        // Without a line, everything that would send is disabled. Once connected, the port,
        // Connect and the modem type are disabled instead, so neither port nor type can change
        // under an open line. Send All stays off in both lists because no file has been loaded.
        const QStringList atStart = enabledControls();
        QCOMPARE(atStart, (QStringList{u"portList"_qs, u"connectButton"_qs, u"modemTypeList"_qs, u"loadButton"_qs,
                                       u"saveButton"_qs, u"expertModeBox"_qs}));
        connectAs(Modem::GenPro25e);
        QCOMPARE(enabledControls(),
                 (QStringList{u"disconnectButton"_qs, u"sendButton"_qs, u"autosetButton"_qs,
                              u"setPhoneNumbersButton"_qs, u"deletePhoneNumbersButton"_qs, u"setIdentityButton"_qs,
                              u"setSmsTextButton"_qs, u"loadButton"_qs, u"saveButton"_qs, u"expertModeBox"_qs}));
        QVERIFY(window->findChild<QTimer *>(u"pollTimer"_qs)->isActive());

        // Sets the mark by hand, without sending anything, so that the check after Disconnect can
        // tell that it was cleared.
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
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<int>("speed");
        QTest::newRow("GenPro24e") << Modem::GenPro24e << 9600;
        QTest::newRow("GenPro25e") << Modem::GenPro25e << 115200;
    }

    void lineSpeedFollowsTheModemType()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(int, speed);
        connectAs(type);
        QCOMPARE(modem->lineSpeed(), speed);
    }

    void expertSendWritesTheJoinedFieldsAndCr_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<QByteArray>("bytes");
        // The two types differ in the last field, 128 against 1, so a command taken from the other
        // type's column would not match.
        QTest::newRow("GenPro24e") << Modem::GenPro24e << QByteArray("AT+EGPHN=1,\"1234567890\",128\r");
        QTest::newRow("GenPro25e") << Modem::GenPro25e << QByteArray("AT+EGPHN=1,\"1234567890\",1\r");
    }

    void expertSendWritesTheJoinedFieldsAndCr()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(QByteArray, bytes);
        connectAs(type);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 9);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        // The raw bytes are compared first, then what the simulator made of them: the command
        // counts phone numbers from 1, the simulator's array from 0.
        QTRY_COMPARE(modem->received(), bytes);
        QTRY_COMPARE(modem->simulator().state().phoneNumbers[0], u"1234567890"_qs);
    }

    void anEmptySendWritesNothing()
    {
        connectAs(Modem::GenPro25e);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        // The same row holds the access code command for the GenPro24e, so the result depends on
        // the type chosen at connecting.
        pickEntry(child<QComboBox>("parameterList"), 7); // empty for the GenPro25e
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        // A later command shows that nothing came before it, not even a CR.
        pickEntry(child<QComboBox>("parameterList"), 0);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        // Compares everything received since the connect. A lone CR from the empty row would stand
        // before ATI and fail the comparison, which a fixed wait for silence could not show as
        // surely.
        QTRY_COMPARE(modem->received(), QByteArray("ATI\r"));
    }

    void answersShowAsLines()
    {
        connectAs(Modem::GenPro25e);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 0);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        // The first line is the modem's echo of the command. Line ends show as single line breaks,
        // with no carriage return left over, while the modem's own blank line before OK is kept.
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
        // The answer has to be set beforehand, because the box comes up and is answered inside
        // openWindow; its record is there as soon as that call returns.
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
            // The same controls as at an ordinary start, less the Connect button, since there is
            // no port to connect to.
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
        // answers() leaves out the line that the Connect itself writes, so it is empty here while
        // shownWhole() is not.
        QCOMPARE(answers(), QString());
        sendFromExpertPanel(0, {});
        QTRY_COMPARE(answers(), u"ATI\nerco&gener GenPro25e\nRevision: 3.10\n\nOK\n"_qs);

        window.reset();
        // Checked at once, without waiting: the window must have ended its simulator and collected
        // it by the time it is gone, or the process would still be listed.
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
        // The first box is the start box with the offer, the second the failure that follows from
        // taking it.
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
        connectAs(Modem::GenPro24e);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 8);
        auto *value = child<QLineEdit>("userValueField");
        // The field holds the row's default value, and typing would only add to it.
        value->clear();
        typeText(value, u"éüñ€"_qs);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        // In Windows-1252 the first three letters have the same codes as in Latin-1, E9, FC and
        // F1, but the euro sign is 80, a place where Latin-1 has no printable character. Sending
        // as Latin-1 or as UTF-8 would therefore fail here.
        QTRY_COMPARE(modem->received(), QByteArray("AT+EGIDT=\"\xE9\xFC\xF1\x80\"\r"));

        modem->clearReceived();
        pickEntry(child<QComboBox>("parameterList"), 2);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        QTRY_VERIFY(answers().contains(u"+EGIDT: \"éüñ€\""_qs));
        // Encoding the shown text again must give the modem's bytes, which rules out a look-alike
        // character in the display.
        QVERIFY(Cp1252::encode(answers()).contains("+EGIDT: \"\xE9\xFC\xF1\x80\""));
    }

    void sendAllNeedsALoadedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        QVERIFY(ConfigFile::save(path, ConfigurationSet::initial(), nullptr));

        connectAs(Modem::GenPro25e);
        QVERIFY(!child("sendAllButton")->isEnabled());
        window->loadFile(path); // loading while connected enables it at once
        QVERIFY(child("sendAllButton")->isEnabled());
        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        // Disconnect turns the button off but does not forget the loaded data, which is why the
        // next connect enables it without another load.
        QVERIFY(!child("sendAllButton")->isEnabled());
        QTest::mouseClick(child("connectButton"), Qt::LeftButton);
        QVERIFY(child("sendAllButton")->isEnabled()); // and every later connect
    }

    void aPortThatCannotBeOpenedIsReported()
    {
        auto *ports = child<QComboBox>("portList");
        // Text that is no entry of the list does not count as a selected port, so Connect refuses
        // it with its own reason.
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
        // The lock belongs to this open of the device, not to the process, so it keeps out the
        // window's own open just as another program's lock would. O_NOCTTY keeps the line from
        // becoming the test's controlling terminal. Closing the descriptor after the click drops
        // the lock again.
        const int other = ::open(modem->slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        QVERIFY(other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0);
        QTest::mouseClick(child("connectButton"), Qt::LeftButton);
        ::close(other);
        boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].informativeText.contains(u"busy"_qs), qPrintable(boxes[0].informativeText));

        // Merely opened by another program: the box names it.
        QProcess careless;
        // This holder takes no lock, so a lock attempt alone would not notice it; the port has to
        // be recognised as open elsewhere.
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
        // Opening the list searches for ports again, and finding none raises the same box as at
        // the start. value(0) gives an empty record if there was no box, so the comparison fails
        // instead of reading past the end.
        QCOMPARE(MessageBox::takeRecords().value(0).text, u"No RS232 Port, communication not possible!"_qs);
        careless.kill();
        careless.waitForFinished();
    }

    void aPulledCableDisconnectsAtTheNextPoll()
    {
        connectAs(Modem::GenPro25e);
        child<GlyphButton>("setIdentityButton")->setDone(true);
        modem->hangUp();

        // Called directly instead of waiting for the timer, so the loss has been handled
        // completely when the call returns and the checks need no waiting.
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
        QVERIFY(child<AnswerView>("answerDisplay")->toPlainText().endsWith(boxes[0].text + u'\n'));

        // A new adapter appears; the list finds it and a connect works.
        plugIn();
        auto *ports = child<QComboBox>("portList");
        // Opening the list is what makes it search for ports again; without this the connect would
        // have only the earlier entries to go by.
        ports->showPopup();
        ports->hidePopup();
        QTest::mouseClick(child("connectButton"), Qt::LeftButton);
        QCOMPARE(window->windowTitle(), u"ZADEze connected"_qs);
        QVERIFY(window->sendRow(0));
        QTRY_COMPARE(modem->received(), QByteArray("ATI\r"));
    }

    void aFailedSendIsNotReportedAsSent()
    {
        connectAs(Modem::GenPro25e);
        modem->hangUp();
        // No poll has run since the hang-up, so the window still counts as connected: the failure
        // has to come from the write itself.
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

        // Picked before the load, because loading fills in the values of the current type only.
        // Row 9 becomes "0171 23" for the GenPro24e and stays "1234567890" for the GenPro25e.
        pickEntry(child<QComboBox>("modemTypeList"), 0);
        window->loadFile(path);
        QVERIFY(window->dataLoaded());
        QCOMPARE(window->configurationSet(), set);
        const Modem::CommandTable &table = window->commandTable();
        // Phone number 1 belongs to row 9, the identity to row 8 and SMS text 3 to row 22.
        QCOMPARE(table.cell(9, Modem::GenPro24e).userValue, u"0171 23"_qs); // spaces kept
        QCOMPARE(table.cell(8, Modem::GenPro24e).userValue, u"Pump"_qs);
        QCOMPARE(table.cell(22, Modem::GenPro24e).userValue, u"Fire"_qs);
        QCOMPARE(table.cell(10, Modem::GenPro24e).userValue, QString());
        QCOMPARE(table.cell(9, Modem::GenPro25e).userValue, u"1234567890"_qs); // the other type keeps its defaults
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

        // The folder does not exist, so the file cannot be created; the box must still name it.
        window->saveFile(dir.filePath(u"no/folder/site.gsm"_qs));
        boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains(u"site.gsm"_qs));

        // A named pipe would wait for a writer, a device never end: both are refused at once.
        const QString fifo = dir.filePath(u"pipe.gsm"_qs);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Both can be opened for reading by their path, so it is the kind of file that must be
        // checked. Without that check the load would hang on the pipe, and with it the whole test.
        for (const QString &path : {fifo, u"/dev/zero"_qs}) {
            window->loadFile(path);
            boxes = MessageBox::takeRecords();
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].text.contains(u"not a regular file"_qs), qPrintable(boxes[0].text));
        }
        QVERIFY(!window->dataLoaded());
        QCOMPARE(window->configurationSet(), ConfigurationSet::initial());
    }

    // Where the settings file cannot be used, the expert panel refuses the rows that carry one of
    // its values, in a box and in the display, and puts nothing on the line; other rows go out.
    void theExpertPanelRefusesWithheldRows_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        // The setting whose value the row's command carries. The box must name it together with
        // the settings file, so that the user knows what to repair.
        QTest::addColumn<QString>("key");
        QTest::newRow("access code") << Modem::GenPro24e << 7 << u"AT+EGFM=1,\"SMS_CONTROL"_qs << u"commands/smsAccessCode"_qs;
        QTest::newRow("SMTP host") << Modem::GenPro25e << 36 << QString() << u"commands/smtpHost"_qs;
        QTest::newRow("user name") << Modem::GenPro25e << 39 << QString() << u"commands/email"_qs;
        QTest::newRow("SMTP password") << Modem::GenPro25e << 40 << QString() << u"commands/smtpPassword"_qs;
    }

    void theExpertPanelRefusesWithheldRows()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(int, row);
        QFETCH(QString, shown);
        QFETCH(QString, key);
        QTemporaryDir config;
        const QString settingsPath = config.filePath(u"pendrak.ini"_qs);
        // 71680 semicolons. A semicolon starts a comment in an INI file, so there is no wrong
        // value in it to complain about and the size is what rules it out.
        QVERIFY(writeFile(settingsPath, QByteArray(70 * 1024, ';'))); // over the bound: not read
        QVERIFY(QFile::setPermissions(settingsPath, QFile::ReadOwner | QFile::WriteOwner));
        window.reset();
        openWindow(ToolSettings::load(settingsPath));
        connectAs(type);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), row);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        // One box in all since the window was opened: neither opening nor connecting may complain
        // about the settings, only the attempt to send a row that needs them.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(u"Not sent: "_qs) && boxes[0].text.contains(key)
                     && boxes[0].text.contains(settingsPath) && boxes[0].text.contains(shown),
                 qPrintable(boxes[0].text));
        QVERIFY2(answers().contains(boxes[0].text), qPrintable(answers()));
        pickEntry(child<QComboBox>("parameterList"), 0);
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        QTRY_COMPARE(modem->received(), QByteArray("ATI\r")); // and nothing before it
    }

    // The access code and the SMTP password, as configured or as typed, go to the modem as they
    // are; its echo shows them masked as the command line's output does.
    void secretsAreMaskedInTheAnswers_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<int>("row");
        // Where nothing is typed, the row goes out with its configured value.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("shown");
        // The mask keeps the length. Here it begins right after SMS_CONTROL and covers the quotes
        // and the comma too, eight characters and eight asterisks. The password rows keep their
        // quotes and mask only what stands between them, six or four characters.
        QTest::newRow("access code, GenPro24e")
            << Modem::GenPro24e << 7 << QString() << QByteArray("AT+EGFM=1,\"SMS_CONTROL\",\"8170\"\r")
            << u"AT+EGFM=1,\"SMS_CONTROL********\nOK\n"_qs;
        QTest::newRow("SMTP password, GenPro25e")
            << Modem::GenPro25e << 40 << QString() << QByteArray("AT+EGSMTPPW=\"908172\"\r") << u"AT+EGSMTPPW=\"******\"\nOK\n"_qs;
        // The typed password is not the configured one, so looking for the configured value alone
        // would not mask it.
        QTest::newRow("a password typed in its place")
            << Modem::GenPro25e << 40 << u"4938"_qs << QByteArray("AT+EGSMTPPW=\"4938\"\r") << u"AT+EGSMTPPW=\"****\"\nOK\n"_qs;
    }

    void secretsAreMaskedInTheAnswers()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        QFETCH(QString, shown);
        connectAs(type);
        sendFromExpertPanel(row, typed);
        QTRY_COMPARE(answers(), shown);
        // Needs no waiting: the echo has already been shown, so the modem has had the whole
        // command. The bytes are the unmasked ones.
        QCOMPARE(modem->received(), sent);
    }

    // Wherever the reads split the echo, no byte of the secret is ever shown: what a read shows is
    // the start of the masked line, and the rest shows with the next read.
    void aSecretSplitOverTwoReadsStaysMasked_data() { secretsAreMaskedInTheAnswers_data(); }

    void aSecretSplitOverTwoReadsStaysMasked()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        QFETCH(QString, shown);
        // The test holds the modem's end of the line here, so it alone decides which bytes arrive
        // with which read.
        const std::unique_ptr<PtyPair> line = connectToPlayedModem(type);
        sendFromExpertPanel(row, typed);
        // Takes the command off the line, as a modem would, and confirms it before any echo is
        // played.
        QCOMPARE(line->read(sent.size()), sent);

        const QByteArray echo = sent + "\r\nOK\r\n";
        const QString &answer = shown;
        // Runs from 1 to one less than the length, so neither part is ever empty. For the typed
        // password the echo is 25 bytes long, which makes 24 splits, and some of them fall inside
        // the password.
        for (qsizetype split = 1; split < echo.size(); ++split) {
            // The display grows with every round, so each round looks only at what was added since
            // this position.
            const qsizetype before = answers().size();
            arrive(*line, echo.left(split));
            const QString first = answers().mid(before);
            // The first part may show less than has arrived, as a doubtful tail is held back, but
            // what it shows must be the beginning of the masked answer. The split stands in both
            // texts so that a failure names it.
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
        const std::unique_ptr<PtyPair> line = connectToPlayedModem(Modem::GenPro25e);
        QVERIFY(window->sendRow(40));
        const QByteArray sent = "AT+EGSMTPPW=\"908172\"\r";
        QCOMPARE(line->read(sent.size()), sent);
        // An ordinary answer that happens to break off after the first two characters of the
        // password just sent. They could be the start of it, so they must not show yet.
        arrive(*line, "+EGIDT: \"Pump 90");
        QCOMPARE(answers(), u"+EGIDT: \"Pump "_qs);
        if (disconnect)
            QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        else
            window->onPollTimer();
        // Nothing followed to complete the password, so the two characters are shown as they are
        // and not masked or lost.
        QCOMPARE(answers(), u"+EGIDT: \"Pump 90"_qs);
    }

    // While connected, the communication group shows the port and the line settings in its title
    // row, right of its title in every language, under nothing; Disconnect and a lost line take
    // them away. The window's title stays as it is.
    void theLineIsShownWhileConnected_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("pulled");
        QTest::newRow("GenPro24e, Disconnect") << Modem::GenPro24e << u"9600 8N1"_qs << false;
        QTest::newRow("GenPro25e, Disconnect") << Modem::GenPro25e << u"115200 8N1"_qs << false;
        QTest::newRow("GenPro25e, cable pulled") << Modem::GenPro25e << u"115200 8N1"_qs << true;
    }

    void theLineIsShownWhileConnected()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(QString, settings);
        QFETCH(bool, pulled);
        auto *label = child<QLabel>("lineLabel");
        auto *group = child<QGroupBox>("communicationGroup");
        QVERIFY(label->isHidden());
        connectAs(type);
        QVERIFY(label->isVisible());
        // Built here from the path and the settings, for example the port followed by "9600 8N1";
        // the label and its tooltip must both hold exactly this.
        const QString line = modem->slavePath() + u" — "_qs + settings;
        QCOMPARE(label->text(), line);
        QCOMPARE(label->toolTip(), line);
        // English comes last, so the rest of the test runs in that language again.
        for (const char *flag : {"germanFlag", "frenchFlag", "spanishFlag", "englishFlag"}) {
            QTest::mouseClick(child(flag), Qt::LeftButton);
            // Read anew for each language, because the group's title changes its width and the
            // label has to make room. The checks below require that it lies inside the group,
            // starts right of the title text, ends above the topmost controls and is wide enough
            // for its text not to be cut off.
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
            // A lost line is reported in one box, which Disconnect does not raise; taking the
            // record also leaves none behind.
            QCOMPARE(MessageBox::takeRecords().size(), 1);
        } else {
            QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        }
        QCOMPARE(window->windowTitle(), u"ZADEze"_qs);
        QVERIFY(label->isHidden());
        QCOMPARE(label->text(), QString());
    }
};

// Supplies main with a QApplication, as widgets need. The class is declared in a .cpp file, so the
// code that moc generates for it has to be included below, after the declaration.
QTEST_MAIN(TestConnection)
#include "test_connection.moc"
