/*
 * Drives the main window's entry dialogs through simulated clicks, keys and pastes, and checks the
 * result in three places: what the dialog shows, what the ConfigurationSet holds, and which bytes
 * reach the simulated modem. A test connects as one modem type, then calls run(), which clicks a
 * button and hands the opened dialog to a lambda; that lambda usually calls play() to act and
 * look() to take a snapshot. Snapshots and strings are copied out by reference capture, so they
 * can be compared after the dialog has gone. Bytes arrive at the modem asynchronously, hence the
 * retrying comparisons after a send. The last tests cover the information window and the addresses
 * it may open.
 */
#include "app/glyphbutton.h"
#include "app/mainwindow.h"
#include "config/configfile.h"
#include "genpro/ptymodem.h"
#include "i18n/cp1252.h"
#include "support/windowtest.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>

namespace {

// Searches all descendants by object name and aborts the whole run if the name is missing, so
// callers use the result without a null check. A renamed control therefore stops the program with
// its name instead of failing one test.
QWidget *part(QWidget *dialog, const char *name)
{
    // The names are plain ASCII, for which the Latin-1 conversion is exact.
    QWidget *w = dialog->findChild<QWidget *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Takes the first line edit found at any depth, whatever its name, so the helpers work on a dialog
// with one entry field. It returns null where there is none, and the callers don't check for that.
QLineEdit *field(QWidget *dialog) { return dialog->findChild<QLineEdit *>(); }

// Clicks a slot's button where a user does, on its circle: the Windows styles take a click only on
// the circle and the label, not in the room right of a one-digit label, where its middle may be.
void clickSlot(QWidget *dialog, QChar slot)
{
    // The object name is put together from the digit: slot 3 gives "slot3Button". The temporary
    // string behind qPrintable() lives until the end of this full expression, long enough for
    // part() to use it.
    auto *button = qobject_cast<QRadioButton *>(part(dialog, qPrintable(u"slot"_qs + slot + u"Button"_qs)));
    QStyleOptionButton option;
    // initFrom() copies the state, rectangle, font and palette of a widget but knows nothing of
    // button texts, so the label is added by hand. The style then computes its layout from the
    // same data as for a real button.
    option.initFrom(button);
    option.text = button->text();
    const QRect circle = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    // The rectangle is in the button's own coordinates, which is what mouseClick() expects for its
    // position.
    QTest::mouseClick(button, Qt::LeftButton, {}, circle.center());
}

// Plays a list of user actions in a dialog: "s3" picks slot 3, ">" moves the cursor one position
// right, "clear" selects all and deletes it, "send" and "cancel" press the buttons, "enter",
// "escape" and "close" close it otherwise, anything else is typed.
void play(QWidget *dialog, const QStringList &actions)
{
    // The branches are tried in order and the typing branch is last, so a misspelt action is typed
    // into the field instead of being reported. Actions that close the dialog belong at the end of
    // a list. "enter" goes to the dialog itself when the field is disabled, as in the deletion
    // dialog, because a disabled widget takes no key input.
    for (const QString &action : actions) {
        // Needs exactly two characters with a digit second: "s2" picks a slot, while "send" falls
        // through to its own branch.
        if (action.startsWith(u's') && action.size() == 2 && action[1].isDigit())
            clickSlot(dialog, action[1]);
        else if (action == u">")
            QTest::keyClick(field(dialog), Qt::Key_Right);
        else if (action == u"clear") {
            // Real key strokes, unlike QLineEdit::clear(), take the same path as a user's editing,
            // including the signals that tell of an edit by hand.
            QTest::keyClick(field(dialog), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field(dialog), Qt::Key_Backspace);
        } else if (action == u"send")
            QTest::mouseClick(part(dialog, "confirmButton"), Qt::LeftButton);
        else if (action == u"cancel")
            QTest::mouseClick(part(dialog, "cancelButton"), Qt::LeftButton);
        else if (action == u"enter")
            QTest::keyClick(field(dialog)->isEnabled() ? static_cast<QWidget *>(field(dialog)) : dialog,
                            Qt::Key_Return);
        else if (action == u"escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (action == u"close")
            dialog->close();
        else
            typeText(field(dialog), action);
    }
}

// A snapshot by value, still valid once the dialog is closed. Defaults mean "not found": slot 0 is
// no slot, as the slots count from 1, and an empty selector means there was no slot group.
struct Opened {
    QString title, selector, confirm, cancel, text;
    int slot = 0;
    bool fieldEnabled = false;
};

// Reads what a dialog shows when it opens.
Opened look(QWidget *dialog)
{
    Opened o;
    o.title = dialog->windowTitle();
    // The group is optional here, while the two buttons below are required and end the run if
    // missing.
    if (auto *group = dialog->findChild<QGroupBox *>(u"slotGroup"_qs)) {
        o.selector = group->title();
        for (QRadioButton *b : group->findChildren<QRadioButton *>()) {
            // The slot number is read from the button's label, so a label that isn't a plain
            // number would give 0.
            if (b->isChecked())
                o.slot = b->text().toInt();
        }
    }
    o.confirm = qobject_cast<QPushButton *>(part(dialog, "confirmButton"))->text();
    o.cancel = qobject_cast<QPushButton *>(part(dialog, "cancelButton"))->text();
    // displayText() is what stands on the screen; text() can differ from it, for example when a
    // field has an input mask.
    o.text = field(dialog)->displayText();
    o.fieldEnabled = field(dialog)->isEnabled();
    return o;
}

} // namespace

// Stands in for the desktop's handler of addresses.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Kept in the order of opening, so the tests can check both the number of addresses and their
    // value.
    QList<QUrl> urls;

public slots:
    // QDesktopServices finds this method by its name "open" at run time. It must stay a slot with
    // one QUrl parameter, since a rename would not be noticed by the compiler.
    void open(const QUrl &url) { urls << url; }
};

// Each test function, and each row of a data-driven one, gets its own window and modem setup,
// because Qt Test calls init() before it and cleanup() after it. Values stored or sent in one row
// therefore don't reach the next. The helpers at the top deal with the dialogs; the slots below
// pair a table of rows with the function that plays them.
class TestDialogs : public WindowTest
{
    Q_OBJECT

private:
    // Gives the button that opens a dialog. Its isDone() is the tick that the tests expect after a
    // completed send and not after a cancel.
    GlyphButton *step(const char *name) const { return child<GlyphButton>(name); }

