#include "app/appinfo.h"
#include "app/artwork.h"
#include "app/demomodem.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/terminationsignals.h"
#include "config/coredumps.h"
#include "config/filesystem.h"
#include "config/rememberedstate.h"
#include "config/toolsettings.h"
#include "i18n/programtexts.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    CoreDumps::disable();
    // Answered before any window system is needed, in the language the window would speak.
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        using I18n::ProgramText;
        const I18n::Language language = I18n::startLanguage(QLocale::system());
        const QString name = QString::fromLatin1(AppInfo::ExecutableName);
        const QString text = std::strcmp(argv[1], "--help") == 0
                                 ? I18n::programText(language, ProgramText::Usage).arg(name)
                                 : QStringLiteral("%1 %2\n%3 %4\n%5 %6\n")
                                       .arg(name, QString::fromLatin1(AppInfo::FileVersion),
                                            I18n::programText(language, ProgramText::FileVersion),
                                            QString::fromLatin1(AppInfo::FileVersion),
                                            I18n::programText(language, ProgramText::ProductVersion),
                                            QString::fromLatin1(AppInfo::ProductVersion));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }

    FileSystem::reportFileSizeLimitAsError();
    QApplication app(argc, argv);
    // SIGTERM, SIGHUP and SIGINT end the program as closing its window does, which releases the port.
    TerminationSignals terminationSignals;
    const bool demo = QCoreApplication::arguments().contains(QStringLiteral("--demo"));
    // No display name: the window system would append it to every window caption.
    QApplication::setApplicationName(QString::fromLatin1(AppInfo::ExecutableName));
    QApplication::setApplicationVersion(QString::fromLatin1(AppInfo::FileVersion));
    QApplication::setDesktopFileName(QString::fromUtf16(AppInfo::DesktopId));
    QApplication::setWindowIcon(Artwork::windowIcon());

    // The demo plays the modem itself: its port is listed and selected.
    DemoModem demoModem;
    if (demo) {
        I18n::Phrase error;
        if (!demoModem.start(&error)) {
            const I18n::Language language = I18n::startLanguage(QLocale::system());
            std::fprintf(stderr, "pendrak: %s\n", error.in(language).toLocal8Bit().constData());
            // Started from a menu, or on Windows, there is no console to read it on.
            MessageBox::demoFailed(nullptr, error, language);
            return 1;
        }
    }

    const QString settingsPath = ToolSettings::defaultPath();
    const ToolSettings settings = ToolSettings::load(settingsPath);
    const QString statePath = RememberedState::defaultPath();
    RememberedState::keepQtStateIn(statePath);
    MainWindow window(settings, statePath);
    if (demo)
        window.selectPort(demoModem.port());
    window.show();
    MessageBox::settingsWarning(&window, settings.problems, window.language());
    return app.exec();
}
