#pragma once

#include "modem/commandtable.h"
#include "modem/configurationset.h"
#include "modem/modemtypes.h"
#include "modem/sends.h"

#include <vector>

// The command lines of a timed sequence in the order the window sends them, for a caller that
// paces them by the modem's answers instead of by the window's clock.
namespace Modem {

enum class Sequence { Autoset, SendAll };

// The window's poll moves a sequence's step counter on once every this many milliseconds.
constexpr int CounterStepMs = 100;

struct SequenceCommand {
    Send send;
    // How long the schedule leaves the modem after this command before the next one where it must
    // restart (a reset); 0 where only the modem's answer is waited for.
    int pauseAfterMs = 0;
};

// Every command of `sequence` for `type`, "invert alert" and `set`, as the window's schedule sends
// them: each step once, in order, those whose condition holds.
std::vector<SequenceCommand> sequenceCommands(Sequence sequence, const CommandTable &table, ModemType type, bool invert,
                                              const ConfigurationSet &set);

} // namespace Modem
