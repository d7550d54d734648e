#pragma once

#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "config/toolsettings.h"
#include "genpro/ptymodem.h"
#include "modem/modemtypes.h"
#include "support/windowsupport.h"

#include <QFile>
#include <QLineEdit>

#include <memory>

// The fixture of the tests that drive the main window: a simulated modem on a pseudo-terminal,
// named as the only port, and the window itself.
class WindowTest : public QObject
{
protected:
    // No message box ever waits for a hand: each is recorded and answered Cancel (or OK), unless
    // the test gave its answer in advance.
    WindowTest() { MessageBox::setFallbackAnswer(QMessageBox::Cancel); }

    std::unique_ptr<PtyModem> modem;
    std::unique_ptr<MainWindow> window;

    // A new modem on a new line, the one port the window lists from now on.
    void plugIn(const QString &model = QStringLiteral("GenPro25e"))
    {
        modem = std::make_unique<PtyModem>(model);
        QVERIFY(modem->isOpen());
        qputenv("PENDRAK_EXTRA_PORTS", QFile::encodeName(modem->slavePath()));
    }

    void openWindow(const ToolSettings &settings = {}, const QString &statePath = {})
    {
        window = std::make_unique<MainWindow>(settings, statePath);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Fails a test that left a message box unread.
    void closeWindow()
    {
        window.reset();
        modem.reset();
        qunsetenv("PENDRAK_EXTRA_PORTS");
        const QList<MessageBox::Record> unread = MessageBox::takeRecords();
        QVERIFY2(unread.isEmpty(), qPrintable(u"a box nobody read: "_qs + unread.value(0).text));
    }

    template <typename T = QWidget> T *child(const QString &name) const
    {
        T *w = window->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    template <typename T = QWidget> T *child(const char *name) const { return child<T>(QString::fromLatin1(name)); }

    QTimer *timer(const char *name) const { return child<QTimer>(name); }

    void connectAs(Modem::ModemType type)
    {
        pickEntry(child<QComboBox>("modemTypeList"), type);
        QTest::mouseClick(child("connectButton"), Qt::LeftButton);
        QCOMPARE(window->windowTitle(), QStringLiteral("ZADEze connected"));
    }

    // Picks `row` in the expert panel, types `typed` as its User-Value unless empty, and sends it.
    void sendFromExpertPanel(int row, const QString &typed = {})
    {
        if (!child("expertGroup")->isVisible())
            QTest::mouseClick(child("expertModeBox"), Qt::LeftButton);
        pickEntry(child<QComboBox>("parameterList"), row);
        if (!typed.isEmpty()) {
            auto *value = child<QLineEdit>("userValueField");
            value->clear();
            typeText(value, typed);
        }
        QTest::mouseClick(child("sendButton"), Qt::LeftButton);
    }
};
