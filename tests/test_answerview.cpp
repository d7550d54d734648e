#include "app/answerdisplay.h"
#include "app/answerview.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using Position = AnswerLines::Position;

// The answer display's widget as a user meets it: selecting with the mouse and the keys, copying,
// the keys and the wheel that scroll, long lines wrapped at its width, and its text as a screen
// reader gets it.
class TestAnswerView : public QObject
{
    Q_OBJECT

    std::unique_ptr<AnswerView> view;
    std::unique_ptr<AnswerDisplay> display;

    // The view at the window's size, shown, with `bytes` in it.
    void showWith(const QByteArray &bytes, QSize size = {233, 150})
    {
        view = std::make_unique<AnswerView>();
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->resize(size);
        display = std::make_unique<AnswerDisplay>(view.get());
        display->append(bytes);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    // A point inside the character at `at`, on its left half or its right half.
    QPoint pointAt(Position at, bool rightHalf = false) const
    {
        const QRect character = view->characterRect(at);
        return {rightHalf ? character.right() - 1 : character.left() + 1, character.center().y()};
    }

    QString copied()
    {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }

    static QByteArray numberedLines(int count)
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += "line " + QByteArray::number(i) + "\r\n";
        return bytes;
    }

private slots:
    void cleanup()
    {
        display.reset();
        view.reset();
    }

    // Pressed on one character and released on another, the text between is selected, whatever
    // line either is on; a control's name copies as the byte it stands for.
    void selectingWithTheMouse_data()
    {
        QTest::addColumn<Position>("from");
        QTest::addColumn<Position>("to");
        QTest::addColumn<QString>("selected");
        // Shown: "AT+EGIDT?", "+EGIDT: "Pump"ESC", "OK".
        QTest::newRow("within a line") << Position{0, 3} << Position{0, 8} << u"EGIDT"_qs;
        QTest::newRow("backwards") << Position{0, 8} << Position{0, 3} << u"EGIDT"_qs;
        QTest::newRow("over a line end") << Position{0, 7} << Position{1, 2} << u"T?\n+E"_qs;
        QTest::newRow("into a control's name") << Position{1, 8} << Position{1, 15} << u"\"Pump\"⟨ESC⟩"_qs;
        QTest::newRow("three lines") << Position{0, 0} << Position{2, 2} << u"AT+EGIDT?\n+EGIDT: \"Pump\"⟨ESC⟩\nOK"_qs;
    }

