// genpro-sim: a simulated GenPro modem on a pseudo-terminal, for trying the tool without a modem.
//   genpro-sim [GenPro24e|GenPro25e]
// Prints the device path; start the tool with PENDRAK_EXTRA_PORTS set to it. Ctrl-C ends it, which
// hangs the line up as a pulled cable does.
#include "ptymodem.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString model = args.size() > 1 ? args.at(1) : QStringLiteral("GenPro25e");
    PtyModem modem(model);
    QTextStream out(stdout);
    if (!modem.isOpen()) {
        QTextStream(stderr) << "genpro-sim: cannot open a pseudo-terminal\n";
        return 1;
    }
    out << modem.slavePath() << Qt::endl;
    QTextStream(stderr) << "genpro-sim: " << model << " ready; try: PENDRAK_EXTRA_PORTS=" << modem.slavePath()
                        << " make run\n";
    return app.exec();
}
