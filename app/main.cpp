#include "toolsettings.h"
#include "zadeze.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pendrak"));
    QApplication::setApplicationVersion(QStringLiteral("1.2.0.0"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quarvel GSM Setting Tool"));

    TZADEze window(ToolSettings::load(ToolSettings::defaultPath()));
    window.show();
    return app.exec();
}
