#pragma once

#include "commandtable.h"
#include "pacedsession.h"
#include "sends.h"
#include "sequencecommands.h"

#include <optional>

// The lines the command line sends: the window's sequences, and one line the user typed.
namespace CommandLines {

// A send of the command table as a line, its secret parts (access code, SMTP password) masked in
// what is shown and kept from the screen and the record.
PacedLine fromSend(const Modem::Send &send, int type, int pauseAfterMs = 0);

std::vector<PacedLine> fromSequence(const std::vector<Modem::SequenceCommand> &commands, int type);

// A line the user typed. Nothing when it holds a control character or a character that the
// modem's code page lacks: it would not reach the modem as typed. Where it is one of the table's
// commands that carry a secret, the secret is masked as in the expert panel.
std::optional<PacedLine> fromTyped(const QString &text, const Modem::CommandTable &table, int type);

} // namespace CommandLines
