/*
 * Drives the main window as a user would, with clicks, picks, typing and resizing, and reads back
 * what its controls show. The port it offers is the path of a modem object plugged in before the
 * window opens; no test here connects to it. Controls are found by their object names, so these
 * names are part of what the tests hold fixed. Positions and sizes are compared to the pixel with
 * the layout for 546 x 419, and the picks in the lists are checked by the fields they fill. Where
 * a message box is expected, its record is taken instead of a dialog being answered.
 */
#include "app/artwork.h"
#include "app/glyphbutton.h"
#include "app/mainwindow.h"
#include "genpro/ptymodem.h"
#include "support/windowtest.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include "app/answerview.h"
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

// Needed for the column of languages in noSmallerThanItsControls_data.
Q_DECLARE_METATYPE(I18n::Language)

class TestMainWindow : public WindowTest
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. The modem comes first, because the window
    // looks for ports while it is being built and puts up a box if there is none.
    void init()
    {
        plugIn();
        openWindow();
    }

    // Also closes the window that noPortAtStartThenAPortAppears puts in the place of the one
    // opened by init.
    void cleanup() { closeWindow(); }

    // Each button shows the program's own glyph, at its size and at twice it for a 2x screen, and
    // greys it when the button is disabled.
    void buttonGlyphs_data()
    {
        QTest::addColumn<QString>("button");
        // The glyph travels as a number and is cast back in the test, which spares a metatype for
        // the enum.
        QTest::addColumn<int>("glyph");
        QTest::addColumn<int>("size");
        // The two step buttons are listed with the Pending glyph, as no step is done in a window
        // just opened.
        const std::pair<const char *, Artwork::Glyph> rows[] = {
            {"connectButton", Artwork::Glyph::Connect},    {"disconnectButton", Artwork::Glyph::Disconnect},
            {"sendAllButton", Artwork::Glyph::SendAll},    {"loadButton", Artwork::Glyph::Load},
            {"saveButton", Artwork::Glyph::Save},          {"autosetButton", Artwork::Glyph::Pending},
            {"setSmsTextButton", Artwork::Glyph::Pending}, {"infoButton", Artwork::Glyph::Info},
        };
        for (const auto &[button, glyph] : rows)
            QTest::newRow(button) << QString::fromLatin1(button) << int(glyph)
                                  << (glyph == Artwork::Glyph::Info ? 22 : 16);
    }

    // Compares the button's icon with the artwork pixel by pixel, then checks the artwork itself,
    // since a button and a glyph that are both blank would be equal too.
    void buttonGlyphs()
    {
        QFETCH(QString, button);
        QFETCH(int, glyph);
        QFETCH(int, size);
        auto *control = child<QAbstractButton>(button);
        QCOMPARE(control->iconSize(), QSize(size, size));
        const QIcon icon = control->icon();
        const QImage own = Artwork::glyph(Artwork::Glyph(glyph)).pixmap(QSize(size, size)).toImage();
        QCOMPARE(icon.pixmap(QSize(size, size)).toImage(), own);
        // For the info button this means 22 x 22 and 44 x 44, for the others 16 x 16 and 32 x 32.
        QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(size, size), QSize(2 * size, 2 * size)}));
        // Asked for at a ratio of 2, a 16 px glyph must give 32 x 32 real pixels. QIcon does not
        // enlarge a pixmap, so this size comes out only if the icon holds the larger picture.
        const QImage sharp = icon.pixmap(QSize(size, size), 2.0).toImage();
        QCOMPARE(sharp.size(), QSize(2 * size, 2 * size));
        // Counts the pixels that are more than half opaque. More than a tenth of the area is
        // required: at 16 px that is over 25 of 256, at 22 px over 48 of 484.
        int drawn = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                drawn += qAlpha(own.pixel(x, y)) > 128;
        QVERIFY2(drawn > size * size / 10, qPrintable(QString::number(drawn)));
        // The greyed picture is asked of the icon itself, so the button need not be disabled for
        // it.
        QVERIFY(icon.pixmap(QSize(size, size), QIcon::Disabled).toImage() != own);
    }

    // Puts the pixels of each glyph into a set. Two glyphs with the same picture would fall
    // together and leave the set smaller than the list.
    void everyGlyphIsItsOwn()
    {
        QSet<QByteArray> seen;
        for (const Artwork::Glyph glyph : Artwork::AllGlyphs) {
            const QImage image = Artwork::glyph(glyph).pixmap(Artwork::glyphSize(glyph)).toImage();
            // A null image has no pixels and would enter the set as an empty entry, which could
            // pass for one more distinct glyph.
            QVERIFY(!image.isNull());
            // The bytes are copied into the array, so the entry outlives the image of this turn.
            seen.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
        }
        QCOMPARE(seen.size(), int(std::size(Artwork::AllGlyphs)));
    }

    // A step button's four looks read apart: not done shows a glyph on the left that is no tick,
    // the others each their own glyph on the right.
    void stepLooksAreDistinct()
    {
        auto *step = child<GlyphButton>(u"setPhoneNumbersButton"_qs);
        const int glyph = step->iconSize().width();
        // Where the glyph stands when it is on the left, centred in height: a 16 px glyph in a
        // button 30 px high starts at y = 7. The right-hand place is its mirror image, with the
        // same margin from the other edge.
        const QRect left(step->margin(), (step->height() - glyph) / 2, glyph, glyph);
        const QRect right(step->width() - step->margin() - glyph, left.y(), glyph, glyph);
        QSet<QByteArray> seen;
        for (const GlyphButton::Look look : {GlyphButton::Look::NotDone, GlyphButton::Look::Accepted,
                                             GlyphButton::Look::Refused, GlyphButton::Look::NotAnswered}) {
            step->setLook(look);
            // Renders the button into a picture, caption included, from which the two glyph places
            // are cut out.
            const QImage shown = step->grab().toImage();
            const QImage glyphShown = shown.copy(look == GlyphButton::Look::NotDone ? left : right);
            // The place opposite the glyph. If the two cuts are equal, nothing tells the sides
            // apart, as when no glyph was drawn at all.
            const QImage otherSide = shown.copy(look == GlyphButton::Look::NotDone ? right : left);
            QVERIFY2(glyphShown != otherSide, "the glyph is not where the look puts it");
            seen.insert(QByteArray(reinterpret_cast<const char *>(glyphShown.constBits()), glyphShown.sizeInBytes()));
        }
        // Equal pictures fall together in the set, so four entries mean that no two looks show the
        // same thing in their place.
        QCOMPARE(seen.size(), 4);
        step->setLook(GlyphButton::Look::NotDone);
        // The looks could all differ and the undone one still show the tick, so the two glyphs are
        // compared directly.
        const QImage pending = Artwork::glyph(Artwork::Glyph::Pending).pixmap(QSize(16, 16)).toImage();
        QVERIFY(pending != Artwork::glyph(Artwork::Glyph::Done).pixmap(QSize(16, 16)).toImage());
    }

    // The layout of the window just opened, one row for each named control. Bounds are relative to
    // the parent: the answer display at 8, 24 in a group at 280, 192 stands at 288, 216 in the
    // window.
    void controlsAtStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("bounds"); // width or height -1: the control sizes itself
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("shown");

        // A nullptr text means that the control has none to compare; u"" means that it must be
        // empty. A width of -1 leaves the size unchecked, for labels that take theirs from font
        // and text.
        struct Row {
            const char *name, *parent;
            QRect bounds;
            const char16_t *text;
            bool enabled, shown;
        };
        // The steps panel and the expert panel have the same bounds, and only the steps panel is
        // shown at the start. A control moved in the layout needs its new numbers here, and often
        // in resizeRule as well.
        const Row rows[] = {
            {"headerPanel", "MainWindow", {8, 8, 531, 404}, nullptr, true, true},
            {"logo", "MainWindow", {18, 24, 170, 25}, nullptr, true, true},
            {"productLabel", "MainWindow", {200, 32, -1, -1}, u"Pendrak V1.2", true, true},
            {"germanFlag", "MainWindow", {344, 20, 21, 15}, nullptr, true, true},
            {"englishFlag", "MainWindow", {372, 20, 21, 15}, nullptr, true, true},
            {"frenchFlag", "MainWindow", {344, 40, 21, 15}, nullptr, true, true},
            {"spanishFlag", "MainWindow", {372, 40, 21, 15}, nullptr, true, true},
            {"infoButton", "MainWindow", {440, 16, 28, 28}, nullptr, true, true},
            {"answerGroup", "MainWindow", {280, 192, 248, 209}, u"Modem Answer", true, true},
            // The free line takes its room from the display's height.
            {"answerDisplay", "answerGroup", {8, 24, 226, 142}, u"", true, true},
            {"freeLineField", "answerGroup", {8, 172, 226, 21}, u"", false, true},
            {"stepsGroup", "MainWindow", {16, 168, 257, 233}, u"Configuration", true, true},
            {"autosetButton", "stepsGroup", {8, 36, 240, 30}, u"Autoset base parameters", false, true},
            {"setPhoneNumbersButton", "stepsGroup", {8, 76, 240, 30}, u"Set phone numbers", false, true},
            {"deletePhoneNumbersButton", "stepsGroup", {8, 116, 240, 30}, u"Delete phone numbers", false, true},
            {"setIdentityButton", "stepsGroup", {8, 156, 240, 30}, u"Set Identity", false, true},
            {"setSmsTextButton", "stepsGroup", {8, 196, 240, 30}, u"Set SMS-Text", false, true},
            {"sequenceProgress", "stepsGroup", {149, 12, 100, 17}, nullptr, true, false},
            {"invertAlertBox", "stepsGroup", {8, 16, 129, 17}, u"invert alert", true, false},
            {"communicationGroup", "MainWindow", {16, 64, 257, 97}, u"Communication", true, true},
            {"portList", "communicationGroup", {16, 24, 81, 21}, nullptr, true, true},
            {"connectButton", "communicationGroup", {16, 56, 100, 30}, u"Connect", true, true},
            {"disconnectButton", "communicationGroup", {128, 56, 100, 30}, u"Disconnect", false, true},
            {"sendAllButton", "communicationGroup", {128, 20, 100, 30}, u"Send All", false, true},
            {"expertGroup", "MainWindow", {16, 168, 257, 233}, u"Configuration", true, false},
            {"parameterList", "expertGroup", {8, 40, 233, 21}, nullptr, true, true},
            {"sendButton", "expertGroup", {100, 196, 141, 28}, u"Send to Modem", false, true},
            {"commandField", "expertGroup", {8, 92, 233, 21}, u"ATI", false, true},
            {"commandLabel", "expertGroup", {8, 74, -1, -1}, u"Command", true, true},
            {"userValueField", "expertGroup", {8, 152, 233, 21}, u"", true, true},
            {"userValueLabel", "expertGroup", {8, 134, -1, -1}, u"User-Value", true, true},
            {"appendixField", "expertGroup", {8, 200, 73, 21}, u"", false, true},
            {"parameterLabel", "expertGroup", {8, 22, -1, -1}, u"Parameter", true, true},
            {"appendixLabel", "expertGroup", {8, 182, -1, -1}, u"Appendix", true, true},
            {"modemTypeGroup", "MainWindow", {280, 64, 249, 57}, u"Modem Type", true, true},
            {"modemTypeList", "modemTypeGroup", {24, 20, 201, 21}, nullptr, true, true},
            {"expertModeBox", "MainWindow", {408, 48, 97, 17}, u"Expert Mode", true, true},
            {"fileGroup", "MainWindow", {280, 128, 249, 57}, u"File", true, true},
            {"loadButton", "fileGroup", {16, 20, 100, 30}, u"Load", true, true},
            {"saveButton", "fileGroup", {128, 20, 100, 30}, u"Save", true, true},
        };
        for (const Row &r : rows) {
            // A nullptr becomes a null QString, which the test recognises by isNull.
            QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.parent) << r.bounds
                                  << (r.text ? QString::fromUtf16(r.text) : QString()) << r.enabled << r.shown;
        }
    }

    void controlsAtStart()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, bounds);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(bool, shown);

        // Looked up here directly, so that a control that was renamed or removed fails this row by
        // itself.
        QWidget *w = window->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->parentWidget()->objectName(), parent);
        QCOMPARE(w->pos(), bounds.topLeft());
        if (bounds.width() >= 0)
            QCOMPARE(w->size(), bounds.size());
        // Each class keeps its text under another name. A control of a class not listed here
        // leaves the text empty, so a row that expects words for it fails until a branch is added.
        if (!text.isNull()) {
            QString actual;
            if (auto *g = qobject_cast<QGroupBox *>(w))
                actual = g->title();
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                actual = b->text();
            else if (auto *l = qobject_cast<QLabel *>(w))
                actual = l->text();
            else if (auto *e = qobject_cast<QLineEdit *>(w))
                actual = e->text();
            else if (auto *m = qobject_cast<AnswerView *>(w))
                actual = m->toPlainText();
            QCOMPARE(actual, text);
        }
        // isEnabled counts a disabled parent too, so true here also says that the panels around
        // the control are enabled.
        QCOMPARE(w->isEnabled(), enabled);
        // Asks for the control's own state and not for isVisible, which is false for everything on
        // a hidden panel. The fields of the expert panel therefore count as shown although their
        // panel is not.
        QCOMPARE(!w->isHidden(), shown);
        // No step button may count as done before a step was carried out.
        if (auto *step = qobject_cast<GlyphButton *>(w))
            QVERIFY(!step->isDone());
    }

    // What the window holds before anything is clicked: its title and size, the entries of its
    // lists, the selections and the resting timers.
    void windowAtStart()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("ZADEze"));
        QCOMPARE(window->size(), QSize(546, 419));
        // The window can be resized, as resizeRule shows, but has neither of these two buttons.
        QVERIFY(!(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        auto *types = child<QComboBox>("modemTypeList");
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->itemText(0), QStringLiteral("erco&gener GenPro24e"));
        QCOMPARE(types->itemText(1), QStringLiteral("erco&gener GenPro25e"));
        // The second type is the one selected at the start, and the index for the speed belongs to
        // it; parameterPick shows both changing together.
        QCOMPARE(types->currentIndex(), 1);
        QCOMPARE(window->modemType(), 1);
        QCOMPARE(window->baudIndex(), 12);

        auto *parameters = child<QComboBox>("parameterList");
        QCOMPARE(parameters->currentIndex(), 0);
        QCOMPARE(parameters->itemText(0), QStringLiteral("Check Modem"));
        // A separator is an ordinary row of the list, so it counts in the row numbers used
        // throughout these tests.
        QCOMPARE(parameters->itemText(29), QStringLiteral("----------------------------"));
        QCOMPARE(parameters->maxVisibleItems(), 15);

        auto *ports = child<QComboBox>("portList");
        // The modem plugged in by init is the one port there is, and it is selected without a
        // pick.
        QCOMPARE(ports->count(), 1);
        QCOMPARE(ports->currentText(), modem->slavePath());
        QCOMPARE(window->messageText(1), QStringLiteral("No RS232 Port, communication not possible!"));

        // Nothing may be running before the user starts it. The name is passed as the message, so
        // a failure tells which timer was active.
        for (const char *name : {"pollTimer", "autosetTimer", "sendAllTimer"})
            QVERIFY2(!timer(name)->isActive(), name);
    }

    // The answers are in the desktop's fixed-pitch family at the 8 pt the window was laid out for,
    // or at the largest half-point size below it at which the longest line Autoset sends shows on
    // one line (Windows sets fonts in whole pixels: its 8 pt Courier New is 11 px, too wide).
    void answersFitTheirDisplay()
    {
        auto *display = child<AnswerView>("answerDisplay");
        const QFont font = display->font();
        // Asks for the font really used, as the one requested may have been replaced by another.
        QVERIFY(QFontInfo(font).fixedPitch());
        QVERIFY2(font.pointSizeF() <= 8 && font.pointSizeF() >= 6, qPrintable(QString::number(font.pointSizeF())));
        const QString longest = u"AT+EGINP=1,1,00005,\"O\",\"S\",1,0"_qs;
        // The width left for text: the viewport without the margin on both sides.
        const int room = display->viewport()->width() - 2 * AnswerView::Margin;
        const int needed = display->fontMetrics().horizontalAdvance(longest);
        // Written to the log on success too, as the result depends on the fonts and the resolution
        // of the system.
        qInfo("the line needs %d px of %d (font %s %g pt, %d dpi, scaled by %g)", needed, room,
              qPrintable(QFontInfo(font).family()), font.pointSizeF(), display->logicalDpiX(),
              display->devicePixelRatioF());
        QVERIFY2(needed <= room, qPrintable(u"%1 px needed, %2 px there"_qs.arg(needed).arg(room)));
        // With 7.5 pt in use, the line must be too wide at 8 pt; otherwise the font was made
        // smaller than needed. At 8 pt there is nothing to check, as that is the upper limit.
        if (font.pointSizeF() < 8) { // no smaller than it has to be
            QFont larger = font;
            larger.setPointSizeF(font.pointSizeF() + 0.5);
            // The display is passed so that the larger font is measured at the display's
            // resolution.
            QVERIFY(QFontMetrics(larger, display).horizontalAdvance(longest) > room);
        }
    }

    // Switches to the expert panel and back. The two panels take turns, while the box for
    // inverting the alert, hidden at first, stays shown after the first use of the switch.
    void expertSwitch()
    {
        auto *expert = child<QCheckBox>("expertModeBox");
        auto *simple = child("stepsGroup");
        auto *panel = child("expertGroup");
        auto *invert = child("invertAlertBox");

        QTest::mouseClick(expert, Qt::LeftButton);
        QVERIFY(expert->isChecked());
        QVERIFY(panel->isVisible());
        QVERIFY(!simple->isVisible());
        // isVisible would be false at this point, since the box lies on the steps panel, which is
        // now hidden; isHidden tells the state of the box itself. It can be asked for isVisible
        // only after the way back.
        QVERIFY(!invert->isHidden()); // shown once the switch was used ...

        QTest::mouseClick(expert, Qt::LeftButton);
        QVERIFY(!expert->isChecked());
        QVERIFY(simple->isVisible());
        QVERIFY(!panel->isVisible());
        QVERIFY(invert->isVisible()); // ... and stays in both modes
    }

    // The fields stand in the order command, user value, appendix, and together they make up the
    // line: AT+EGPHN=1," and 1234567890 and ",128 read AT+EGPHN=1,"1234567890",128. The same row
    // can differ between the two types, or be empty for one of them.
    void parameterPick_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("number 1, GenPro24e")
            << Modem::GenPro24e << 9 << QStringList{u"AT+EGPHN=1,\""_qs, u"1234567890"_qs, u"\",128"_qs};
        QTest::newRow("number 1, GenPro25e")
            << Modem::GenPro25e << 9 << QStringList{u"AT+EGPHN=1,\""_qs, u"1234567890"_qs, u"\",1"_qs};
        QTest::newRow("sms control, GenPro24e")
            << Modem::GenPro24e << 7 << QStringList{u"AT+EGFM=1,\""_qs, u"SMS_CONTROL"_qs, u"\",\"8170\""_qs};
        QTest::newRow("sms control, GenPro25e: empty") << Modem::GenPro25e << 7 << QStringList{QString(), QString(), QString()};
        // The quotes belong to the user value here, and the appendix is empty.
        QTest::newRow("alarm input 1") << Modem::GenPro24e << 14
                                       << QStringList{u"AT+EGINP=1,"_qs, u"1,00005,\"O\",\"S\""_qs, QString()};
        QTest::newRow("smtp host, GenPro24e: lone quote") << Modem::GenPro24e << 36 << QStringList{QString(), QString(), u"\""_qs};
        QTest::newRow("separator empties the fields") << Modem::GenPro25e << 23 << QStringList{QString(), QString(), QString()};
    }

    void parameterPick()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(int, row);
        QFETCH(QStringList, fields);
        // Brings up the panel with the parameter list, which is hidden at the start.
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        auto *edit2 = child<QLineEdit>("userValueField");
        edit2->setText(u"typed"_qs); // so that emptying is seen

        // The type is picked before the parameter, because the fields are filled from the type set
        // at the moment of the pick.
        pickEntry(child<QComboBox>("modemTypeList"), type);
        QCOMPARE(window->modemType(), type);
        // The index for the speed follows the type: 6 for the first one, 12 for the second.
        QCOMPARE(window->baudIndex(), type == 0 ? 6 : 12);
        pickEntry(child<QComboBox>("parameterList"), row);

        QCOMPARE(child<QComboBox>("parameterList")->currentIndex(), row);
        const QStringList actual
            = {child<QLineEdit>("commandField")->text(), edit2->text(), child<QLineEdit>("appendixField")->text()};
        // Compared as one list, so that a failure in any of the three fields shows here. Rows with
        // empty fields prove that the word typed above was removed.
        QCOMPARE(actual, fields);
    }

    // The secret stands in a different field depending on the row: in the appendix for the access
    // code, in the user value for the password. The last two rows are ordinary ones, in which
    // nothing may be masked.
    void secretsAreNeverShownInTheClear_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("valueMasked");
        QTest::addColumn<bool>("appendixMasked");
        QTest::newRow("access code, GenPro24e") << Modem::GenPro24e << 7 << false << true;
        QTest::newRow("SMTP password, GenPro25e") << Modem::GenPro25e << 40 << true << false;
        QTest::newRow("SMTP address") << Modem::GenPro25e << 37 << false << false;
        QTest::newRow("number 1") << Modem::GenPro24e << 9 << false << false;
    }

    void secretsAreNeverShownInTheClear()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(int, row);
        QFETCH(bool, valueMasked);
        QFETCH(bool, appendixMasked);
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("modemTypeList"), type);
        pickEntry(child<QComboBox>("parameterList"), 40); // a masked field first: the next pick must reset it
        // In the password row this picks the same entry a second time, and the field must still be
        // masked.
        pickEntry(child<QComboBox>("parameterList"), row);
        auto *value = child<QLineEdit>("userValueField");
        auto *appendix = child<QLineEdit>("appendixField");
        QCOMPARE(value->echoMode() == QLineEdit::Password, valueMasked);
        QCOMPARE(appendix->echoMode() == QLineEdit::Password, appendixMasked);
        // Masking changes only what is displayed. text() gives the real value, here compared with
        // the cell of the command table for this row and type.
        QCOMPARE(value->text(), window->commandTable().cell(row, type).userValue); // the value itself is intact
        // Asked only where the value is masked, as an open field shows it by design. The table's
        // value must not be empty for such a row: any string contains the empty one, and the check
        // would fail.
        if (valueMasked)
            QVERIFY(!value->displayText().contains(value->text()));
        if (appendixMasked)
            QVERIFY(!appendix->displayText().contains(u"8170"_qs));
    }

    // Changing the type does not touch a command already in the fields. Only the next pick reads
    // the column of the new type: the appendix stays at ",1 after the switch and becomes ",128
    // when row 9 is picked again.
    void typeSwitchAfterPickKeepsTheFields()
    {
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), 9);
        QCOMPARE(child<QLineEdit>("appendixField")->text(), u"\",1"_qs);
        pickEntry(child<QComboBox>("modemTypeList"), 0);
        QCOMPARE(child<QLineEdit>("appendixField")->text(), u"\",1"_qs);
        pickEntry(child<QComboBox>("parameterList"), 9);
        QCOMPARE(child<QLineEdit>("appendixField")->text(), u"\",128"_qs);
    }

    // Both lists have a field one can type in, but only their entries count. Text that matches
    // none must change neither the command nor the type, and the selected entry is shown again
    // afterwards.
    void typedTextReachesNoLookup()
    {
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        auto *parameters = child<QComboBox>("parameterList");
        pickEntry(parameters, 9);

        // Selects the old text so that the typed one replaces it and is not added to it.
        parameters->lineEdit()->selectAll();
        QTest::keyClicks(parameters->lineEdit(), u"Set nothing 99"_qs);
        QTest::keyClick(parameters->lineEdit(), Qt::Key_Return);
        QCOMPARE(child<QLineEdit>("commandField")->text(), u"AT+EGPHN=1,\""_qs);
        QCOMPARE(parameters->currentText(), u"Set destination number 1"_qs); // put back on leaving

        auto *types = child<QComboBox>("modemTypeList");
        types->lineEdit()->selectAll();
        QTest::keyClicks(types->lineEdit(), u"GenPro99"_qs);
        QTest::keyClick(types->lineEdit(), Qt::Key_Return);
        QCOMPARE(window->modemType(), 1);
        QCOMPARE(window->baudIndex(), 12);
        QCOMPARE(types->currentText(), u"erco&gener GenPro25e"_qs);
    }

    // The second row is 254 px wider and 181 px higher than the first, and the display, its group
    // and the frame each grow by just that: 226 + 254 = 480 and 142 + 181 = 323 for the display.
    void resizeRule_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("memo");
        QTest::addColumn<QSize>("answerGroup");
        QTest::addColumn<QSize>("bevel");
        QTest::newRow("built-in size") << QSize(546, 419) << QSize(226, 142) << QSize(248, 209) << QSize(531, 404);
        QTest::newRow("larger") << QSize(800, 600) << QSize(480, 323) << QSize(502, 390) << QSize(785, 585);
    }

    void resizeRule()
    {
        QFETCH(QSize, client);
        QFETCH(QSize, memo);
        QFETCH(QSize, answerGroup);
        QFETCH(QSize, bevel);
        window->resize(client);
        QCOMPARE(child("answerDisplay")->size(), memo);
        QCOMPARE(child("answerGroup")->size(), answerGroup);
        QCOMPARE(child("headerPanel")->size(), bevel);
        // The group grows to the right and downwards; its upper left corner stays where it is.
        QCOMPARE(child("answerGroup")->pos(), QPoint(280, 192));
        // The free line stays below the display, as wide, its bottom as far from the group's.
        const QRect line = child("freeLineField")->geometry();
        // The line starts 6 px below the display: 24 + 142 + 6 = 172 in the first row, 24 + 323 +
        // 6 = 353 in the second.
        QCOMPARE(line, QRect(8, 24 + memo.height() + 6, memo.width(), 21));
        // QRect::bottom is the last row inside the rectangle, hence the further 1: 209 - 192 - 1 =
        // 16 and 390 - 373 - 1 = 16.
        QCOMPARE(answerGroup.height() - line.bottom() - 1, 16);
    }

    // The window shrinks no further than the size it was laid out for, at which every control is
    // whole, in every language: inside the window and inside the panel that holds it.
    void noSmallerThanItsControls_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<I18n::Language>("language");
        QTest::newRow("narrower") << QSize(400, 419) << I18n::Language::English;
        QTest::newRow("lower") << QSize(546, 300) << I18n::Language::English;
        QTest::newRow("narrower but higher") << QSize(200, 600) << I18n::Language::English;
        QTest::newRow("smallest, English") << QSize(1, 1) << I18n::Language::English;
        QTest::newRow("smallest, German") << QSize(1, 1) << I18n::Language::German;
        QTest::newRow("smallest, French") << QSize(1, 1) << I18n::Language::French;
        QTest::newRow("smallest, Spanish") << QSize(1, 1) << I18n::Language::Spanish;
    }

    void noSmallerThanItsControls()
    {
        QFETCH(QSize, asked);
        QFETCH(I18n::Language, language);
        // Set before the resize, so that the size asked for meets the captions of this language.
        window->applyLanguage(language);
        window->resize(asked);
        // Width and height are limited separately: 200 x 600 becomes 546 x 600, with the height
        // kept as asked.
        QCOMPARE(window->size(), asked.expandedTo(QSize(546, 419)));
        // Finds children at every depth, hidden ones and the inner parts of Qt's own controls
        // included, so both panels are checked whichever is shown.
        const QList<QWidget *> controls = window->findChildren<QWidget *>();
        for (const QWidget *control : controls) {
            if (control->window() != window.get())
                continue; // in a list's popup or a dialog, placed by the window system
            // geometry is in the parent's coordinates, as is the parent's rect, so the two can be
            // compared directly. The message names the class too, because Qt's inner widgets may
            // have no object name.
            QVERIFY2(
                control->parentWidget()->rect().contains(control->geometry()),
                qPrintable(QString::fromLatin1(control->metaObject()->className()) + u' ' + control->objectName()));
        }
    }

    // Replaces the window from init by one that starts without a port, then lets a port appear
    // while it is open. The list is searched anew each time it is opened, and that is how the
    // window gets out of the state without a port.
    void noPortAtStartThenAPortAppears()
    {
        window.reset();
        // Has to be empty before the new window is built, as the ports are looked up in its
        // constructor.
        qputenv("PENDRAK_EXTRA_PORTS", "");
        window = std::make_unique<MainWindow>();
        // Also empties the records, so the later count shows only boxes that came after this one.
        const QList<MessageBox::Record> boxes = MessageBox::takeRecords();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, u"QUARVEL"_qs);
        QCOMPARE(boxes[0].text, u"No RS232 Port, communication not possible!"_qs);
        QCOMPARE(boxes[0].icon, QMessageBox::Information);
        QVERIFY(!child("connectButton")->isEnabled());
        QVERIFY(!child("disconnectButton")->isEnabled());
        // The list stays enabled even when empty: opening it is how a port plugged in later is
        // found.
        QVERIFY(child("portList")->isEnabled());

        // Opening the list with still no port says nothing more.
        auto *ports = child<QComboBox>("portList");
        ports->showPopup();
        ports->hidePopup();
        QCOMPARE(MessageBox::takeRecords().size(), 0);

        // The adapter is plugged in: the next opening of the list finds it.
        qputenv("PENDRAK_EXTRA_PORTS", QFile::encodeName(modem->slavePath()));
        ports->showPopup();
        ports->hidePopup();
        // The port found is selected at once, without a pick, and connecting becomes possible.
        QCOMPARE(ports->currentText(), modem->slavePath());
        QVERIFY(child("connectButton")->isEnabled());
        const int pathEnd = int(modem->slavePath().size());
        // The cursor at the end makes a path longer than the field show its last part, by which
        // ports differ.
        QCOMPARE(ports->lineEdit()->cursorPosition(), pathEnd); // the field shows the path's end

        // An opening that finds the same ports leaves the field as that refill did, wherever the
        // user had put its cursor.
        ports->lineEdit()->setCursorPosition(0);
        // The list of ports has not changed this time, so the cursor must be put back even when
        // there is nothing to refill.
        ports->showPopup();
        ports->hidePopup();
        QCOMPARE(ports->currentText(), modem->slavePath());
        QCOMPARE(ports->lineEdit()->cursorPosition(), pathEnd);
    }
};

// Creates the QApplication that the window needs, then runs the tests.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
