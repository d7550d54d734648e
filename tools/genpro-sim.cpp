// genpro-sim: a simulated GenPro modem on a pseudo-terminal, for trying the tool without a modem.
//   genpro-sim [--follow-stdin] [--numeric] [--refuse PATTERN]... [--refuse-with CODE PATTERN]...
//              [--silent PATTERN]... [GenPro24e|GenPro25e]
// Prints the device path; start the tool with PENDRAK_EXTRA_PORTS set to it. Ctrl-C ends it, which
// hangs the line up as a pulled cable does. With --follow-stdin it also ends when its standard
// input closes, so that it never outlives the program that started it.
#include "genpro/ptymodem.h"
#include "i18n/cp1252.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>

#include <optional>
#include <vector>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int ExitUsage = 2;

const char kUsage[] = R"(Usage: genpro-sim [--follow-stdin] [--numeric] [--refuse PATTERN]...
                  [--refuse-with CODE PATTERN]... [--silent PATTERN]... [MODEL]
       genpro-sim --help

Plays a GenPro GSM alarm modem on a new pseudo-terminal, so that Pendrak can be tried without
one. The first line it prints is the terminal's device path (e.g. /dev/pts/3); there it answers
as the modem does: it echoes what it receives, answers each command line with OK or ERROR and
keeps what the set commands write for the queries. Ctrl-C ends it and hangs the line up, as a
pulled cable does.

MODEL is GenPro24e or GenPro25e (the default).

Options:
  --follow-stdin      end also when standard input closes (pendrak --demo starts it so)
  --numeric           answer with numbers, as after ATV0: 0 for OK, 4 for ERROR, each
                      followed by CR alone (ATV1 on the line switches back to words)
  --refuse PATTERN    answer ERROR to the command lines PATTERN matches, without carrying
                      them out
  --refuse-with CODE PATTERN
                      the same with the final result code CODE: ERROR, NO CARRIER, BUSY,
                      NO ANSWER, NO DIALTONE, '+CME ERROR: n' or '+CMS ERROR: n'
  --silent PATTERN    echo the command lines PATTERN matches but answer nothing
  -h, --help          print this help and exit

A PATTERN matches a whole command line, without its CR: * stands for any text, ? for one
character, every other character for itself (letters keep their case). Quote it for the
shell. --refuse, --refuse-with and --silent may each be given many times; when several
patterns match a line, the one given first decides. For example
  genpro-sim --refuse 'AT+EGPHN=3*' --refuse-with '+CME ERROR: 10' 'AT+EGIDT=*' --silent 'AT+CFUN=1'
refuses the third phone number, answers +CME ERROR: 10 to the identity and never answers a
reset.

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
    bool numeric = false;
    QString model;
    struct Verdict {
        QString pattern;
        std::optional<QByteArray> finalCode; // none: no answer
    };
    std::vector<Verdict> verdicts;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == u"--help" || arg == u"-h") {
            QTextStream(stdout) << kUsage;
            return 0;
        }
        if (arg == u"--follow-stdin") {
            followStdin = true;
        } else if (arg == u"--numeric") {
            numeric = true;
        } else if (arg == u"--refuse" || arg == u"--silent" || arg == u"--refuse-with") {
            const bool withCode = arg == u"--refuse-with";
            const qsizetype values = withCode ? 2 : 1;
            if (i + values >= arguments.size())
                return usageError(withCode ? u"'--refuse-with' needs a CODE and a PATTERN"_s
                                           : u"'%1' needs a PATTERN"_s.arg(arg));
            std::optional<QByteArray> finalCode;
            if (arg != u"--silent")
                finalCode = QByteArrayLiteral("ERROR");
            if (withCode) {
                const QString code = arguments[++i];
                // The codes are ASCII; anything else fails the check below.
                finalCode = Cp1252::encode(code);
                if (!GenProSimulator::isRefusalCode(*finalCode))
                    return usageError(u"'%1' is no final result code that refuses a command (ERROR, NO CARRIER, "
                                      "BUSY, NO ANSWER, NO DIALTONE, '+CME ERROR: n' or '+CMS ERROR: n')"_s.arg(code));
            }
            const QString pattern = arguments[++i];
            if (pattern.isEmpty())
                return usageError(u"an empty PATTERN matches no command line"_s);
            if (pattern.contains(u'\r') || pattern.contains(u'\n'))
                return usageError(u"a PATTERN matches one command line and holds no line end"_s);
            verdicts.push_back({pattern, finalCode});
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
    GenProSimulator &simulator = modem.simulator();
    simulator.setNumeric(numeric);
    for (const Verdict &verdict : verdicts) {
        if (verdict.finalCode)
            simulator.refuse(verdict.pattern, *verdict.finalCode);
        else
            simulator.silence(verdict.pattern);
    }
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
