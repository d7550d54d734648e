#include "app/answerdisplay.h"
#include "app/answerview.h"
#include "support/answerstest.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>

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

// The answer display: how the modem's bytes show as lines, controls set apart, what is copied, Clear,
// the lines of each Connect, the lines kept, and the cost of a modem that never stops talking.
class TestAnswerDisplay : public AnswersTest
{
    Q_OBJECT

private slots:
    void init()
    {
        plugIn();
        openWindow();
    }

    void cleanup() { closeWindow(); }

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
        AnswerView view;
        AnswerDisplay display(&view);
        QSignalSpy edits(&view, &AnswerView::edited);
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
        AnswerView view;
        AnswerDisplay display(&view);
        display.append(bytes);
        const AnswerLines::Line &line = view.lines().at(0);
        QCOMPARE(view.lines().count(), 1);
        QCOMPARE(line.text, shown);
        // Each name is a piece of its own, and two side by side differ in colour.
        QString drawn;
        QStringList names;
        QColor before; // behind the character before, if drawn apart
        for (const AnswerLines::Span &span : line.spans) {
            const AnswerView::Look look = view.lookOf(span.style, line.refused);
            const bool apart = look.background.isValid();
            if (apart) {
                QVERIFY(look.background != view.palette().base().color());
                QVERIFY(look.foreground != view.palette().text().color());
                QVERIFY(look.background != before);
                names << line.text.mid(span.start, span.length);
            }
            before = apart ? look.background : QColor();
            drawn += QString(span.length, apart ? u'^' : u' ');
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
        view.setSelection(view.lines().positionAt(from), view.lines().positionAt(to));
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
        const std::unique_ptr<PtyPair> line = connectToPlayedModem(Modem::GenPro25e);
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
        const std::unique_ptr<PtyPair> one = connectToPlayedModem(Modem::GenPro25e);
        arrive(*one, first);
        QTest::mouseClick(child("disconnectButton"), Qt::LeftButton);
        const std::unique_ptr<PtyPair> two = connectToPlayedModem(Modem::GenPro24e);
        arrive(*two, second);
        const QString firstLine = connectLine(Modem::GenPro25e, one->slavePath());
        const QString secondLine = connectLine(Modem::GenPro24e, two->slavePath());
        QCOMPARE(shownWhole(), firstLine + u'\n' + firstShown + secondLine + u'\n' + secondShown);

        // The two lines of the Connects, and only they, are grey and slanted.
        const auto *display = child<AnswerView>("answerDisplay");
        const QColor text = display->palette().text().color();
        QStringList apart;
        for (int i = 0; i < display->lines().count(); ++i) {
            const AnswerLines::Line &line = display->lines().at(i);
            for (const AnswerLines::Span &span : line.spans) {
                const AnswerView::Look look = display->lookOf(span.style, line.refused);
                if (!look.italic)
                    continue;
                const QColor colour = look.foreground;
                QVERIFY2(colour.isValid() && colour != text && colour.hsvSaturation() == 0,
                         qPrintable(line.text.mid(span.start, span.length)));
                apart << line.text.mid(span.start, span.length);
            }
        }
        QCOMPARE(apart, (QStringList{firstLine, secondLine}));
    }

    // The display keeps its last lines: the oldest go whole, and someone reading older lines keeps
    // seeing the same line while new ones arrive and old ones go.
    void answerDisplayKeepsItsLastLines()
    {
        AnswerView view;
        view.resize(300, 200);
        view.show();
        AnswerDisplay display(&view, 100);
        for (int i = 0; i < 150; ++i)
            display.append("line " + QByteArray::number(i) + "\r\n");
        QCOMPARE(view.lines().count(), 100);
        QCOMPARE(view.lines().at(0).text, u"line 51"_qs);
        QCOMPARE(view.lines().at(view.lines().count() - 2).text, u"line 149"_qs);

        QScrollBar *bar = view.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const auto topLine = [&] { return view.lines().at(view.lineAt(QPoint(4, 4))).text; };
        const QString reading = topLine();
        for (int i = 0; i < 10; ++i) // 30 lines go, the one read stays
            display.append("more " + QByteArray::number(i) + "\r\n" + QByteArray(200, 'w') + "\r\n");
        QCOMPARE(view.lines().count(), 100);
        QCOMPARE(topLine(), reading);

        bar->setValue(bar->maximum()); // following the end, it stays at the end
        display.append("last\r\n");
        QCOMPARE(bar->value(), bar->maximum());
    }

    // Each batch repaints the text, and the scroll bar where its handle moves; the group box and the
    // window behind them are not repainted for it (they were, once for every poll, because the
    // scroll bar lets them show through). Following the end of a long display the handle stays
    // where it is, and the scroll bar is not repainted at all, yet it still counts every row.
    void answersRepaintOnlyTheDisplay()
    {
        QGroupBox box(u"Modem Answer"_qs);
        box.resize(249, 209);
        auto *view = new AnswerView(&box);
        view->setGeometry(8, 24, 233, 177);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        AnswerDisplay display(view);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QScrollBar *bar = view->verticalScrollBar();
        PaintCounter boxPaints(&box), textPaints(view->viewport()), barPaints(bar);
        for (int i = 0; i < 10; ++i) {
            const qsizetype before = textPaints.painted.size();
            display.append("+EGINP: 1,1,00005,\"O\",\"S\"\r\nOK\r\n");
            QTRY_VERIFY(textPaints.painted.size() > before);
        }
        QCOMPARE(boxPaints.painted, QList<QRect>());

        for (int i = 0; i < 500; ++i)
            display.append("+EGINP: 1,1,00005,\"O\",\"S\"\r\nOK\r\n");
        QTRY_VERIFY(!barPaints.painted.isEmpty());
        QCOMPARE(bar->value(), bar->maximum());
        for (int i = 0; i < 10; ++i) {
            const qsizetype before = textPaints.painted.size();
            const int maximum = bar->maximum();
            display.append("+EGINP: 1,1,00005,\"O\",\"S\"\r\nOK\r\n");
            QTRY_VERIFY(textPaints.painted.size() > before);
            QCOMPARE(bar->maximum(), maximum + 2);
            QCOMPARE(bar->value(), bar->maximum());
            if (i == 0)
                barPaints.painted.clear(); // what the fill above still had to paint is painted by now
        }
        QCOMPARE(barPaints.painted, QList<QRect>());
        QCOMPARE(boxPaints.painted, QList<QRect>());
        bar->setValue(0); // moved by the reader, it shows where it went
        QTRY_VERIFY(!barPaints.painted.isEmpty());
    }

    // A modem talking without pause at 115200 bit/s hands over about 1152 bytes per 100 ms poll.
    // A minute of it, with and without line ends, must cost far less than the minute.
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
        AnswerView view;
        AnswerDisplay display(&view);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 600; ++i)
            display.append(poll);
        const qint64 ms = clock.elapsed();
        qInfo("a minute of non-stop answers took %lld ms to show", ms);
        QVERIFY2(ms < 6000, "more than a tenth of the time it shows");
        QVERIFY(view.lines().count() > 5000);
        QVERIFY(view.lines().count() <= AnswerDisplay::MaxLines);
    }
};

QTEST_MAIN(TestAnswerDisplay)
#include "test_answerdisplay.moc"
