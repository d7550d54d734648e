// Captions read back from the X server with xprop (_NET_WM_NAME, which the window manager shows).
#include "support/showntitle.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

using namespace Qt::StringLiterals;

QString shownTitle(const QWidget *window)
{
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-id"_s, QString::number(window->winId()), u"_NET_WM_NAME"_s});
    if (!xprop.waitForFinished(5000))
        return u"(xprop did not answer)"_s;
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
    // The greedy group runs to the last quote, so quotes within the caption do not cut it short: =
    // "a "b" c" gives a "b" c. Without a match the trimmed output itself is returned.
    const QRegularExpressionMatch m = QRegularExpression(u"= \"(.*)\"\\s*$"_s).match(out);
    return m.hasMatch() ? m.captured(1) : out.trimmed();
}

QString shownTitleUnavailable()
{
    // Only under xcb is winId() an X window id that xprop can look up.
    return QGuiApplication::platformName() == u"xcb"
               ? QString()
               : u"needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)"_s;
}
