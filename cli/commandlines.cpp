#include "commandlines.h"

#include "cp1252.h"
#include "modemtypes.h"

#include <algorithm>

namespace CommandLines {
namespace {

using Part = Modem::CommandTable::Part;

QString masked(const QString &text) { return QString(text.size(), u'*'); }

// Whether `text` reaches the modem as it is: no control character (a CR would end the line early)
// and nothing that the modem's code page lacks.
bool sendable(const QString &text)
{
    const QByteArray bytes = Cp1252::encode(text);
    if (text.isEmpty() || Cp1252::decode(bytes) != text)
        return false;
    return std::none_of(bytes.begin(), bytes.end(),
                        [](char byte) { return std::uint8_t(byte) < 0x20 || byte == 0x7F; });
}

} // namespace

PacedLine fromSend(const Modem::Send &send, int type, int pauseAfterMs)
{
    PacedLine line;
    const Modem::CommandCell &cell = send.cell;
    line.bytes = Cp1252::encode(cell.joined());
    line.shown = cell.command;
    line.pauseAfterMs = pauseAfterMs;
    const auto add = [&](const QString &part, Part which) {
        if (Modem::CommandTable::holdsSecret(send.row, type, which) && !part.isEmpty()) {
            line.shown += masked(part);
            line.secrets << Cp1252::encode(part);
        } else {
            line.shown += part;
        }
    };
    add(cell.userValue, Part::UserValue);
    add(cell.appendix, Part::Appendix);
    return line;
}

std::vector<PacedLine> fromSequence(const std::vector<Modem::SequenceCommand> &commands, int type)
{
    std::vector<PacedLine> lines;
    for (const Modem::SequenceCommand &command : commands)
        lines.push_back(fromSend(command.send, type, command.pauseAfterMs));
    return lines;
}

std::optional<PacedLine> fromTyped(const QString &text, const Modem::CommandTable &table, int type)
{
    if (!sendable(text))
        return std::nullopt;
    // A typed command of a row that carries a secret: the part in the secret's place is masked,
    // whatever the user typed there.
    for (int row = 0; row < Modem::RowCount; ++row) {
        const Modem::CommandCell &cell = table.cell(row, type);
        if (cell.command.isEmpty())
            continue;
        if (Modem::CommandTable::holdsSecret(row, type, Part::UserValue) && text.startsWith(cell.command)
            && text.endsWith(cell.appendix) && text.size() >= cell.command.size() + cell.appendix.size()) {
            const QString value
                = text.mid(cell.command.size(), text.size() - cell.command.size() - cell.appendix.size());
            return fromSend({row, {cell.command, value, cell.appendix}, true}, type);
        }
        if (Modem::CommandTable::holdsSecret(row, type, Part::Appendix)
            && text.startsWith(cell.command + cell.userValue))
            return fromSend(
                {row, {cell.command, cell.userValue, text.mid(cell.command.size() + cell.userValue.size())}, true},
                type);
    }
    PacedLine line;
    line.bytes = Cp1252::encode(text);
    line.shown = text;
    return line;
}

std::optional<int> secretValueRow(const QString &command, const Modem::CommandTable &table, int type)
{
    for (int row = 0; row < Modem::RowCount; ++row) {
        const QString &own = table.cell(row, type).command;
        if (!own.isEmpty() && own == command && Modem::CommandTable::holdsSecret(row, type, Part::UserValue))
            return row;
    }
    return std::nullopt;
}

QStringList secretValueCommands(const Modem::CommandTable &table)
{
    QStringList commands;
    for (int type = 0; type < Modem::ModemTypeCount; ++type) {
        for (int row = 0; row < Modem::RowCount; ++row) {
            const QString &command = table.cell(row, type).command;
            if (secretValueRow(command, table, type) == row)
                commands << command + u" ("_qs + Modem::modemTypeName(type).section(u' ', -1) + u')';
        }
    }
    return commands;
}

std::optional<PacedLine> withSecretValue(int row, const QString &value, const Modem::CommandTable &table, int type)
{
    if (!sendable(value))
        return std::nullopt;
    return fromSend(Modem::valueSend(table, row, type, value), type);
}

} // namespace CommandLines
