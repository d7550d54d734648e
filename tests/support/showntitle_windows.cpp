// Captions read back from the Windows window itself (GetWindowTextW), as its title bar shows them.
#include "support/showntitle.h"

#include <QGuiApplication>
#include <QWidget>

#include <windows.h>

#include <iterator>

using namespace Qt::StringLiterals;

QString shownTitle(const QWidget *window)
{
    const HWND handle = reinterpret_cast<HWND>(window->winId());
    wchar_t text[512] = {};
    const int length = ::GetWindowTextW(handle, text, int(std::size(text)));
    return QString::fromWCharArray(text, length);
}

QString shownTitleUnavailable()
{
    return QGuiApplication::platformName() == u"windows" ? QString() : u"needs the windows platform plugin"_s;
}
