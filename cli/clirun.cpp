#include "cli/clirun.h"

#include "cli/commandlines.h"
#include "cli/interruption.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/valuesource.h"
#include "config/configfile.h"
#include "config/filesystem.h"
#include "config/toolsettings.h"
#include "i18n/cp1252.h"
#include "link/modemlink.h"
#include "modem/modemtypes.h"
#include "record/sessionrecord.h"
#include "record/terminaltext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>

namespace {

using I18n::ProgramText;
using I18n::Phrase;

constexpr int kUsageOrPortError = 2;
constexpr const char16_t *kProgram = u"pendrak-cli";

// A record that could not take a write has stopped the session: nothing unrecorded goes out.
Phrase recordFailure(const SessionRecord &record)
{
    return record.writeFailed() ? Phrase(ProgramText::CliRecordFailed, {record.failure()}) : record.failure();
}

class Run
{
public:
    Run(std::FILE *out, std::FILE *err)
        : m_out(out)
        , m_err(err)
        , m_language(I18n::startLanguage(QLocale::system()))
    { }

    int exec(const QStringList &arguments);

private:
    int fail(const Phrase &why)
    {
        say(m_err, {QString::fromUtf16(kProgram) + u": "_qs + why.in(m_language)});
        return kUsageOrPortError;
    }
    // Each line is one line on the terminal: a path or a modem's word in it is escaped, never obeyed.
    void say(std::FILE *stream, const QStringList &lines) { TerminalText::writeLines(stream, lines); }

    int listPorts();
    int session(const Options &options);
    std::optional<std::vector<PacedLine>> linesFor(const Options &options, QString *file, QByteArray *digest,
                                                   Phrase *error);
    std::optional<std::vector<PacedLine>> secretValueLine(const Options &options, const Modem::CommandTable &table,
                                                          Phrase *error);
    std::vector<PacedLine> sequenceLines(Modem::Sequence sequence, const Options &options,
                                         const Modem::CommandTable &table, const ConfigurationSet &set,
                                         const ToolSettings &settings);

