/*
 * Builds a command line's bytes together with a masked form for display. lineFromSend does the
 * masking, asking the table which parts of a row are secret. lineFromTyped checks typed text,
 * looks for a row it matches and passes its parts through lineFromSend, so both routes mask alike.
 */
#include "modem/linetosend.h"

#include "i18n/cp1252.h"
#include "modem/modemtypes.h"

#include <algorithm>

namespace Modem {
namespace {

using Part = CommandTable::Part;

QString masked(const QString &text) { return QString(text.size(), u'*'); }

} // namespace

bool sendsAsTyped(const QString &text)
{
    const QByteArray bytes = Cp1252::encode(text);
    if (text.isEmpty() || Cp1252::decode(bytes) != text)
        return false;
    // The cast matters where char is signed: byte 0xE9 would be negative there and count as a
    // control character.
    return std::none_of(bytes.begin(), bytes.end(),
                        [](char byte) { return std::uint8_t(byte) < 0x20 || byte == 0x7F; });
}

LineToSend lineFromSend(const Send &send, ModemType type)
{
    LineToSend line;
    const CommandCell &cell = send.cell;
    line.bytes = Cp1252::encode(cell.joined());
    line.shown = cell.command;
    const auto add = [&](const QString &part, Part which) {
        if (CommandTable::holdsSecret(send.row, type, which) && !part.isEmpty()) {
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

std::optional<LineToSend> lineFromTyped(const QString &text, const CommandTable &table, ModemType type)
{
    if (!sendsAsTyped(text))
        return std::nullopt;
    for (int row = 0; row < RowCount; ++row) {
        const CommandCell &cell = table.cell(row, type);
        if (cell.command.isEmpty())
            continue;
        // The size test keeps command and appendix from sharing characters: with command X=" and
        // appendix ", the text X=" matches at both ends but has 3 characters, not 4, and would
        // leave a value length of -1.
        if (CommandTable::holdsSecret(row, type, Part::UserValue) && text.startsWith(cell.command)
            && text.endsWith(cell.appendix) && text.size() >= cell.command.size() + cell.appendix.size()) {
            const QString value
                = text.mid(cell.command.size(), text.size() - cell.command.size() - cell.appendix.size());
            return lineFromSend({row, {cell.command, value, cell.appendix}, true}, type);
        }
        // Nothing follows an appendix, so the whole rest of the text takes the secret's place.
        if (CommandTable::holdsSecret(row, type, Part::Appendix) && text.startsWith(cell.command + cell.userValue))
            return lineFromSend(
                {row, {cell.command, cell.userValue, text.mid(cell.command.size() + cell.userValue.size())}, true},
                type);
    }
    return LineToSend{Cp1252::encode(text), text, {}};
}

} // namespace Modem
