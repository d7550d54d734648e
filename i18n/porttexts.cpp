#include "i18n/porttexts.h"

namespace I18n {
namespace {

using Kind = SerialPort::PortProblem::Kind;

Phrase reasonPhrase(const SerialPort::PortProblem &problem)
{
    switch (problem.kind) {
    case Kind::None:
        return {};
    case Kind::NoPortSelected:
        return AddedText::NoPortSelected;
    case Kind::PermissionDenied:
        return {AddedText::PortPermissionDenied, {systemText(problem.detail)}};
    case Kind::Busy:
        return AddedText::PortBusy;
    case Kind::HeldBy:
        if (problem.detail.empty())
            return {AddedText::PortHeldByUnnamed, {QString::number(problem.pid)}};
        return {AddedText::PortHeldBy, {systemText(problem.detail), QString::number(problem.pid)}};
    case Kind::Missing:
        return AddedText::PortMissing;
    case Kind::Folder:
        return AddedText::PortIsFolder;
    case Kind::NotSerialPort:
        return AddedText::PortIsNotSerial;
    case Kind::System:
        return systemText(problem.detail);
    }
    return {};
}

Phrase factPhrase(const SerialPort::PortFact &fact)
{
    using FactKind = SerialPort::PortFact::Kind;
    const QString detail = systemText(fact.detail);
    switch (fact.kind) {
    case FactKind::AsIs:
        return detail;
    case FactKind::UsbDevice:
        return {AddedText::UsbDevice, {detail}};
    case FactKind::SerialNumber:
        return {AddedText::SerialNumber, {detail}};
    case FactKind::Driver:
        return {AddedText::Driver, {detail}};
    case FactKind::PseudoTerminal:
        return AddedText::PseudoTerminal;
    }
    return detail;
}

} // namespace

QString systemText(const std::string &text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

Phrase portProblemPhrase(const std::string &port, const SerialPort::PortProblem &problem)
{
    if (port.empty() || problem.kind == Kind::NoPortSelected || problem.kind == Kind::None)
        return reasonPhrase(problem);
    return {AddedText::PortAndReason, {systemText(port), reasonPhrase(problem)}};
}

Phrases portFactPhrases(const std::vector<SerialPort::PortFact> &facts)
{
    Phrases phrases;
    for (const SerialPort::PortFact &fact : facts)
        phrases.push_back(factPhrase(fact));
    return phrases;
}

} // namespace I18n