    // What the dialog that `button` opens shows; the dialog is then cancelled.
    Opened lookAndCancel(const char *button)
    {
        // Stays at its defaults if no dialog opens, so the caller's comparisons then fail on slot
        // 0 or an empty title.
        Opened opened;
        // The snapshot is taken before Cancel, while the dialog still exists.
        run(button, [&](QWidget *d) {
            opened = look(d);
            play(d, {u"cancel"_qs});
        });
        return opened;
    }

    // Clicks `button` and runs `step` on the dialog it opens.
    void run(const char *button, const NextModal::Step &step)
    {
        // Must exist before the click: the step has to run while the click is still being handled,
        // since seen() is asked as soon as mouseClick() returns. Set up afterwards, it would come
        // too late to operate the dialog.
        const NextModal next(step);
        QTest::mouseClick(child(button), Qt::LeftButton);
        // QVERIFY returns from this helper alone. The test is marked as failed, but the calling
        // function goes on with its next statement.
        QVERIFY(next.seen());
    }

private slots:
    // Qt Test runs this before each test function and before each data row. The settings are
    // filled first because the window receives them when it is opened.
    void init()
    {
        plugIn();
        ToolSettings settings;
        // Not mere filler: deletion() expects the maker's name as the title of the question box,
        // and infoWindow() expects all three values in its labels.
        settings.makerName = u"QUARVEL"_qs;
        settings.webAddress = u"https://maker.example.com"_qs;
        settings.authorLine = u"A. Author, engineer"_qs;
        openWindow(settings);
    }

    // Also runs after a failed row, so a test that returned early still has its window closed.
    void cleanup() { closeWindow(); }

    // Checks the state of a new set: the phone and SMS dialogs open on slot 1, numbers and
    // identity are empty, and the SMS text already has a default.
    void openingsRightAfterStart()
    {
        connectAs(Modem::GenPro25e);
        Opened phone, sms, identity;
        phone = lookAndCancel("setPhoneNumbersButton");
        sms = lookAndCancel("setSmsTextButton");
        identity = lookAndCancel("setIdentityButton");

        QCOMPARE(phone.title, u"Input"_qs);
        QCOMPARE(phone.selector, u"Destination number"_qs);
        QCOMPARE(phone.confirm, u"Send"_qs);
        QCOMPARE(phone.cancel, u"Cancel"_qs);
        QCOMPARE(phone.slot, 1);
        QCOMPARE(phone.text, QString());
        QVERIFY(phone.fieldEnabled);
        QCOMPARE(sms.selector, u"SMS-Text for Channel"_qs);
        QCOMPARE(sms.slot, 1);
        QCOMPARE(sms.text, u"Alert Channel 1"_qs);
        QCOMPARE(identity.title, u"Input"_qs);
        QCOMPARE(identity.text, QString());
        // Opening and cancelling three dialogs must not write a byte to the modem.
        QCOMPARE(modem->received(), QByteArray());
    }

    // The rows hold two rules apart. What is typed on a slot is stored at once, even if the dialog
    // is cancelled, while a send transmits just the slot selected at that moment.
    void phoneEntry_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("stored"); // numbers 1 and 2 afterwards
        QTest::addColumn<QByteArray>("bytes");

