#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include "app/answerview.h"
#include <QTimer>

#include <functional>

// Right-clicks the answer display and hands its menu to `inMenu` in the first turn of the menu's
// own event loop. Where `inMenu` chose nothing (it returns false) the menu is closed, so that a test
// fails instead of waiting.
inline void withAnswerMenu(QObject *context, AnswerView *display, const std::function<bool(QMenu *)> &inMenu)
{
    QTimer turn;
    turn.setSingleShot(true);
    QObject::connect(&turn, &QTimer::timeout, context, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu && !inMenu(menu))
            menu->close();
    });
    turn.start(0);
    const QPoint at(10, 10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, display->viewport()->mapToGlobal(at));
    QApplication::sendEvent(display->viewport(), &click);
}
