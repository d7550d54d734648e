#pragma once

#include <span>

// The two timed command sequences. Each is a list of steps keyed by the shared step counter: on
// every tick of its timer the window walks the whole list once and carries out each step whose
// value equals the counter at that moment. A send advances the counter itself, so it fires once;
// the poll timer moves the counter on between sends.
namespace Modem {

enum class StepAction {
    ShowProgress,      // show the progress bar
    SendRow,           // send `row` with its table value and report progress; Send All advances by 1 more
    SendAlertRow,      // as SendRow, for row `row` + 3 while "invert alert" is checked
    SetPhoneNumber,    // if number `slot` is set: send it, spaces removed, on its row
    DeletePhoneNumber, // if number `slot` is empty: send the row that deletes it
    SendIdentity,      // send the identity row with the identity
    SendSmsText,       // send the SMS text row of input `slot` with its text
    MarkDone,          // the done mark on simple-mode button `slot` (0 = autosetButton ... 4 = setSmsTextButton)
    RestoreCursor,     // normal cursor; reports progress
    Finish,            // stop the sequence's timer, hide the progress bar, give the window's controls back
};

// The simple-mode button of Autoset's step, which Send All marks first.
constexpr int AutosetSlot = 0;

struct ScheduleStep {
    int at;
    StepAction action;
    int row = 0;
    int slot = 0;
};

std::span<const ScheduleStep> autosetSchedule();
std::span<const ScheduleStep> sendAllSchedule();

} // namespace Modem
