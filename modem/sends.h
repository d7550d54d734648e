#pragma once

#include "modem/commandtable.h"
#include "modem/configurationset.h"
#include "modem/modemtypes.h"
#include "modem/schedules.h"

#include <optional>

// What the tool sends, decided without any window: for a step of a timed sequence and for each
// entry dialog, the row the command is shown under and its three parts.
namespace Modem {

struct Send {
    int row = 0;
    CommandCell cell;
    // True for a row sent as the table holds it, selected in the parameter list; false for a row
    // sent with a value of the configuration set, which leaves the list as it is.
    bool asListed = false;
};

// The table's own command of `row` for `type`.
Send tableSend(const CommandTable &table, int row, ModemType type);
// `row` of `type` with `value` as its User-Value.
Send valueSend(const CommandTable &table, int row, ModemType type, const QString &value);

// The command a sequence step sends, or none: a step that sends nothing, or whose condition (a
// phone number set, or empty) does not hold. `invert` is the state of "invert alert".
std::optional<Send> stepSend(const ScheduleStep &step, const CommandTable &table, ModemType type, bool invert,
                             const ConfigurationSet &set);

// The dialogs' sends: number `slot` with `number` (spaces removed), deleting number `slot`, the
// identity, and the SMS text of input `channel`.
Send phoneNumberSend(const CommandTable &table, ModemType type, int slot, const QString &number);
Send deletePhoneNumberSend(const CommandTable &table, ModemType type, int slot);
Send identitySend(const CommandTable &table, ModemType type, const QString &identity);
Send smsTextSend(const CommandTable &table, ModemType type, int channel, const QString &text);

// A loaded set becomes the expert panel's defaults of `type`: the identity, the five numbers as
// they were read (spaces kept) and the three SMS texts. The other type keeps its cells.
void storeLoadedSet(CommandTable &table, ModemType type, const ConfigurationSet &set);

} // namespace Modem
