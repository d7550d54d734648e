#include "app/artwork.h"
#include "app/historylineedit.h"
#include "app/mainwindow.h"
#include "app/stepverdicts.h"
#include "support/answerlooks.h"
#include "support/windowtest.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include "app/answerview.h"
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

Q_DECLARE_METATYPE(Artwork::Glyph)

// The free line below the answer display: what it sends, the lines it keeps, and the modem's
// verdict shown at its end (and on the expert panel's Send).
class TestFreeLine : public WindowTest
{
    Q_OBJECT

    HistoryLineEdit *freeLine() const { return child<HistoryLineEdit>("freeLineField"); }
    QAction *verdictMark() const { return child<QAction>("freeLineVerdict"); }
    AnswerView *display() const { return child<AnswerView>("answerDisplay"); }

    static bool sameGlyph(const QIcon &shown, Artwork::Glyph glyph)
    {
        return shown.cacheKey() == Artwork::glyph(glyph).cacheKey();
    }

    // Types `keys` and presses Enter: "<" moves the cursor one to the left, "^" to the start, "|"
    // pastes the clipboard where the cursor is.
    static void typeAndEnter(QLineEdit *field, const QString &keys)
    {
        for (const QChar c : keys) {
            if (c == u'<')
                QTest::keyClick(field, Qt::Key_Left);
            else if (c == u'^')
                QTest::keyClick(field, Qt::Key_Home);
            else if (c == u'|')
                field->paste();
            else
                QTest::keyClicks(field, QString(c));
        }
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The display's line `text`, marked as refused or not.
    bool markedRefused(const QString &text) const
    {
        for (int line = 0; line < display()->lines().count(); ++line) {
            if (display()->lines().at(line).text == text)
                return lookAt(display(), {line, 0}).foreground == QColor(0xB3, 0x26, 0x1E)
                       && display()->lines().at(line).refused;
        }
        return false;
    }

private slots:
    void init()
    {
        plugIn();
        openWindow();
    }

    void cleanup() { closeWindow(); }

    // Up walks back, Down forward to what was being typed; a line entered twice in a row is kept
    // once; a recalled line edited in the middle is entered as edited.
    void history_data()
    {
        QTest::addColumn<QStringList>("entered");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        const QStringList three{u"AT"_qs, u"AT+CSQ"_qs, u"AT+CREG?"_qs};
        QTest::newRow("up: the newest") << three << QString() << u"U"_qs << u"AT+CREG?"_qs;
        QTest::newRow("up three times: the oldest") << three << QString() << u"UUU"_qs << u"AT"_qs;
        QTest::newRow("up past the oldest stays") << three << QString() << u"UUUUU"_qs << u"AT"_qs;
        QTest::newRow("up, down: the draft back") << three << u"AT+CO"_qs << u"UD"_qs << u"AT+CO"_qs;
        QTest::newRow("down past the draft stays") << three << u"AT+CO"_qs << u"UDDD"_qs << u"AT+CO"_qs;
        QTest::newRow("up, up, down") << three << QString() << u"UUD"_qs << u"AT+CREG?"_qs;
        QTest::newRow("a repeat kept once") << QStringList{u"AT"_qs, u"ATI"_qs, u"ATI"_qs} << QString() << u"UU"_qs
                                            << u"AT"_qs;
        QTest::newRow("nothing entered") << QStringList() << u"AT"_qs << u"UD"_qs << u"AT"_qs;
    }

    void history()
    {
        QFETCH(QStringList, entered);
        QFETCH(QString, typed);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        HistoryLineEdit field;
        QSignalSpy spy(&field, &HistoryLineEdit::entered);
        for (const QString &line : entered)
            typeAndEnter(&field, line);
        QCOMPARE(spy.size(), entered.size());
        QVERIFY(field.text().isEmpty());
        QTest::keyClicks(&field, typed);
        for (const QChar key : keys)
            QTest::keyClick(&field, key == u'U' ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(field.text(), shown);
    }

    void editedRecallIsEnteredAsEdited()
    {
        HistoryLineEdit field;
        QSignalSpy spy(&field, &HistoryLineEdit::entered);
        typeAndEnter(&field, u"AT+CPN?"_qs);
        QTest::keyClick(&field, Qt::Key_Return); // an empty line is nothing
        QCOMPARE(spy.size(), 1);
        QTest::keyClick(&field, Qt::Key_Up);
        typeAndEnter(&field, u"<<I"_qs); // into the middle
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), u"AT+CPIN?"_qs);
        QCOMPARE(field.history(), (QStringList{u"AT+CPN?"_qs, u"AT+CPIN?"_qs}));
    }

