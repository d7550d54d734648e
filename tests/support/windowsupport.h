#pragma once

#include "support/testenvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QtTest>

#include <functional>

// Picks an entry the way a user does with the keyboard: open the list, move to it, press Enter.
inline void pickEntry(QComboBox *combo, int index)
{
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

// Types text of any script, one key event per character (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Plays the user of the modal window that the next action opens: `step` runs on it in the first
// turn of its own event loop. A step that leaves the window open (a failed check returns early)
// gets it closed with Cancel, so that a failure ends the test instead of hanging it; nothing polls.
class NextModal
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit NextModal(Step step)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this, step = std::move(step)] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            m_seen = true;
            step(modal);
            if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible())
                dialog->reject();
        });
        m_timer.start(0);
    }
    bool seen() const { return m_seen; }

private:
    QTimer m_timer; // stopped with this object, so a step never outlives the test that made it
    bool m_seen = false;
};
