/*
 * Turns the command line into an Options value, or into a phrase saying why it was refused.
 * parseOptions takes the action from the first argument, since some options depend on it, then
 * walks the others once. What is missing is checked only after that walk, so options may come in
 * any order. The first error found ends the parse. The kActions table serves both directions:
 * parseOptions looks names up in it, actionName finds the name of an action.
 */
#include "cli/options.h"

#include "modem/modemtypes.h"

#include <cmath>

namespace {

using I18n::ProgramText;
using I18n::Phrase;

struct ActionName {
    const char16_t *name;
    Options::Action action;
};

constexpr ActionName kActions[] = {
    {u"ports", Options::Action::Ports},
    {u"send", Options::Action::Send},
    {u"autoset", Options::Action::Autoset},
    {u"send-all", Options::Action::SendAll},
};

// The whole text must equal one of a type's forms, in upper or lower case; the first type in the
// list that matches wins.
std::optional<Modem::ModemType> typeOf(const QString &text)
{
    for (const Modem::ModemType type : Modem::AllModemTypes) {
        // "erco&gener GenPro24e", "GenPro24e" and "24e" all name it.
        const QString name = Modem::modemTypeName(type);
        for (const QString &form : {name, name.section(u' ', -1), name.right(3)}) {
            if (text.compare(form, Qt::CaseInsensitive) == 0)
                return type;
        }
    }
    return std::nullopt;
}

std::optional<Options> refuse(I18n::Phrase *error, const Phrase &why)
{
    *error = why;
    return std::nullopt;
}

} // namespace

// Help has no entry in the table and gives an empty string.
QString actionName(Options::Action action)
{
    for (const ActionName &a : kActions) {
        if (a.action == action)
            return QString::fromUtf16(a.name);
    }
    return {};
}

std::optional<Options> parseOptions(const QStringList &arguments, I18n::Phrase *error)
{
    Options options;
    // Help wins anywhere, even in the place of another option's value: the untouched Options
    // carries Action::Help.
    if (arguments.isEmpty() || arguments.contains(u"--help"_qs) || arguments.contains(u"-h"_qs))
        return options;
    const QString first = arguments.first();
    const auto named = std::find_if(std::begin(kActions), std::end(kActions),
                                    [&](const ActionName &a) { return first == QString::fromUtf16(a.name); });
    if (named == std::end(kActions))
        return refuse(error, {ProgramText::CliUnknownArgument, {first}});
    options.action = named->action;

    QStringList rest;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            // Moves i on, so the loop does not read the value as an option. The next argument is
            // taken whatever it looks like, which lets --value-from take "-".
            return arguments[++i];
        };
        // With another action this is false, and --value-from ends in the unknown-argument refusal
        // below.
        const bool valueFrom = a == u"--value-from" && options.action == Options::Action::Send;
        if (a == u"--port" || a == u"--type" || a == u"--timeout" || a == u"--reset-wait" || a == u"--log"
            || valueFrom) {
            const std::optional<QString> v = value();
            if (!v)
                return refuse(error, {ProgramText::CliMissingValue, {a}});
            if (a == u"--port") {
                options.port = *v;
            } else if (a == u"--type") {
                const std::optional<Modem::ModemType> type = typeOf(*v);
                if (!type)
                    return refuse(error, {ProgramText::CliBadType, {*v}});
                options.type = *type;
                options.typeGiven = true;
            } else if (a == u"--timeout" || a == u"--reset-wait") {
                bool ok = false;
                const double seconds = v->toDouble(&ok);
                const bool timeout = a == u"--timeout";
                // NaN compares false with everything, so only isfinite stops it. Zero is refused
                // for --timeout but allowed for --reset-wait. The limit of 24 hours, 86,400,000
                // ms, keeps the conversion below within int.
                if (!ok || !std::isfinite(seconds) || seconds < 0 || (timeout && seconds == 0) || seconds > 24 * 3600)
                    return refuse(error, {ProgramText::CliBadTimeout, {*v}});
                // 1.5 gives 1500; 0.0004 rounds to 0, which --timeout raises to 1 and --reset-wait
                // keeps.
                const int ms = int(std::lround(seconds * 1000));
                if (timeout)
                    options.timeoutMs = qMax(1, ms); // a positive timeout below 1 ms still waits
                else
                    options.resetWaitMs = ms;
            } else if (valueFrom) {
                options.valueFrom = *v;
            } else {
                options.logFile = *v;
            }
        } else if (a == u"--invert" && options.action != Options::Action::Send
                   && options.action != Options::Action::Ports) {
            options.invert = true;
        } else if (a == u"--stop-on-error") {
            options.stopOnError = true;
        } else if (a == u"--json") {
            options.json = true;
        } else if (a == u"--" && i + 1 < arguments.size()) {
            // What follows is taken as it stands, so the argument may begin with "-".
            rest << arguments.mid(i + 1);
            break;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return refuse(error, {ProgramText::CliUnknownArgument, {a}});
        } else {
            rest << a;
        }
    }

    using Action = Options::Action;
    const bool needsArgument = options.action == Action::Send || options.action == Action::SendAll;
    if (rest.size() > (needsArgument ? 1 : 0))
        return refuse(error, {ProgramText::CliUnknownArgument, {rest.last()}});
    if (needsArgument && rest.isEmpty())
        return refuse(error,
                      {ProgramText::CliMissingArgument, {options.action == Action::Send ? u"AT…"_qs : u"FILE.gsm"_qs}});
    if (needsArgument)
        options.argument = rest.first();
    if (options.action != Action::Ports && options.port.isEmpty())
        return refuse(error, {ProgramText::CliMissingArgument, {u"--port"_qs}});
    // The type has a default, so only typeGiven tells that the user chose one; send does without.
    if ((options.action == Action::Autoset || options.action == Action::SendAll) && !options.typeGiven)
        return refuse(error, {ProgramText::CliMissingArgument, {u"--type"_qs}});
    return options;
}
