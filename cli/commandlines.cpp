/*
 * Turns sends of the command table and typed text into PacedLine values: the bytes, the text to
 * show, the secrets and the pause after the line. Table sends, whether single, in a sequence or
 * with a secret value, go through fromSend, while typed text is checked first and gets no pause.
 * For a secret value, secretValueRow finds the row that withSecretValue then fills.
 */
#include "cli/commandlines.h"

#include "modem/modemtypes.h"

namespace CommandLines {
namespace {

using Part = Modem::CommandTable::Part;

PacedLine paced(Modem::LineToSend line, int pauseAfterMs = 0)
{
    return {std::move(line.bytes), std::move(line.shown), std::move(line.secrets), pauseAfterMs};
}

} // namespace

PacedLine fromSend(const Modem::Send &send, Modem::ModemType type, int pauseAfterMs)
{
    return paced(Modem::lineFromSend(send, type), pauseAfterMs);
}

std::vector<PacedLine> fromSequence(const std::vector<Modem::SequenceCommand> &commands, Modem::ModemType type)
{
    std::vector<PacedLine> lines;
    for (const Modem::SequenceCommand &command : commands)
        lines.push_back(fromSend(command.send, type, command.pauseAfterMs));
    return lines;
}

std::optional<PacedLine> fromTyped(const QString &text, const Modem::CommandTable &table, Modem::ModemType type)
{
    std::optional<Modem::LineToSend> line = Modem::lineFromTyped(text, table, type);
    if (!line)
        return std::nullopt;
    return paced(std::move(*line));
}

std::optional<int> secretValueRow(const QString &command, const Modem::CommandTable &table, Modem::ModemType type)
{
    for (int row = 0; row < Modem::RowCount; ++row) {
        const QString &own = table.cell(row, type).command;
        // An empty cell is passed over, or an empty command would match it. The comparison is
        // exact, so a value typed after the command finds no row.
        if (!own.isEmpty() && own == command && Modem::CommandTable::holdsSecret(row, type, Part::UserValue))
            return row;
    }
    return std::nullopt;
}

QStringList secretValueCommands(const Modem::CommandTable &table)
{
    QStringList commands;
    for (const Modem::ModemType type : Modem::AllModemTypes) {
        for (int row = 0; row < Modem::RowCount; ++row) {
            const QString &command = table.cell(row, type).command;
            // An empty command finds no row, and an empty optional equals no number, so it is left
            // out. Where two secret rows share a command, only the first is listed.
            if (secretValueRow(command, table, type) == row)
                commands << command + u" ("_qs + Modem::modemTypeName(type).section(u' ', -1) + u')';
        }
    }
    return commands;
}

std::optional<PacedLine> withSecretValue(int row, const QString &value, const Modem::CommandTable &table, Modem::ModemType type)
{
    if (!Modem::sendsAsTyped(value))
        return std::nullopt;
    return fromSend(Modem::valueSend(table, row, type, value), type);
}

} // namespace CommandLines
