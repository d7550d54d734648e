// genpro-sim: a simulated GenPro modem on a pseudo-terminal, for trying the tool without a modem.
//   genpro-sim [--follow-stdin] [GenPro24e|GenPro25e]
// Prints the device path; start the tool with PENDRAK_EXTRA_PORTS set to it. Ctrl-C ends it, which
// hangs the line up as a pulled cable does. With --follow-stdin it also ends when its standard
// input closes, so that it never outlives the program that started it.
#include "ptymodem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int ExitUsage = 2;

const char kUsage[] = R"(Usage: genpro-sim [--follow-stdin] [MODEL]
       genpro-sim --help

Plays a GenPro GSM alarm modem on a new pseudo-terminal, so that Pendrak can be tried without
one. The first line it prints is the terminal's device path (e.g. /dev/pts/3); there it answers
as the modem does: it echoes what it receives, answers each command line with OK or ERROR and
keeps what the set commands write for the queries. Ctrl-C ends it and hangs the line up, as a
pulled cable does.

MODEL is GenPro24e or GenPro25e (the default).

Options:
  --follow-stdin  end also when standard input closes (pendrak --demo starts it so)
  -h, --help      print this help and exit

With Pendrak: leave genpro-sim running and start Pendrak in another terminal with the printed
path added to its port list, e.g.
  PENDRAK_EXTRA_PORTS=/dev/pts/3 pendrak
then pick that port and connect. pendrak --demo does all this in one step.
)";

int usageError(const QString &message)
{
    QTextStream(stderr) << "genpro-sim: " << message << "\nTry 'genpro-sim --help'.\n";
    return ExitUsage;
}

// The Pendrak to name in the ready line: the one of this build tree (tools/ beside app/) when the
// simulator runs from there, else the installed one, found on the PATH.
QString pendrakCommand()
{
    const QFileInfo built(QCoreApplication::applicationDirPath() + u"/../app/pendrak"_s);
    return built.isFile() && built.isExecutable() ? built.canonicalFilePath() : u"pendrak"_s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool followStdin = false;
    QString model;
    for (const QString &arg : QCoreApplication::arguments().mid(1)) {
        if (arg == u"--help" || arg == u"-h") {
            QTextStream(stdout) << kUsage;
            return 0;
        }
        if (arg == u"--follow-stdin") {
            followStdin = true;
        } else if (arg.startsWith(u'-')) {
            return usageError(u"unknown option '%1'"_s.arg(arg));
        } else if (!model.isEmpty()) {
            return usageError(u"one model only, not '%1' as well"_s.arg(arg));
        } else if (arg.compare(u"GenPro24e", Qt::CaseInsensitive) == 0) {
            model = u"GenPro24e"_s;
        } else if (arg.compare(u"GenPro25e", Qt::CaseInsensitive) == 0) {
            model = u"GenPro25e"_s;
        } else {
            return usageError(u"unknown model '%1' (GenPro24e or GenPro25e)"_s.arg(arg));
        }
    }
    if (model.isEmpty())
        model = u"GenPro25e"_s;

    PtyModem modem(model);
    QTextStream out(stdout);
    if (!modem.isOpen()) {
        QTextStream(stderr) << "genpro-sim: cannot open a pseudo-terminal\n";
        return 1;
    }
    // The first line of standard output is the port alone: pendrak --demo reads it.
    out << modem.slavePath() << Qt::endl;
    // Started by a program that follows it (pendrak --demo), it needs no advice on starting Pendrak.
    QTextStream err(stderr);
    err << "genpro-sim: " << model << " ready on " << modem.slavePath();
    if (!followStdin)
        err << ". Start Pendrak with: PENDRAK_EXTRA_PORTS=" << modem.slavePath() << ' ' << pendrakCommand();
    err << Qt::endl;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(followStdin);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit(); // the program that started it is gone
    });
    return app.exec();
}
