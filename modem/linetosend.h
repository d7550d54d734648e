#pragma once

#include "modem/commandtable.h"
#include "modem/modemtypes.h"
#include "modem/sends.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One command line as it goes to the modem and as it may be shown: the secrets it carries (the
// access code, the SMTP password) masked in what is shown and listed, so that they can be kept
// from the screen and the record. The window's free line and `pendrak-cli send` read typed text
// the same way.
namespace Modem {

struct LineToSend {
    QByteArray bytes;          // what goes on the line, before its CR
    QString shown;             // the line with its secrets masked
    QList<QByteArray> secrets; // byte strings that never reach the screen or the record
};

// A send of the command table.
LineToSend lineFromSend(const Send &send, ModemType type);

// A line the user typed. Nothing when it is empty, holds a control character or a character that
// the modem's code page lacks: it would not reach the modem as typed. Where it is one of the
// table's commands that carry a secret, the part in the secret's place is masked, whatever the
// user typed there.
std::optional<LineToSend> lineFromTyped(const QString &text, const CommandTable &table, ModemType type);

// Whether `text` reaches the modem as it is: not empty, no control character (a CR would end the
// line early), nothing that the modem's code page lacks.
bool sendsAsTyped(const QString &text);

} // namespace Modem