    std::FILE *m_out;
    std::FILE *m_err;
    I18n::Language m_language;
    bool m_leftOut = false;      // a line of the sequence was not sent: its setting could not be read
    QList<QByteArray> m_secrets; // the configured ones, masked in every answer
};

int Run::exec(const QStringList &arguments)
{
    Phrase error;
    const std::optional<Options> options = parseOptions(arguments, &error);
    const QString program = QString::fromUtf16(kProgram);
    if (!options) {
        fail(error);
        say(m_err, {Phrase(ProgramText::CliTryHelp, {program}).in(m_language)});
        return kUsageOrPortError;
    }
    switch (options->action) {
    case Options::Action::Help:
        say(m_out, TerminalText::linesOf(Phrase(ProgramText::CliUsage, {program}).in(m_language)));
        return 0;
    case Options::Action::Ports:
        return listPorts();
    default:
        return session(*options);
    }
}

// The ports as the window's list and its tooltips show them: each usable port with what it is,
// then the devices that cannot be used, each with why.
int Run::listPorts()
{
    const ModemLink::PortScan scan = ModemLink::scanPorts();
    QStringList lines;
    for (const QString &port : scan.usable) {
        lines << port;
        for (const Phrase &fact : ModemLink::describe(port))
            lines << u"    "_qs + fact.in(m_language);
    }
    say(m_out, lines);
    if (!scan.unusable.empty()) {
        QStringList left{I18n::programText(m_language, ProgramText::UnusablePorts)};
        for (const Phrase &unusable : scan.unusable)
            left << u"    "_qs + unusable.in(m_language);
        say(m_err, left);
    }
    if (scan.usable.empty())
        return fail(ProgramText::CliNoPorts);
    return 0;
}

std::optional<std::vector<PacedLine>> Run::linesFor(const Options &options, QString *file, QByteArray *digest,
                                                    Phrase *error)
{
    const ToolSettings settings = ToolSettings::load(ToolSettings::defaultPath());
    if (!settings.problems.empty()) {
        QStringList lines{I18n::programText(m_language, ProgramText::SettingsNeedAttention)};
        for (const Phrase &problem : settings.problems)
            lines << problem.in(m_language);
        say(m_err, lines);
    }
    Modem::CommandTable table(settings.commands);
    m_secrets = {Cp1252::encode(settings.commands.smsAccessCode), Cp1252::encode(settings.commands.smtpPassword)};
    ConfigurationSet set = ConfigurationSet::initial();

    switch (options.action) {
    case Options::Action::Send: {
        if (options.valueFrom)
            return secretValueLine(options, table, error);
        std::optional<PacedLine> line = CommandLines::fromTyped(options.argument, table, options.type);
        if (!line) {
            *error = Phrase(ProgramText::NotSendable, {options.argument});
            return std::nullopt;
        }
        return std::vector<PacedLine>{*line};
    }
    case Options::Action::SendAll: {
        // The bytes that are read are the ones hashed for the record and parsed.
        Phrase why;
        *file = QFileInfo(options.argument).absoluteFilePath();
        const std::optional<ConfigurationSet> loaded = ConfigFile::load(options.argument, &why, digest);
        if (!loaded) {
            *error = Phrase(ProgramText::CannotRead, {why});
            return std::nullopt;
        }
        set = *loaded;
        Modem::storeLoadedSet(table, options.type, set);
        return sequenceLines(Modem::Sequence::SendAll, options, table, set, settings);
    }
    default:
        return sequenceLines(Modem::Sequence::Autoset, options, table, set, settings);
    }
}

// `send --value-from`: the row's command with the secret read from the file or standard input in
// its User-Value's place. The command is checked first, so that standard input is not read in vain.
std::optional<std::vector<PacedLine>> Run::secretValueLine(const Options &options, const Modem::CommandTable &table,
                                                           Phrase *error)
{
    const std::optional<int> row = CommandLines::secretValueRow(options.argument, table, options.type);
    if (!row) {
        // As it would be shown if sent: a secret typed after the command is masked here too.
        const std::optional<PacedLine> typed = CommandLines::fromTyped(options.argument, table, options.type);
        const QString given = (typed ? typed->shown : options.argument) + u" ("_qs
                              + Modem::modemTypeName(options.type).section(u' ', -1) + u')';
        *error = Phrase(ProgramText::CliNoSecretValue, {given, CommandLines::secretValueCommands(table).join(u", "_qs)});
        return std::nullopt;
    }
    const std::optional<QString> value = ValueSource::read(*options.valueFrom, error);
    if (!value)
        return std::nullopt;
    const std::optional<PacedLine> line = CommandLines::withSecretValue(*row, *value, table, options.type);
    if (!line) {
        *error = Phrase(ProgramText::CliValueNotSendable, {ValueSource::nameOf(*options.valueFrom)});
        return std::nullopt;
    }
    return std::vector<PacedLine>{*line};
}

// The lines of `sequence` as the window sends them, less those that carry a setting that could not
// be read: each of those is said, and the run cannot end as a success.
std::vector<PacedLine> Run::sequenceLines(Modem::Sequence sequence, const Options &options,
                                          const Modem::CommandTable &table, const ConfigurationSet &set,
                                          const ToolSettings &settings)
{
    std::vector<Modem::SequenceCommand> commands
        = Modem::sequenceCommands(sequence, table, options.type, options.invert, set);
    std::erase_if(commands, [&](const Modem::SequenceCommand &command) {
        const std::optional<Modem::Setting> setting = table.withheldSetting(command.send.row, options.type);
        if (!setting)
            return false;
        const QString shown = CommandLines::fromSend(command.send, options.type).shown;
        say(m_err, {QString::fromUtf16(kProgram) + u": "_qs + settings.notSent(*setting, shown).in(m_language)});
        m_leftOut = true;
        return true;
    });
    return CommandLines::fromSequence(commands, options.type);
}

int Run::session(const Options &options)
{
    QString file;
    QByteArray digest;
    Phrase error;
    std::optional<std::vector<PacedLine>> lines = linesFor(options, &file, &digest, &error);
    if (!lines)
        return fail(error);
    if (options.resetWaitMs >= 0) {
        for (PacedLine &line : *lines) {
            if (line.pauseAfterMs > 0)
                line.pauseAfterMs = options.resetWaitMs;
        }
    }

    SessionRecord record;
    if (!options.logFile.isEmpty() && !record.open(options.logFile, &error))
        return fail({ProgramText::RecordCannotWrite, {options.logFile, error}});

    // Requests to end are caught from before the port opens: none finds it open and uncaught.
    Interruption interruption;
    ModemLink link;
    const int bitRate = Modem::baudRate(Modem::baudIndexFor(options.type));
    if (link.open(options.port, bitRate) != ModemLink::OpenResult::Opened)
        return fail(link.failureReason());

    const QString typeName = Modem::modemTypeName(options.type).section(u' ', -1);
    record.note(QStringLiteral("pendrak-cli %1 on %2, %3, %4 bit/s")
                    .arg(actionName(options.action), options.port, typeName)
                    .arg(bitRate));
    if (!file.isEmpty())
        record.note(QStringLiteral("file %1 sha256 %2").arg(file, QString::fromLatin1(digest)));
    if (record.failed()) { // the record cannot even begin: nothing is sent
        link.close();
        record.close();
        return fail(recordFailure(record));
    }

    Report report(m_out, m_err, options.json, m_language);
    PacedSession session(link, *lines, {options.timeoutMs, options.stopOnError, m_secrets});
    QObject::connect(&interruption, &Interruption::requested, &session, &PacedSession::interrupt);
    // Nothing goes to the modem unrecorded: at the first write the record could not take, the
    // session stops. A line is written just after lineSent, so there the port is closed instead,
    // and the session ends with that line unsent.
    QObject::connect(&session, &PacedSession::lineSent, &session, [&](int index, const QString &shown) {
        record.sent(shown);
        if (record.failed()) {
            link.close();
            return;
        }
        report.progress(index, session.lineCount());
    });
    QObject::connect(&session, &PacedSession::probeSent, &session, [&] {
        record.note(QStringLiteral("no answer: probe AT, to find where the modem is"));
        record.sent(QStringLiteral("AT"));
        if (record.failed())
            link.close();
    });
    QObject::connect(&session, &PacedSession::received, &session, [&](const QByteArray &bytes) {
        record.received(bytes);
        if (record.failed())
            session.interrupt();
    });
    // A reader of standard output that went away (`| head`) ends the run as SIGPIPE would.
    bool outputClosed = false;
    const auto endIfOutputClosed = [&] {
        if (!outputClosed && std::ferror(m_out)) {
            outputClosed = true;
            interruption.requestFromOutputClosed();
        }
    };
    QObject::connect(&session, &PacedSession::lineDone, &session, [&](int index, const LineResult &result) {
        record.verdict(verdictText(result), result.elapsedMs);
        if (options.action == Options::Action::Send)
            report.answer(result.answer, result.answerBytesLeftOut);
        report.line(result);
        report.progress(index + 1, session.lineCount());
        if (record.failed())
            session.interrupt();
        endIfOutputClosed();
    });
    QEventLoop loop;
    QObject::connect(&session, &PacedSession::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    session.start();
    if (!session.isFinished()) // a line lost at the first write ends it at once
        loop.exec();
    link.close();

    for (const QString &code : session.conversation().strayCodes())
        record.note(QStringLiteral("a final result code for no line: %1").arg(code));
    const std::vector<LineResult> &results = session.results();
    const bool interrupted = session.wasInterrupted();
    const qint64 elapsedMs = clock.elapsed();
    report.summary(results, elapsedMs, interrupted);
    if (outputClosed) // standard output is gone: the summary goes where it can still be read
        Report(m_err, m_err, options.json, m_language).summary(results, elapsedMs, interrupted);
    const QString outcome = interrupted                      ? QStringLiteral("interrupted")
                            : session.lineLost()             ? QStringLiteral("line lost")
                            : results.size() < lines->size() ? QStringLiteral("stopped on error")
                                                             : QStringLiteral("done");
    record.note(QStringLiteral("%1 of %2 lines answered; %3").arg(results.size()).arg(lines->size()).arg(outcome));
    if (!record.close()) // every way out: the record is on the disk, or the run fails
        return fail(recordFailure(record));
    // A request that came as the session ended (the output closed at its last answer) counts too.
    if (interrupted || interruption.exitStatus() != 0) {
        say(m_err, {QString::fromUtf16(kProgram) + u": "_qs + I18n::programText(m_language, ProgramText::CliInterrupted)});
        return interruption.exitStatus() ? interruption.exitStatus() : 130;
    }
    if (session.lineLost())
        return fail({ProgramText::CliPortLost, {options.port}});
    const bool allAccepted = results.size() == lines->size()
                             && std::all_of(results.begin(), results.end(),
                                            [](const LineResult &r) { return r.verdict == Verdict::Accepted; });
    return allAccepted && !m_leftOut ? 0 : 1;
}

} // namespace

int runCommandLine(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    return Run(out, err).exec(arguments);
}
