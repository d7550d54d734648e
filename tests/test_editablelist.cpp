#include "app/editablelist.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// A list made editable by EditableList is Qt's editable list, whose pop-up and completer's model
// come later: each is compared with a list that QComboBox::setEditable made, side by side.
class TestEditableList : public QObject
{
    Q_OBJECT

private:
    // A list as the main window has one: placed in its window, no new entries from typing, filled;
    // the window shown and active, as a user meets it. Made editable by Qt or by EditableList.
    struct Shown {
        QWidget window;
        QComboBox *list = nullptr;

        explicit Shown(bool qts)
        {
            window.resize(200, 100);
            list = new QComboBox(&window);
            list->setGeometry(8, 8, 81, 21);
            list->setInsertPolicy(QComboBox::NoInsert);
            if (qts)
                list->setEditable(true);
            else
                EditableList::make(list);
            list->addItems({u"GenPro24e"_qs, u"GenPro25e"_qs, u"/dev/ttyUSB0"_qs, u"/dev/ttyS0"_qs});
            list->setCurrentIndex(1);
            window.show();
            QApplication::setActiveWindow(&window);
        }
    };

private slots:
    void initTestCase() { QApplication::setStyle(u"fusion"_qs); }

    // What the list shows, with the focus and without, and its open list.
    void theFieldAndTheOpenListLookAsQtsOwn()
    {
        Shown qts(true), ours(false);
        QVERIFY(ours.list->isEditable());
        QList<QImage> looks[2];
        for (Shown *shown : {&qts, &ours}) {
            QVERIFY(QTest::qWaitForWindowExposed(&shown->window));
            QApplication::setActiveWindow(&shown->window);
            shown->list->setFocus();
            QTRY_VERIFY(shown->list->hasFocus());
            looks[shown == &ours] << shown->list->grab().toImage();
            shown->list->clearFocus();
            looks[shown == &ours] << shown->list->grab().toImage();
        }
        QCOMPARE(looks[1], looks[0]);

        // Each open in turn, as a user opens one.
        QImage opened[2];
        QList<QVariant> facts[2];
        for (QComboBox *list : {qts.list, ours.list}) {
            list->showPopup();
            QAbstractItemView *view = list->view();
            QTRY_VERIFY(view->isVisible());
            auto *popup = qobject_cast<QFrame *>(view->parentWidget());
            QVERIFY(popup);
            opened[list == ours.list] = popup->grab().toImage();
            facts[list == ours.list] << QString::fromLatin1(view->itemDelegate()->metaObject()->className())
                                     << int(view->verticalScrollBarPolicy()) << view->hasMouseTracking()
                                     << popup->frameStyle() << popup->size() << view->geometry();
            list->hidePopup();
        }
        QCOMPARE(facts[1], facts[0]);
        QCOMPARE(opened[1], opened[0]);
    }

    // Keys as they reach a list: to the list (which hands them to its field) or straight to the
    // field, after the list took the focus or while another widget has it; then the focus leaves.
    // The first key finds the completer with its model.
    void typingCompletesAsInQtsOwn_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("toTheField");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::newRow("a start") << true << false << u"genpro2"_qs << false;
        QTest::newRow("a start and Enter") << true << false << u"/dev/ttyu"_qs << true;
        QTest::newRow("a start and Enter, to the field") << true << true << u"genpro24"_qs << true;
        QTest::newRow("no entry's start") << true << false << u"AT+CSQ"_qs << true;
        QTest::newRow("a start and Enter, the focus elsewhere") << false << false << u"/dev/ttys"_qs << true;
    }

    void typingCompletesAsInQtsOwn()
    {
        QFETCH(bool, focused);
        QFETCH(bool, toTheField);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        Shown qts(true), ours(false);
        QStringList seen[2];
        for (Shown *shown : {&qts, &ours}) {
            QVERIFY(QTest::qWaitForWindowExposed(&shown->window));
            QComboBox *list = shown->list;
            QApplication::setActiveWindow(&shown->window);
            auto *elsewhere = new QLineEdit(&shown->window);
            elsewhere->setGeometry(100, 8, 81, 21);
            elsewhere->show();
            QWidget *focus = focused ? static_cast<QWidget *>(list) : elsewhere;
            focus->setFocus();
            QTRY_VERIFY(focus->hasFocus());
            QWidget *target = toTheField ? static_cast<QWidget *>(list->lineEdit()) : list;
            list->lineEdit()->selectAll();
            QTest::keyClicks(target, typed);
            if (enter)
                QTest::keyClick(target, Qt::Key_Return);
            auto state = [list] {
                return u"%1|%2|%3"_qs.arg(list->lineEdit()->text(), list->lineEdit()->selectedText())
                    .arg(list->currentIndex());
            };
            seen[shown == &ours] << state();
            elsewhere->setFocus();
            QTRY_VERIFY(elsewhere->hasFocus());
            seen[shown == &ours] << state();
        }
        QCOMPARE(seen[1], seen[0]);
        // A completion was made, where the typed text starts an entry of a focused list.
        if (focused && !typed.startsWith(u"AT"_qs))
            QVERIFY2(seen[0][0].section(u'|', 0, 0).size() > typed.size(), qPrintable(seen[0].join(u", "_qs)));
    }
};

QTEST_MAIN(TestEditableList)
#include "test_editablelist.moc"