        // This list and the next differ in their last action alone, so a difference in the bytes
        // can come only from Cancel against Send.
        const QStringList cancelled = {u"0171"_qs, u"s2"_qs, u"0892"_qs, u"cancel"_qs};
        const QStringList sent = {u"0171"_qs, u"s2"_qs, u"0892"_qs, u"send"_qs};
        QTest::newRow("two slots typed, Cancel: both kept, nothing sent")
            << Modem::GenPro24e << cancelled << QStringList{u"0171"_qs, u"0892"_qs} << QByteArray();
        // Slot 2 is the current one when Send is pressed, so number 1 is stored but not
        // transmitted. The two modem types differ in the end of the command: 128 here, 1 in the
        // next row.
        QTest::newRow("two slots typed, Send: number 2 sent, GenPro24e")
            << Modem::GenPro24e << sent << QStringList{u"0171"_qs, u"0892"_qs} << QByteArray("AT+EGPHN=2,\"0892\",128\r");
        QTest::newRow("two slots typed, Send: number 2 sent, GenPro25e")
            << Modem::GenPro25e << sent << QStringList{u"0171"_qs, u"0892"_qs} << QByteArray("AT+EGPHN=2,\"0892\",1\r");
        // Typing "12", moving two positions right and typing "34" leaves a gap in the field. Both
        // the stored number and the command contain 1234.
        QTest::newRow("blanks between digits are closed up")
            << Modem::GenPro25e << QStringList{u"12"_qs, u">"_qs, u">"_qs, u"34"_qs, u"send"_qs} << QStringList{u"1234"_qs, QString()}
            << QByteArray("AT+EGPHN=1,\"1234\",1\r");
        // An empty number is not refused: the command goes out with nothing between its quotes.
        QTest::newRow("blank field sends command and appendix only")
            << Modem::GenPro24e << QStringList{u"send"_qs} << QStringList{QString(), QString()} << QByteArray("AT+EGPHN=1,\"\",128\r");
        // Of the five characters typed, "0" and "1" are accepted; the letters and the plus sign
        // are dropped one by one without stopping the rest.
        QTest::newRow("letters cannot be typed")
            << Modem::GenPro24e << QStringList{u"0a1+b"_qs, u"send"_qs} << QStringList{u"01"_qs, QString()}
            << QByteArray("AT+EGPHN=1,\"01\",128\r");
        QTest::newRow("Enter confirms") << Modem::GenPro24e << QStringList{u"55"_qs, u"enter"_qs} << QStringList{u"55"_qs, QString()}
                                        << QByteArray("AT+EGPHN=1,\"55\",128\r");
        QTest::newRow("Escape cancels") << Modem::GenPro24e << QStringList{u"55"_qs, u"escape"_qs} << QStringList{u"55"_qs, QString()}
                                        << QByteArray();
        QTest::newRow("the close box cancels")
            << Modem::GenPro24e << QStringList{u"55"_qs, u"close"_qs} << QStringList{u"55"_qs, QString()} << QByteArray();
    }

