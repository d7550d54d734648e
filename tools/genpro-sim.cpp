// genpro-sim: a simulated GenPro modem on a pseudo-terminal, for trying the tool without a modem.
//   genpro-sim [--follow-stdin] [GenPro24e|GenPro25e]
// Prints the device path; start the tool with PENDRAK_EXTRA_PORTS set to it. Ctrl-C ends it, which
// hangs the line up as a pulled cable does. With --follow-stdin it also ends when its standard
// input closes, so that it never outlives the program that started it.
#include "ptymodem.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool followStdin = args.removeAll(QStringLiteral("--follow-stdin")) > 0;
    const QString model = args.value(0, QStringLiteral("GenPro25e"));
    PtyModem modem(model);
    QTextStream out(stdout);
    if (!modem.isOpen()) {
        QTextStream(stderr) << "genpro-sim: cannot open a pseudo-terminal\n";
        return 1;
    }
    out << modem.slavePath() << Qt::endl;
    QTextStream(stderr) << "genpro-sim: " << model << " ready; try: PENDRAK_EXTRA_PORTS=" << modem.slavePath()
                        << " make run\n";

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(followStdin);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit(); // the program that started it is gone
    });
    return app.exec();
}
