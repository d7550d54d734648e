#pragma once

#include "app/mainwindow.h"
#include "link/modemlink.h"
#include "serial/serialport.h"
#include "support/answermenu.h"
#include "support/testsupport.h"
#include "support/windowtest.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include "app/answerview.h"

#include <functional>
#include <memory>
#include <poll.h>

// The fixture of the tests that read what the window shows of a modem: the answer display's text,
// its menu, and a line whose modem the test plays byte by byte.
class AnswersTest : public WindowTest
{
protected:
    // What the answer display shows, all of it.
    QString shownWhole() const { return child<AnswerView>("answerDisplay")->toPlainText(); }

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
    QString connectLine(Modem::ModemType type, const QString &port = {}) const
    {
        return u"── %1 — %2 ──"_qs.arg(port.isEmpty() ? modem->slavePath() : port,
                                       type == Modem::GenPro24e ? u"GenPro24e — 9600 8N1"_qs : u"GenPro25e — 115200 8N1"_qs);
    }

    // Right-clicks the answer display and picks the entry named `name` from its menu with the
    // keyboard; `pick` does it where given (to answer what the entry opens). Returns the menu's
    // entries as "objectName=text". A menu without the entry is closed, so that the test fails
    // instead of waiting.
    QStringList pickFromAnswerMenu(const QString &name, const std::function<void(QMenu *, QAction *)> &pick = {})
    {
        QStringList entries;
        withAnswerMenu(this, child<AnswerView>("answerDisplay"), [&](QMenu *menu) {
            QAction *picked = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                entries << action->objectName() + u'=' + action->text();
                if (action->objectName() == name)
                    picked = action;
            }
            if (!picked)
                return false;
            if (pick) {
                pick(menu, picked);
                return true;
            }
            menu->setActiveAction(picked);
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        });
        return entries;
    }

    // A line of the test's own, the modem played by the test, connected as `type` with the window's
    // clock stopped: every poll is the test's, so bytes reach the display only when it says.
    std::unique_ptr<PtyPair> connectToPlayedModem(Modem::ModemType type)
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
};