    // What reaches the modem is the line as typed, wherever it was typed, in Windows-1252, and one
    // CR; what typing or pasting cannot bring in never gets there.
    void bytesOnTheLine_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("typed") << u"AT+CSQ"_qs << QString() << QByteArray("AT+CSQ\r");
        QTest::newRow("typed in the middle") << u"AT+CQ<S"_qs << QString() << QByteArray("AT+CSQ\r");
        QTest::newRow("at the start") << u"+CSQ^AT"_qs << QString() << QByteArray("AT+CSQ\r");
        QTest::newRow("euro sign, Windows-1252") << u"AT+X=\"5|\""_qs << u"€"_qs << QByteArray("AT+X=\"5\x80\"\r");
        QTest::newRow("pasted lines become one") << u"AT|"_qs << u"+CSQ\r\nATI"_qs << QByteArray("AT+CSQ ATI\r");
        QTest::newRow("pasted controls dropped") << u"ATSQ<<|"_qs << u"\x1b+\x07" "C"_qs << QByteArray("AT+CSQ\r");
    }

    void bytesOnTheLine()
    {
        QFETCH(QString, keys);
        QFETCH(QString, clipboard);
        QFETCH(QByteArray, bytes);
        QVERIFY(!freeLine()->isEnabled()); // nothing to send to before Connect
        connectAs(Modem::GenPro24e);
        QVERIFY(freeLine()->isEnabled());
        QGuiApplication::clipboard()->setText(clipboard);
        typeAndEnter(freeLine(), keys);
        QTRY_COMPARE(modem->received(), bytes);
        QVERIFY(freeLine()->text().isEmpty());
        QCOMPARE(freeLine()->history().size(), 1);
    }

    // A character the modem's code page lacks would reach it as another one: the line is not sent,
    // the display says why, and the line stays to be mended.
    void aLineTheModemCannotTakeIsNotSent()
    {
        connectAs(Modem::GenPro24e);
        window->sendTypedLine(u"AT+X=\"\u6f22\""_qs);
        QVERIFY(display()->toPlainText().contains(u"code page"_qs));
        window->sendTypedLine(u"AT"_qs); // the line itself still works
        QTRY_COMPARE(modem->received(), QByteArray("AT\r"));
    }

    // Each line's verdict shows at the free line's end, its tooltip the line and the modem's
    // answer; a refusal is marked where the modem's answer shows, its text unchanged.
    void verdictAtTheLinesEnd_data()
    {
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QString>("silence");
        QTest::addColumn<Artwork::Glyph>("glyph");
        QTest::addColumn<QString>("tip");
        QTest::newRow("accepted") << QString() << QString() << Artwork::Glyph::Done << u"AT+CSQ \u2014 OK"_qs;
        QTest::newRow("refused") << u"AT+CSQ"_qs << QString() << Artwork::Glyph::Refused
                                 << u"AT+CSQ \u2014 +CME ERROR: 30"_qs;
        QTest::newRow("not answered") << QString() << u"AT+CSQ"_qs << Artwork::Glyph::Unanswered
                                      << u"AT+CSQ \u2014 no answer"_qs;
    }

    void verdictAtTheLinesEnd()
    {
        QFETCH(QString, refuse);
        QFETCH(QString, silence);
        QFETCH(Artwork::Glyph, glyph);
        QFETCH(QString, tip);
        connectAs(Modem::GenPro24e);
        QVERIFY(!verdictMark()->isVisible());
        if (!refuse.isEmpty())
            modem->simulator().refuse(refuse, "+CME ERROR: 30");
        if (!silence.isEmpty())
            modem->simulator().silence(silence);
        window->stepVerdicts()->setTimeoutMs(300);
        typeAndEnter(freeLine(), u"AT+CSQ"_qs);
        QVERIFY(verdictMark()->isVisible());
        QTRY_VERIFY(sameGlyph(verdictMark()->icon(), glyph));
        QCOMPARE(verdictMark()->toolTip(), tip);
        QCOMPARE(markedRefused(u"+CME ERROR: 30"_qs), !refuse.isEmpty());
        QVERIFY(!markedRefused(u"OK"_qs));
        // The expert panel's Send shows its own line's verdict, not the free line's.
        QVERIFY(child<QPushButton>("sendButton")->icon().isNull());
        // Beside the next line being typed it would read as that one's verdict.
        QTest::keyClicks(freeLine(), u"A"_qs);
        QVERIFY(!verdictMark()->isVisible());
    }

    // Two refusals with the same code: each is marked at its own answer, the accepted line between
    // them not.
    void eachRefusalMarkedAtItsOwnAnswer()
    {
        connectAs(Modem::GenPro24e);
        modem->simulator().refuse(u"AT+X*"_qs);
        for (const QString &line : {u"AT+X1"_qs, u"AT"_qs, u"AT+X2"_qs}) {
            typeAndEnter(freeLine(), line);
            QTRY_VERIFY(verdictMark()->toolTip().startsWith(line + u" \u2014 "_qs));
        }
        int marked = 0, errors = 0;
        for (int line = 0; line < display()->lines().count(); ++line) {
            const bool hasMark = display()->lines().at(line).refused;
            const QString text = display()->lines().at(line).text;
            if (text == u"ERROR"_qs) {
                ++errors;
                marked += hasMark ? 1 : 0;
            } else {
                QVERIFY2(!hasMark, qPrintable(text));
            }
        }
        QCOMPARE(errors, 2);
        QCOMPARE(marked, 2);
    }

    // The expert panel's Send shows the verdict on its line, on the button.
    void expertSendShowsItsVerdict()
    {
        connectAs(Modem::GenPro24e);
        modem->simulator().refuse(u"ATI"_qs, "+CME ERROR: 4");
        auto *send = child<QPushButton>("sendButton");
        QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>("commandField")->text(), u"ATI"_qs);
        QTest::mouseClick(send, Qt::LeftButton);
        QTRY_VERIFY(sameGlyph(send->icon(), Artwork::Glyph::Refused));
        QCOMPARE(send->toolTip(), u"ATI \u2014 +CME ERROR: 4"_qs);
        QVERIFY(!verdictMark()->isVisible());
    }

    // A secret typed into the free line (the SMTP password of a GenPro25e) is masked where the
    // program shows the line and in the modem's echo.
    void aTypedSecretIsMasked()
    {
        connectAs(Modem::GenPro25e);
        typeAndEnter(freeLine(), u"AT+EGSMTPPW=\"hunter2\""_qs);
        QTRY_COMPARE(modem->received(), QByteArray("AT+EGSMTPPW=\"hunter2\"\r"));
        QTRY_VERIFY(verdictMark()->toolTip().contains(u'\u2014'));
        QCOMPARE(verdictMark()->toolTip(), u"AT+EGSMTPPW=\"*******\" \u2014 OK"_qs);
        QVERIFY(!display()->toPlainText().contains(u"hunter2"_qs));
    }

    // A reader who scrolled back up is shown the end again by a line of their own: its answer is
    // what they look for. What the modem sends meanwhile leaves them where they are.
    void aLineOfOnesOwnShowsTheEnd()
    {
        connectAs(Modem::GenPro24e);
        for (int i = 0; i < 60; ++i)
            window->sendTypedLine(u"AT"_qs);
        QTRY_VERIFY(display()->verticalScrollBar()->maximum() > 100);
        QTRY_COMPARE(display()->toPlainText().count(u"OK\n"_qs), 60);
        QScrollBar *bar = display()->verticalScrollBar();
        bar->setValue(0);
        modem->simulator().silence(u"ATI"_qs);
        QTest::keyClicks(freeLine(), u"ATI"_qs);
        QTest::keyClick(freeLine(), Qt::Key_Return);
        QTRY_VERIFY(display()->toPlainText().endsWith(u"ATI\n"_qs));
        QCOMPARE(bar->value(), bar->maximum());
    }

    // A line still waiting when the line to the modem closes was not answered, and says so at once;
    // the next modem's answers are never taken for it.
    void disconnectEndsTheWait()
    {
        connectAs(Modem::GenPro24e);
        modem->simulator().silence(u"AT+CSQ"_qs);
        window->stepVerdicts()->setTimeoutMs(60000);
        typeAndEnter(freeLine(), u"AT+CSQ"_qs);
        QVERIFY(sameGlyph(verdictMark()->icon(), Artwork::Glyph::Pending));
        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        QVERIFY(sameGlyph(verdictMark()->icon(), Artwork::Glyph::Unanswered));
        QCOMPARE(verdictMark()->toolTip(), u"AT+CSQ \u2014 no answer"_qs);
        QTest::mouseClick(child("connectButton"), Qt::LeftButton);
        QVERIFY(!verdictMark()->isVisible()); // the last modem's
        typeAndEnter(freeLine(), u"AT"_qs);
        QTRY_COMPARE(verdictMark()->toolTip(), u"AT \u2014 OK"_qs);
    }

    // Disconnect greys the free line; what it held and its history stay for the next line.
    void disconnectGreysTheLine()
    {
        connectAs(Modem::GenPro24e);
        typeAndEnter(freeLine(), u"AT"_qs);
        QTest::keyClicks(freeLine(), u"ATI"_qs);
        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        QVERIFY(!freeLine()->isEnabled());
        QCOMPARE(freeLine()->text(), u"ATI"_qs);
        QCOMPARE(freeLine()->history(), QStringList{u"AT"_qs});
    }
};

QTEST_MAIN(TestFreeLine)
#include "test_freeline.moc"
