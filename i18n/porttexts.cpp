/*
 * Turns what the serial module reports about ports into phrases that can be shown in each of the
 * program's languages. A problem or fact has a kind, which picks the program text, and a detail or
 * process number, which fills its placeholders. Nothing is put into words here: the phrases carry
 * text ids and arguments, and the language comes in only when Phrase::in is called. Strings from
 * the system pass through systemText first, so they become QString before they enter a phrase.
 */
#include "i18n/porttexts.h"

namespace I18n {
namespace {

using Kind = SerialPort::PortProblem::Kind;

// Maps the kind of a problem to its text. What problem.detail means depends on the kind: it fills
// the group name in PortPermissionDenied, the program's name in PortHeldBy, and is the whole
// message for System. The other kinds ignore it.
Phrase reasonPhrase(const SerialPort::PortProblem &problem)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a kind is added.
    switch (problem.kind) {
    case Kind::None:
        // An empty phrase: no problem, so nothing to say.
        return {};
    case Kind::NoPortSelected:
        return ProgramText::NoPortSelected;
    case Kind::PermissionDenied:
        return {ProgramText::PortPermissionDenied, {systemText(problem.detail)}};
    case Kind::Busy:
        return ProgramText::PortBusy;
    case Kind::HeldBy:
        // The holder's name can be empty while its process number is given. The unnamed text then
        // takes the number as %1, whereas PortHeldBy takes the name as %1 and the number as %2.
        if (problem.detail.empty())
            return {ProgramText::PortHeldByUnnamed, {QString::number(problem.pid)}};
        return {ProgramText::PortHeldBy, {systemText(problem.detail), QString::number(problem.pid)}};
    case Kind::Missing:
        return ProgramText::PortMissing;
    case Kind::Folder:
        return ProgramText::PortIsFolder;
    case Kind::NotSerialPort:
        return ProgramText::PortIsNotSerial;
    case Kind::System:
        // The system's own words stand as they are, in whatever language the system gave them.
        return systemText(problem.detail);
    }
    // Reached only by a value outside the enumerators; it gives the same empty phrase as None.
    return {};
}

// Facts are worded as fragments without a full stop, since each one stands on a line of its own.
Phrase factPhrase(const SerialPort::PortFact &fact)
{
    using FactKind = SerialPort::PortFact::Kind;
    // Decoded once ahead of the switch, because every kind but PseudoTerminal uses it.
    const QString detail = systemText(fact.detail);
    switch (fact.kind) {
    case FactKind::AsIs:
        return detail;
    case FactKind::UsbDevice:
        return {ProgramText::UsbDevice, {detail}};
    case FactKind::SerialNumber:
        return {ProgramText::SerialNumber, {detail}};
    case FactKind::Driver:
        return {ProgramText::Driver, {detail}};
    case FactKind::PseudoTerminal:
        return ProgramText::PseudoTerminal;
    }
    // A value outside the enumerators still shows its bare detail rather than nothing.
    return detail;
}

} // namespace

// The length is passed along, so the text is not cut at a zero byte and an empty string gives an
// empty QString.
QString systemText(const std::string &text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

// Puts the port's name in front of the reason where that makes sense. For the port "/dev/ttyUSB0",
// kind HeldBy, detail "term" and pid 812, the English words are "/dev/ttyUSB0: The port is busy:
// in use by term, process 812."
Phrase portProblemPhrase(const std::string &port, const SerialPort::PortProblem &problem)
{
    // Without a name there is nothing to put before the colon. NoPortSelected is a complete
    // sentence about having no port, and None must stay an empty phrase, which PortAndReason
    // around it would turn into "port: ".
    if (port.empty() || problem.kind == Kind::NoPortSelected || problem.kind == Kind::None)
        return reasonPhrase(problem);
    // The reason goes in as a phrase, not as finished words, so the outer and the inner text end
    // up in the same language.
    return {ProgramText::PortAndReason, {systemText(port), reasonPhrase(problem)}};
}

// Gives one phrase for each fact, in the order of the facts; no facts give an empty list.
Phrases portFactPhrases(const std::vector<SerialPort::PortFact> &facts)
{
    Phrases phrases;
    for (const SerialPort::PortFact &fact : facts)
        phrases.push_back(factPhrase(fact));
    return phrases;
}

} // namespace I18n
