#pragma once

#include "testenvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// Answers every message box that opens while it lives with OK, and remembers what they said.
class MessageBoxWatcher : public QObject
{
public:
    struct Seen {
        QString title, text, informativeText;
        QMessageBox::Icon icon;
    };
    QList<Seen> seen;

    MessageBoxWatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                seen.append({box->windowTitle(), box->text(), box->informativeText(), box->icon()});
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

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

// Plays the user of the modal windows that open one after the other: each step is run on the next
// modal window that appears and must close it.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalScript(std::initializer_list<Step> steps)
        : m_steps(steps)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || m_steps.isEmpty() || modal == m_last)
                return;
            m_last = modal;
            const Step step = m_steps.takeFirst();
            step(modal);
            QCoreApplication::processEvents();
            m_last = nullptr;
        });
        m_timer.start();
    }
    bool finished() const { return m_steps.isEmpty(); }

private:
    QList<Step> m_steps;
    QWidget *m_last = nullptr;
    QTimer m_timer;
};