    void selectingWithTheMouse()
    {
        QFETCH(Position, from);
        QFETCH(Position, to);
        QFETCH(QString, selected);
        showWith("AT+EGIDT?\r\r\n+EGIDT: \"Pump\"\x1b\r\nOK\r\n");
        QSignalSpy changes(view.get(), &AnswerView::selectionChanged);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, pointAt(from));
        QTest::mouseMove(view->viewport(), pointAt(to));
        // A real drag reports the button held on every move.
        QMouseEvent move(QEvent::MouseMove, pointAt(to), view->viewport()->mapToGlobal(pointAt(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, pointAt(to));
        QVERIFY(!changes.isEmpty());
        QCOMPARE(view->selectedText(), selected);
        QCOMPARE(copied(), selected);
        if (QGuiApplication::clipboard()->supportsSelection())
            QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), selected);
    }

    // A double click takes the word under the pointer, or a control's name whole; Shift and a
    // click carries the selection on to there.
    void doubleClickAndShiftClick()
    {
        showWith("+EGINP: 1,\"Door\x07open\"\r\nOK\r\n");
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, pointAt({0, 13}));
        QCOMPARE(view->selectedText(), u"Door"_qs);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, pointAt({0, 16}));
        QCOMPARE(view->selectedText(), u"⟨BEL⟩"_qs);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAt({0, 1}));
        QVERIFY(!view->hasSelection());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt({1, 2}));
        QCOMPARE(view->selectedText(), u"EGINP: 1,\"Door⟨BEL⟩open\"\nOK"_qs);
    }

    // From a click, Shift and the keys that move carry the selection on; Ctrl+A takes it all.
    void selectingWithTheKeys_data()
    {
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QString>("selected");
        const auto shift = [](Qt::Key key) { return QKeyCombination(Qt::ShiftModifier, key); };
        QTest::newRow("Shift+Right") << QList{shift(Qt::Key_Right), shift(Qt::Key_Right)} << u"EG"_qs;
        QTest::newRow("Shift+Right over the line end") << QList<QKeyCombination>(8, shift(Qt::Key_Right))
                                                       << u"EGINP?\n+"_qs;
        QTest::newRow("Shift+End") << QList{shift(Qt::Key_End)} << u"EGINP?"_qs;
        QTest::newRow("Shift+Down") << QList{shift(Qt::Key_Down)} << u"EGINP?\n+EG"_qs;
        QTest::newRow("Shift+Left back over the line start")
            << QList{shift(Qt::Key_Left), shift(Qt::Key_Left), shift(Qt::Key_Left), shift(Qt::Key_Left)}
            << u"AT+"_qs;
        QTest::newRow("Shift+Ctrl+End") << QList{QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_End)}
                                        << u"EGINP?\n+EGINP: 1\nOK\n"_qs;
        QTest::newRow("Ctrl+A") << QList{QKeyCombination(Qt::ControlModifier, Qt::Key_A)}
                                << u"AT+EGINP?\n+EGINP: 1\nOK\n"_qs;
    }

    void selectingWithTheKeys()
    {
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QString, selected);
        showWith("AT+EGINP?\r\r\n+EGINP: 1\r\nOK\r\n");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAt({0, 3})); // between + and E
        for (const QKeyCombination key : keys)
            QTest::keyClick(view.get(), key.key(), key.keyboardModifiers());
        QCOMPARE(view->selectedText(), selected);
        QCOMPARE(copied(), selected);
    }

    // The keys and the wheel scroll: a page, a row, the start and the end.
    void scrollingKeysAndWheel_data()
    {
        QTest::addColumn<int>("key"); // 0: the wheel, one notch down
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("from"); // "top", "end", "middle"
        QTest::addColumn<QString>("expected"); // "top", "end", "+page", "-page", "+1", "-1", "+3"
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << u"top"_qs << u"+page"_qs;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << u"middle"_qs << u"-page"_qs;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << u"middle"_qs << u"+1"_qs;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << u"middle"_qs << u"-1"_qs;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << u"end"_qs << u"top"_qs;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << u"top"_qs << u"end"_qs;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << u"middle"_qs << u"top"_qs;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << u"middle"_qs << u"end"_qs;
        QTest::newRow("wheel") << 0 << 0 << u"middle"_qs << u"+3"_qs;
    }

    void scrollingKeysAndWheel()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, from);
        QFETCH(QString, expected);
        showWith(numberedLines(200));
        QScrollBar *bar = view->verticalScrollBar();
        QVERIFY(bar->maximum() > 100);
        const int middle = bar->maximum() / 2;
        bar->setValue(from == u"top"_qs ? 0 : from == u"end"_qs ? bar->maximum() : middle);
        const int start = bar->value();
        const QString topBefore = view->lines().at(view->lineAt({2, 2})).text;
        if (key == 0) {
            const QPoint at(20, 20);
            QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
        } else {
            QTest::keyClick(view.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        const int page = bar->pageStep();
        QVERIFY(page > 1);
        const int want = expected == u"top"_qs    ? 0
                         : expected == u"end"_qs  ? bar->maximum()
                         : expected == u"+page"_qs ? start + page
                         : expected == u"-page"_qs ? start - page
                         : expected == u"+1"_qs    ? start + 1
                         : expected == u"-1"_qs    ? start - 1
                                                   : start + QApplication::wheelScrollLines();
        QCOMPARE(bar->value(), want);
        // What shows at the top is the line of that row.
        if (want != start)
            QVERIFY(view->lines().at(view->lineAt({2, 2})).text != topBefore);
        QCOMPARE(view->lines().at(view->lineAt({2, 2})).text,
                 u"line "_qs + QString::number(bar->value()));
    }

    // A line wider than the display wraps, after a blank where it can, and shows whole; the text
    // itself keeps its lines. A narrower display wraps anew and keeps what the reader was reading.
    void longLinesWrapAtTheDisplaysWidth()
    {
        const QByteArray words = "+EGFM: \"Alarm input one has been triggered at the pump house, check it now\"";
        showWith(numberedLines(60) + words + "\r\n" + numberedLines(60));
        QCOMPARE(view->lines().at(60).text, QString::fromLatin1(words));
        QScrollBar *bar = view->verticalScrollBar();
        const int rowsAtWidth = bar->maximum() + bar->pageStep();
        QVERIFY2(rowsAtWidth > view->lines().count(), "the long line takes more than one row");
        // Each row of the long line begins after a blank, and together they are the line.
        const QFontMetrics metrics(view->font());
        const QRect first = view->characterRect({60, 0});
        int rowsOfLine = 0;
        QString joined;
        for (int column = 0; column < words.size(); ++column) {
            const QRect at = view->characterRect({60, column});
            if (column == 0 || at.top() != view->characterRect({60, column - 1}).top()) {
                ++rowsOfLine;
                QVERIFY2(column == 0 || words.at(column - 1) == ' ', qPrintable(QString::number(column)));
                QCOMPARE(at.left(), first.left());
            }
            QVERIFY(at.right() < view->viewport()->width());
            joined += QChar::fromLatin1(words.at(column));
        }
        QVERIFY(rowsOfLine > 1);
        QCOMPARE(joined, QString::fromLatin1(words));

        bar->setValue(10);
        const QString reading = view->lines().at(view->lineAt({2, 2})).text;
        view->resize(160, 150);
        QCOMPARE(view->lines().at(view->lineAt({2, 2})).text, reading);
        QVERIFY(bar->maximum() + bar->pageStep() > rowsAtWidth);
    }

    // The menu's Copy is there when something is selected; Select All selects everything.
    void theMenuCopiesAndSelectsAll()
    {
        showWith("ATI\r\r\nGenPro25e\r\nOK\r\n");
        const std::unique_ptr<QMenu> none(view->createStandardContextMenu());
        QAction *copyAction = none->findChild<QAction *>(u"edit-copy"_qs);
        QAction *all = none->findChild<QAction *>(u"select-all"_qs);
        QVERIFY(copyAction && all);
        QVERIFY(!copyAction->isEnabled());
        all->trigger();
        QCOMPARE(view->selectedText(), u"ATI\nGenPro25e\nOK\n"_qs);
        const std::unique_ptr<QMenu> some(view->createStandardContextMenu());
        QAction *copyNow = some->findChild<QAction *>(u"edit-copy"_qs);
        QVERIFY(copyNow->isEnabled());
        QGuiApplication::clipboard()->clear();
        copyNow->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"ATI\nGenPro25e\nOK\n"_qs);
    }

    // A selection stays on its text while the oldest lines go.
    void aSelectionStaysOnItsTextWhileOldLinesGo()
    {
        view = std::make_unique<AnswerView>();
        view->resize(233, 150);
        display = std::make_unique<AnswerDisplay>(view.get(), 20);
        display->append(numberedLines(10));
        view->setSelection({8, 0}, {9, 6});
        QCOMPARE(view->selectedText(), u"line 8\nline 9"_qs);
        display->append(numberedLines(15)); // six lines go
        QCOMPARE(view->lines().at(0).text, u"line 6"_qs);
        QCOMPARE(view->selectedText(), u"line 8\nline 9"_qs);
        display->append(numberedLines(30)); // its lines are gone: nothing of them is left selected
        QCOMPARE(view->selectedText(), QString());
    }

    // A screen reader reads the text as shown, follows the selection, and finds the characters
    // where they show.
    void screenReadersReadTheText()
    {
        QAccessible::setActive(true);
        showWith("AT\r\r\nOK\r\n");
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(view.get());
        QVERIFY(accessible);
        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY(text);
        QVERIFY(accessible->state().readOnly && accessible->state().multiLine);
        QCOMPARE(text->characterCount(), 6);
        QCOMPARE(text->text(0, 6), u"AT\nOK\n"_qs);
        display->append("+CME ERROR: 10\r\n");
        QCOMPARE(text->text(0, text->characterCount()), u"AT\nOK\n+CME ERROR: 10\n"_qs);
        QCOMPARE(accessible->text(QAccessible::Value), u"AT\nOK\n+CME ERROR: 10\n"_qs);

        text->setSelection(0, 3, 5);
        QCOMPARE(view->selectedText(), u"OK"_qs);
        int start = -1, end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(QPair(start, end), QPair(3, 5));
        QCOMPARE(text->selectionCount(), 1);
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);

        for (int offset : {0, 4, 7, 12}) {
            const QRect at = text->characterRect(offset);
            QVERIFY(at.isValid());
            QCOMPARE(text->offsetAtPoint(at.center() - QPoint(at.width() / 4, 0)), offset);
        }
        QAccessible::setActive(false);
    }
};

QTEST_MAIN(TestAnswerView)
#include "test_answerview.moc"