    // Plays one row, then opens the dialog a second time to show that the slot choice is forgotten
    // while the numbers are kept.
    void phoneEntry()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, stored);
        QFETCH(QByteArray, bytes);
        connectAs(type);
        run("setPhoneNumbersButton", {[&](QWidget *d) { play(d, actions); }});

        const ConfigurationSet &set = window->configurationSet();
        // The extra parentheses are needed: without them the macro would take the comma inside the
        // braces as the end of its first argument.
        QCOMPARE((QStringList{set.phoneNumber(1), set.phoneNumber(2)}), stored);
        // The bytes travel through the event loop, so this waits for them. For rows that expect
        // nothing, the comparison holds at once and doesn't wait for stray bytes.
        QTRY_COMPARE(modem->received(), bytes);
        if (bytes.isEmpty())
            QVERIFY(!step("setPhoneNumbersButton")->isDone());
        else
            QTRY_VERIFY(step("setPhoneNumbersButton")->isDone()); // the tick once the modem took the line

        // The next opening is on slot 1 with its number, whatever was picked before.
        Opened again;
        // Number 1 is expected even where the row ended on slot 2, so this fails if the last slot
        // were remembered.
        again = lookAndCancel("setPhoneNumbersButton");
        QCOMPARE(again.slot, 1);
        QCOMPARE(again.text, stored[0]);
    }

    // A send from a dialog also decides which row expert mode shows, with the values just sent.
    void afterASendExpertModeShowsTheRow()
    {
        connectAs(Modem::GenPro24e);
        // The blank typed inside "089 1" is gone from the command, which carries 0891.
        run("setPhoneNumbersButton", {[&](QWidget *d) { play(d, {u"s3"_qs, u"089 1"_qs, u"send"_qs}); }});
        QTRY_COMPARE(modem->received(), QByteArray("AT+EGPHN=3,\"0891\",128\r"));
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        QCOMPARE(child<QComboBox>("parameterList")->currentIndex(), 11);
        // The three fields together are the line that was sent, without its closing CR:
        // AT+EGPHN=3," then 0891 then ",128 make AT+EGPHN=3,"0891",128.
        QCOMPARE(child<QLineEdit>("commandField")->text(), u"AT+EGPHN=3,\""_qs);
        QCOMPARE(child<QLineEdit>("userValueField")->text(), u"0891"_qs);
        QCOMPARE(child<QLineEdit>("appendixField")->text(), u"\",128"_qs);

        // A second send keeps the mark; the opening is on slot 1 and number 3 stays stored.
        Opened again;
        // This dialog opens on slot 1, which is still empty, so the send concerns number 1 and
        // must leave number 3 alone.
        run("setPhoneNumbersButton", {[&](QWidget *d) {
                again = look(d);
                play(d, {u"send"_qs});
            }});
        QCOMPARE(again.slot, 1);
        QTRY_VERIFY(step("setPhoneNumbersButton")->isDone());
        QCOMPARE(window->configurationSet().phoneNumber(3), u"0891"_qs);
    }

    // NoButton in the answer column means that no question is expected at all, because the dialog
    // itself is cancelled. The two Yes rows differ in the command: one modem type gets the bare
    // index, the other an additional empty pair of quotes.
    void deletion_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<QString>("dialogAction");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Yes, GenPro24e") << Modem::GenPro24e << u"send"_qs << QMessageBox::Yes << QByteArray("AT+EGPHN=3\r");
        QTest::newRow("Yes, GenPro25e") << Modem::GenPro25e << u"send"_qs << QMessageBox::Yes << QByteArray("AT+EGPHN=3,\"\"\r");
        QTest::newRow("No") << Modem::GenPro24e << u"send"_qs << QMessageBox::No << QByteArray();
        QTest::newRow("Cancel in the dialog") << Modem::GenPro24e << u"cancel"_qs << QMessageBox::NoButton << QByteArray();
    }

    // A deletion takes two confirmations, Send in the dialog and Yes in the question. If either is
    // missing, the number stays stored, nothing is sent and no tick appears.
    void deletion()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(QString, dialogAction);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QByteArray, bytes);
        connectAs(type);
        // phoneNumber() gives a reference into the window's own set, so this assignment changes
        // what the dialog will load. It has to come before the dialog opens.
        window->configurationSet().phoneNumber(3) = u"0893"_qs;

        Opened opened, onSlot3;
        // The answer is set in advance because the question appears while run() is still busy with
        // the dialog. In the Cancel row none is set, as no box would use it.
        if (answer != QMessageBox::NoButton)
            MessageBox::setNextAnswer(answer);
        // Three stages in one open dialog: its first state, the state after slot 3 is picked, then
        // the action of the row.
        run("deletePhoneNumbersButton", [&](QWidget *d) {
            opened = look(d);
            play(d, {u"s3"_qs});
            onSlot3 = look(d);
            play(d, {dialogAction});
        });
        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        // Checked before boxes[0] is read below, which would be out of range if the question had
        // not been asked.
        QCOMPARE(boxes.size(), answer == QMessageBox::NoButton ? 0 : 1);

        QCOMPARE(opened.title, u"Delete"_qs);
        QCOMPARE(opened.confirm, u"Send"_qs);
        QVERIFY(!opened.fieldEnabled);
        QCOMPARE(onSlot3.text, u"0893"_qs); // the slot's number shows, not editable
        if (answer != QMessageBox::NoButton) {
            QCOMPARE(boxes[0].text, u"Really delete?"_qs);
            QCOMPARE(boxes[0].title, u"QUARVEL"_qs);
            QCOMPARE(boxes[0].icon, QMessageBox::Question);
        }
        QTRY_COMPARE(modem->received(), bytes);
        // Expected bytes stand for "deleted" here: an empty expectation means the old number must
        // still be there.
        QCOMPARE(window->configurationSet().phoneNumber(3), bytes.isEmpty() ? u"0893"_qs : QString());
        if (bytes.isEmpty())
            QVERIFY(!step("deletePhoneNumbersButton")->isDone());
        else
            QTRY_VERIFY(step("deletePhoneNumbersButton")->isDone()); // the tick once the modem took the line

        // "Set phone numbers" makes the field usable again.
        Opened entering;
        // Entry follows deletion in the same window, so a field left disabled by the deletion
        // would show up here.
        entering = lookAndCancel("setPhoneNumbersButton");
        QVERIFY(entering.fieldEnabled);
        QCOMPARE(entering.title, u"Input"_qs);
    }

    // Unlike phone numbers, an identity keeps its blanks, also at both ends. Unlike the phone and
    // SMS dialogs, Cancel here discards what was typed.
    void identity_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("spaces kept, GenPro24e")
            << Modem::GenPro24e << QStringList{u" Pump 7 "_qs, u"send"_qs} << u" Pump 7 "_qs << QByteArray("AT+EGIDT=\" Pump 7 \"\r");
        // The umlaut is sent as the single byte E4. The hex escape ends before the "t" because
        // that is no hexadecimal digit.
        QTest::newRow("GenPro25e") << Modem::GenPro25e << QStringList{u"Gerät"_qs, u"send"_qs} << u"Gerät"_qs
                                   << QByteArray("AT+EGIDT=0,\"Ger\xE4t\"\r");
        // Of the 26 letters typed, the first 20 remain, a to t.
        QTest::newRow("typing stops at 20")
            << Modem::GenPro24e << QStringList{u"abcdefghijklmnopqrstuvwxyz"_qs, u"send"_qs} << u"abcdefghijklmnopqrst"_qs
            << QByteArray("AT+EGIDT=\"abcdefghijklmnopqrst\"\r");
        QTest::newRow("Cancel keeps the old identity")
            << Modem::GenPro24e << QStringList{u"New"_qs, u"cancel"_qs} << u"Old"_qs << QByteArray();
    }

    // Starts from a known identity, so that the Cancel row can tell "kept" from "never set".
    void identity()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(QStringList, actions);
        QFETCH(QString, stored);
        QFETCH(QByteArray, bytes);
        connectAs(type);
        window->configurationSet().identity = u"Old"_qs;
        run("setIdentityButton", {[&](QWidget *d) {
                QCOMPARE(field(d)->text(), u"Old"_qs);
                // Emptied from code so that the row's typing replaces the old identity instead of
                // being added to it.
                field(d)->clear();
                play(d, actions);
            }});
        QCOMPARE(window->configurationSet().identity, stored);
        QTRY_COMPARE(modem->received(), bytes);
        if (bytes.isEmpty())
            QVERIFY(!step("setIdentityButton")->isDone());
        else
            QTRY_VERIFY(step("setIdentityButton")->isDone()); // the tick once the modem took the line

        QString shown;
        // The second opening proves that the dialog reloads from the set: after a cancel it shows
        // "Old" again, not the abandoned text.
        run("setIdentityButton", {[&](QWidget *d) {
                shown = field(d)->text();
                play(d, {u"cancel"_qs});
            }});
        QCOMPARE(shown, stored);
    }

    // The typed text is added to the default: " Water high" on slot 2 gives "Alert Channel 2 Water
    // high". The rows thus also rely on the cursor standing at the end after a slot change.
    void smsText_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("channel 2 with spaces, GenPro24e")
            << Modem::GenPro24e << QStringList{u"s2"_qs, u" Water high"_qs, u"send"_qs}
            << QByteArray("AT+EGINP=2,\"C\",\"Alert Channel 2 Water high\"\r");
        QTest::newRow("channel 2, GenPro25e") << Modem::GenPro25e << QStringList{u"s2"_qs, u"!"_qs, u"send"_qs}
                                              << QByteArray("AT+EGINP=2,\"C\",\"Alert Channel 2!\",1\r");
        QTest::newRow("typed then cancelled: stored, not sent")
            << Modem::GenPro24e << QStringList{u"s2"_qs, u" Water high"_qs, u"cancel"_qs} << QByteArray();
    }

    // As with phone numbers, the text is stored while it is typed, so the cancelled row expects
    // the same stored text as the sent one.
    void smsText()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(QStringList, actions);
        QFETCH(QByteArray, bytes);
        connectAs(type);
        run("setSmsTextButton", {[&](QWidget *d) { play(d, actions); }});
        // The table has no column for the stored text. The expectation is chosen by the second
        // action instead, so a new row with another text needs this line changed too.
        QCOMPARE(window->configurationSet().smsText(2),
                 actions[1] == u"!" ? u"Alert Channel 2!"_qs : u"Alert Channel 2 Water high"_qs);
        // Typing on slot 2 must not touch the text of slot 1.
        QCOMPARE(window->configurationSet().smsText(1), u"Alert Channel 1"_qs);
        QTRY_COMPARE(modem->received(), bytes);
        if (bytes.isEmpty())
            QVERIFY(!step("setSmsTextButton")->isDone());
        else
            QTRY_VERIFY(step("setSmsTextButton")->isDone()); // the tick once the modem took the line
    }

    // Types 130 characters and expects 120. The result is read from the set after a cancel, which
    // works because SMS texts are stored as they are typed.
    void smsTypingStopsAt120()
    {
        connectAs(Modem::GenPro24e);
        run("setSmsTextButton", {[&](QWidget *d) {
                field(d)->clear();
                typeText(field(d), QString(130, u'x'));
                play(d, {u"cancel"_qs});
            }});
        QCOMPARE(window->configurationSet().smsText(1), QString(120, u'x'));
    }

    // The language is switched once, before the dialogs are opened, and each of the four must then
    // show German captions.
    void captionsFollowTheLanguageAtTheNextOpening()
    {
        connectAs(Modem::GenPro24e);
        QTest::mouseClick(child("germanFlag"), Qt::LeftButton);
        window->configurationSet().phoneNumber(1) = u"1"_qs;
        Opened phone, sms, identity, deleting;
        phone = lookAndCancel("setPhoneNumbersButton");
        sms = lookAndCancel("setSmsTextButton");
        identity = lookAndCancel("setIdentityButton");
        // Answers No, so that the question's text can be read without deleting anything.
        MessageBox::setNextAnswer(QMessageBox::No);
        run("deletePhoneNumbersButton", {[&](QWidget *d) {
                deleting = look(d);
                play(d, {u"send"_qs});
            }});
        // value(0) gives a default record if no box appeared, so the comparison below fails
        // cleanly instead of reading past the end of the list.
        const QString question = MessageBox::takeRecords().value(0).text;
        QCOMPARE(phone.title, u"Eingabe"_qs);
        QCOMPARE(phone.selector, u"Rufnummernpeicher"_qs);
        QCOMPARE(phone.confirm, u"Senden"_qs);
        QCOMPARE(phone.cancel, u"Abbrechen"_qs);
        QCOMPARE(sms.selector, u"SMS-Text für Kanal"_qs);
        QCOMPARE(identity.confirm, u"Senden"_qs);
        QCOMPARE(deleting.title, u"Löschen"_qs);
        QCOMPARE(question, u"Wirklich löschen?"_qs);
    }

    // Opening a dialog loads its field from the set; that load never writes back. A number from a
    // file that the field cannot show as it is (a "+", more than 20 digits) stays stored whole.
    void loadedValuesTheFieldCannotHoldStayStored()
    {
        QTemporaryDir dir;
        // Each value breaks a rule of typing: a plus sign, 25 digits, 150 characters against a
        // limit of 120, and 30 against 20. They are written to a file and loaded from it, as a
        // user would meet them.
        ConfigurationSet set = ConfigurationSet::initial();
        set.phoneNumber(1) = u"+4930123"_qs;
        set.phoneNumber(2) = u"1234567890123456789012345"_qs;
        set.smsText(1) = QString(150, u's');
        set.identity = u"an identity longer than twenty"_qs;
        QVERIFY(ConfigFile::save(dir.filePath(u"site.gsm"_qs), set, nullptr));
        window->loadFile(dir.filePath(u"site.gsm"_qs));
        connectAs(Modem::GenPro24e);

        Opened phone1, phone2, sms;
        QString identityShown;
        // Changing the slot loads the field a second time, another moment at which a shortened
        // value could be written back.
        run("setPhoneNumbersButton", {[&](QWidget *d) {
                phone1 = look(d);
                play(d, {u"s2"_qs});
                phone2 = look(d);
                play(d, {u"cancel"_qs});
            }});
        sms = lookAndCancel("setSmsTextButton");
        run("setIdentityButton", {[&](QWidget *d) {
                identityShown = field(d)->text();
                play(d, {u"cancel"_qs});
            }});
        // Compares the whole set, so a change to a value that no dialog showed would be found as
        // well.
        QCOMPARE(window->configurationSet(), set);
        QCOMPARE(phone1.text, u"+4930123"_qs);
        QCOMPARE(phone2.text, set.phoneNumber(2)); // shown whole
        QCOMPARE(sms.text, QString(150, u's'));    // shown whole
        QCOMPARE(identityShown, set.identity);
        QCOMPARE(modem->received(), QByteArray());
    }

    // What is typed or pasted into a single-line field never breaks a command or the file: a run
    // of CR/LF and each TAB become one space, other control characters are dropped.
    void pastedTextStaysOneLine_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("fileLine"); // the line of the saved file that holds the value, from 0
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QString>("shown");
        // CR LF becomes one space and the TAB another; NUL, DEL and ESC vanish, which leaves "Pump
        // failure now!". The _qs literal knows its length, so the NUL in the middle doesn't cut
        // the string short.
        QTest::newRow("SMS text") << u"sms"_qs << u"Pump\r\nfailure\tnow\0!\x7F\x1B"_qs
                                  << QByteArray("AT+EGINP=1,\"C\",\"Pump failure now!\"\r") << 6
                                  << QByteArray("Pump failure now!") << u"Pump failure now!"_qs;
        // Two line feeds make one space, and so does the single CR. The control character after it
        // is dropped and the closing TAB becomes a space that is kept: "Station 7 X ".
        QTest::newRow("identity") << u"identity"_qs << u"Station\n\n7\r\x01X\t"_qs
                                  << QByteArray("AT+EGIDT=\"Station 7 X \"\r") << 9 << QByteArray("Station 7 X ")
                                  << u"Station 7 X "_qs;
        QTest::newRow("expert User-Value") << u"userValue"_qs << u"A\r\n\r\nB\0"_qs << QByteArray("AT+EGIDT=\"A B\"\r")
                                           << -1 << QByteArray() << u"A B"_qs;
        // The literal is in two pieces because \0 followed directly by 5 would be read as one
        // octal escape. The field shows the blanks as "0171 23 45", while command and file have
        // 01712345.
        QTest::newRow("phone number") << u"phone"_qs
                                      << u"0171\r\n23\t4\0"
                                         u"5"_qs
                                      << QByteArray("AT+EGPHN=1,\"01712345\",128\r") << 1 << QByteArray("01712345")
                                      << u"0171 23 45"_qs;
    }

    // Pastes by the keyboard shortcut, sends, then saves, so that one pasted text is checked on
    // its whole way.
    void pastedTextStaysOneLine()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QByteArray, bytes);
        QFETCH(int, fileLine);
        QFETCH(QByteArray, saved);
        QFETCH(QString, shown);
        connectAs(Modem::GenPro24e);
        QString afterPaste;
        // Selecting everything first makes the paste replace the loaded value. The display is read
        // right after the paste, before Send can change the stored value.
        const auto pasteOverAll = [&](QLineEdit *edit) {
            QGuiApplication::clipboard()->setText(pasted);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            afterPaste = edit->displayText();
        };
        // Expert mode edits in the main window and opens no dialog, so this branch clicks directly
        // instead of going through run().
        if (field == u"userValue") {
            QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
            // The identity row supplies the AT+EGIDT command around the pasted value.
            pickEntry(child<QComboBox>("parameterList"), Modem::IdentityRow);
            pasteOverAll(child<QLineEdit>("userValueField"));
            QTest::mouseClick(child("sendButton"), Qt::LeftButton);
        } else {
            const char *button = field == u"sms"        ? "setSmsTextButton"
                                 : field == u"identity" ? "setIdentityButton"
                                                        : "setPhoneNumbersButton";
            run(button, {[&](QWidget *d) {
                    // The fetched variable named field hides the helper function of the same name;
                    // the leading :: reaches the function.
                    pasteOverAll(::field(d));
                    play(d, {u"send"_qs});
                }});
        }
        QCOMPARE(afterPaste, shown);
        QTRY_COMPARE(modem->received(), bytes);

        QTemporaryDir dir;
        window->saveFile(dir.filePath(u"site.gsm"_qs));
        QFile file(dir.filePath(u"site.gsm"_qs));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Splitting at the line feed leaves a CR at the end of each line and one empty element
        // after the last. A line break that slipped into a value would raise the count above 12.
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 12); // eleven lines, each ended by CR LF
        if (fileLine >= 0)
            QCOMPARE(lines[fileLine], saved + '\r');
    }

    // A paste that is too long is cut at its end, not refused as a whole.
    void aPasteOverTheLimitKeepsItsStart()
    {
        connectAs(Modem::GenPro24e);
        QString identity, sms;
        // Selects everything before pasting, so each call replaces the content. The third paste
        // below is written out because it has to add to the text instead.
        const auto paste = [](QLineEdit *edit, const QString &text) {
            QGuiApplication::clipboard()->setText(text);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        };
        run("setIdentityButton", {[&](QWidget *d) {
                paste(field(d), u"abcdefghijklmnopqrstuvwxyz"_qs);
                identity = field(d)->text();
                play(d, {u"send"_qs});
            }});
        run("setSmsTextButton", {[&](QWidget *d) {
                paste(field(d), QString(100, u'x'));
                // end(false) moves the cursor to the end without marking text, so that what
                // follows starts from a known position.
                field(d)->end(false);
                paste(field(d), QString(100, u'y')); // replaces all again: still 100
                field(d)->end(false);
                // The field holds 100 characters and the limit is 120, so 20 of these 50 are
                // taken, behind the existing text.
                QGuiApplication::clipboard()->setText(QString(50, u'z'));
                QTest::keyClick(field(d), Qt::Key_V, Qt::ControlModifier); // 20 of them fit
                sms = field(d)->text();
                play(d, {u"cancel"_qs});
            }});
        QCOMPARE(identity, u"abcdefghijklmnopqrst"_qs);
        QTRY_COMPARE(modem->received(), QByteArray("AT+EGIDT=\"abcdefghijklmnopqrst\"\r"));
        QCOMPARE(sms, QString(100, u'y') + QString(20, u'z'));
        // The dialog was cancelled, yet the pasted text is in the set: pasting stores at once,
        // just as typing does.
        QCOMPARE(window->configurationSet().smsText(1), sms);
    }

    // A text from a file longer than the typing limit is shown whole, can be shortened, and never
    // grows by typing.
    void aLongLoadedTextNeverGrows()
    {
        // Runs with 25 characters against a typing limit of 20. Each step either shortens the text
        // or leaves its length as it was.
        connectAs(Modem::GenPro24e);
        const QString longIdentity = QString(25, u'i');
        window->configurationSet().identity = longIdentity;
        QString afterTyping, afterBackspace;
        run("setIdentityButton", {[&](QWidget *d) {
                QCOMPARE(field(d)->text(), longIdentity);
                // Typing over a selection would replace it, so the cursor is first put at the end
                // with nothing selected.
                field(d)->end(false);
                typeText(field(d), u"x"_qs);
                afterTyping = field(d)->text();
                // Leaves 24 characters, still over the limit of 20, so the "y" typed next is
                // refused too.
                QTest::keyClick(field(d), Qt::Key_Backspace);
                typeText(field(d), u"y"_qs);
                afterBackspace = field(d)->text();
                play(d, {u"send"_qs});
            }});
        QCOMPARE(afterTyping, longIdentity);
        QCOMPARE(afterBackspace, QString(24, u'i'));
        QTRY_COMPARE(modem->received(), "AT+EGIDT=\"" + QByteArray(24, 'i') + "\"\r");
    }

    // A number from a file is shown as it stands, every character of it can be deleted, and what is
    // sent loses only its blanks (spaces and TABs): no other number takes its place.
    void loadedNumbersAreShownAsTheyStand_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QByteArray>("sent");

        const QStringList send = {u"send"_qs};
        QTest::newRow("a + and spaces") << QByteArray("+49 30 1234") << send << QByteArray("+49301234");
        QTest::newRow("a loaded + retyped away")
            << QByteArray("+49 30 1234") << QStringList{u"clear"_qs, u"0049301234"_qs, u"send"_qs}
            << QByteArray("0049301234");
        // "Del" is an action of this test alone, handled in its own loop; play() would type it as
        // text. It removes the first character, so +4930 becomes 4930.
        QTest::newRow("a + deleted") << QByteArray("+4930") << QStringList{u"Del"_qs, u"send"_qs} << QByteArray("4930");
        QTest::newRow("a TAB") << QByteArray("0171\t5551234") << send << QByteArray("01715551234");
        QTest::newRow("a semicolon") << QByteArray("12;34") << send << QByteArray("12;34");
        QTest::newRow("an underscore") << QByteArray("1_2") << send << QByteArray("1_2");
    }

    void loadedNumbersAreShownAsTheyStand()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, actions);
        QFETCH(QByteArray, sent);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes the file by hand, so that the characters under test don't depend on the program's
        // own saving. The first line is the heading, and numbers 1 and 2 follow. The second number
        // differs from the first, so a mix-up of the slots would be seen.
        file.write("---GSM-Modem Configurator---\r\n" + line + "\r\n0302222\r\n");
        file.close();
        window->loadFile(path);
        connectAs(Modem::GenPro24e);

        Opened opened;
        run("setPhoneNumbersButton", {[&](QWidget *d) {
                // Leaving slot 1 and coming back stores and reloads nothing by itself: the text
                // must still be the line from the file, blanks included.
                play(d, {u"s2"_qs, u"s1"_qs}); // back from another slot: still this slot's number
                opened = look(d);
                for (const QString &action : actions) {
                    if (action == u"Del") {
                        field(d)->setCursorPosition(0);
                        QTest::keyClick(field(d), Qt::Key_Delete);
                    } else {
                        play(d, {action});
                    }
                }
            }});
        // The bytes of the file are decoded as code page 1252 before they are compared with the
        // text on screen.
        QCOMPARE(opened.text, Cp1252::decode(line));
        QTRY_COMPARE(modem->received(), "AT+EGPHN=1,\"" + sent + "\",128\r");
    }

    // A "+" that came from a file is shown, kept, sent and saved; typing still takes digits only.
    void aLoadedPlusSurvivesThePhoneDialog()
    {
        // The same file is loaded, changed through two sends, saved and read again, so the plus
        // sign is followed over its whole round trip.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("---GSM-Modem Configurator---\r\n+49 30 1234\r\n+44 20\r\n");
        file.close();
        window->loadFile(path);
        connectAs(Modem::GenPro24e);

        Opened opened;
        run("setPhoneNumbersButton", {[&](QWidget *d) {
                opened = look(d);
                play(d, {u"send"_qs});
            }});
        QCOMPARE(opened.text, u"+49 30 1234"_qs); // as it stands
        QTRY_COMPARE(modem->received(), QByteArray("AT+EGPHN=1,\"+49301234\",128\r"));
        // Sending also replaces the stored number by the one without blanks, which is why the
        // saved file has none either.
        QCOMPARE(window->configurationSet().phoneNumber(1), u"+49301234"_qs);

        // Typing on slot 2 keeps its "+" and takes digits only.
        modem->clearReceived();
        run("setPhoneNumbersButton", {[&](QWidget *d) {
                play(d, {u"s2"_qs});
                field(d)->end(false);
                // From "7+a8" the digits 7 and 8 are taken. Added to the loaded "+44 20", they
                // give +442078 once the blank is closed up.
                typeText(field(d), u"7+a8"_qs);
                play(d, {u"send"_qs});
            }});
        QTRY_COMPARE(modem->received(), QByteArray("AT+EGPHN=2,\"+442078\",128\r"));
        QCOMPARE(window->configurationSet().phoneNumber(2), u"+442078"_qs);

        window->saveFile(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Skips the heading and takes the two number lines, each still ending in CR because the
        // split is at the line feed.
        QCOMPARE(file.readAll().split('\n').mid(1, 2), (QList<QByteArray>{"+49301234\r", "+442078\r"}));
    }

    // This window isn't modal, so it is found as a child of the main window instead of being
    // handled by run().
    void infoWindow()
    {
        QTest::mouseClick(child("infoButton"), Qt::LeftButton);
        auto *info = window->findChild<QDialog *>(u"InfoWindow"_qs);
        // The pointer is tested before it is used; the checks below would otherwise go through a
        // null pointer if the window were missing.
        QVERIFY(info && info->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr); // the main window stays usable
        QCOMPARE(info->windowTitle(), u"Info"_qs);
        QCOMPARE(info->findChild<QGroupBox *>(u"makerGroup"_qs)->title(), u"Createur"_qs);
        QCOMPARE(info->findChild<QLabel *>(u"makerNameLabel"_qs)->text(), u"QUARVEL"_qs);
        auto *address = info->findChild<QLabel *>(u"webAddressLabel"_qs);
        QCOMPARE(address->text(), u"https://maker.example.com"_qs);
        QVERIFY(address->font().underline());
        QCOMPARE(address->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(info->findChild<QLabel *>(u"authorLabel"_qs)->text(), u"A. Author, engineer"_qs);
        auto *close = info->findChild<QPushButton *>(u"closeButton"_qs);
        QCOMPARE(close->text(), u" Jou!"_qs);

        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!info->isVisible());
        QTest::mouseClick(child("infoButton"), Qt::LeftButton);
        // The pointer from the first opening is used again: closing hides the window, and the
        // second click must show the same object.
        QVERIFY(info->isVisible());
    }

    // The address comes from the settings, so it could name anything that the desktop can open.
    // The rows expect that only http and https are passed on and that a click on the others does
    // nothing.
    void webAddressOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << u"https://maker.example.com"_qs << true;
        QTest::newRow("http") << u"http://maker.example.com/de"_qs << true;
        QTest::newRow("a local file") << u"file:///etc/passwd"_qs << false;
        QTest::newRow("a program") << u"/usr/bin/xterm"_qs << false;
        QTest::newRow("a script address") << u"javascript:alert(1)"_qs << false;
    }

    void webAddressOpensOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        ToolSettings settings;
        settings.webAddress = address;
        // Replaces the window made by init(), because the address is given to the window at its
        // construction. The old window is destroyed by the assignment, and cleanup() then closes
        // the new one.
        window = std::make_unique<MainWindow>(settings);

        UrlRecorder recorder;
        // The refused schemes are registered as well. If such an address were opened after all, it
        // would land in the recorder and be counted, not reach the desktop.
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
        QTest::mouseClick(child("infoButton"), Qt::LeftButton);
        auto *label = window->findChild<QDialog *>(u"InfoWindow"_qs)->findChild<QLabel *>(u"webAddressLabel"_qs);
        // A point near the upper left corner of the label, so the click doesn't depend on how wide
        // the address is.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
        // Handlers are removed before the comparisons: a failing QCOMPARE returns at once and
        // destroys the recorder, which would leave them registered for an object that no longer
        // exists.
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        QCOMPARE(recorder.urls.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(recorder.urls[0], QUrl(address));
    }
};

// Supplies main() with an application object that supports widgets, which the dialogs need. The
// moc include after it is required because classes with Q_OBJECT are defined in this source file
// and not in a header.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
