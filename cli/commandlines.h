#pragma once

#include "cli/pacedsession.h"
#include "modem/commandtable.h"
#include "modem/linetosend.h"
#include "modem/modemtypes.h"
#include "modem/sends.h"
#include "modem/sequencecommands.h"

#include <optional>

// The lines the command line sends: the window's sequences, and one line the user typed.
namespace CommandLines {

// A send of the command table as a line, its secret parts (access code, SMTP password) masked in
// what is shown and kept from the screen and the record.
PacedLine fromSend(const Modem::Send &send, Modem::ModemType type, int pauseAfterMs = 0);

std::vector<PacedLine> fromSequence(const std::vector<Modem::SequenceCommand> &commands, Modem::ModemType type);

// A line the user typed. Nothing when it holds a control character or a character that the
// modem's code page lacks: it would not reach the modem as typed. Where it is one of the table's
// commands that carry a secret, the secret is masked as in the expert panel.
std::optional<PacedLine> fromTyped(const QString &text, const Modem::CommandTable &table, Modem::ModemType type);

// The row of `type` whose User-Value is a secret and whose command is `command` exactly (the SMTP
// password's "AT+EGSMTPPW=\""), if there is one.
std::optional<int> secretValueRow(const QString &command, const Modem::CommandTable &table, Modem::ModemType type);
// Those commands, each with its modem type, for saying which ones there are.
QStringList secretValueCommands(const Modem::CommandTable &table);
// `row` sent with `value` as its User-Value, as the expert panel sends it, the value masked. Nothing
// when `value` is empty or would not reach the modem as given (as for fromTyped).
std::optional<PacedLine> withSecretValue(int row, const QString &value, const Modem::CommandTable &table, Modem::ModemType type);

} // namespace CommandLines
