/*
 * Holds two timed sequences as constant tables and hands them out as spans, which stay valid for
 * the whole run because the arrays are static. Both begin with the same ten steps, up to 150; then
 * one ends, while the other goes on to phone numbers, identity and SMS texts.
 */
#include "modem/schedules.h"

#include "modem/commandtable.h"

namespace Modem {
namespace {

using A = StepAction;

// Both steps at 160 match the same counter value, so list order puts the cursor back before the
// finish.
const ScheduleStep kAutoset[] = {
    {5, A::ShowProgress},
    {10, A::SendRow, ResetRow},
    {50, A::SendRow, SmsControlModeRow},
    {60, A::SendRow, ResetRow},
    {100, A::SendAlertRow, FirstAlertNormalRow},
    {110, A::SendAlertRow, FirstAlertNormalRow + 1},
    {120, A::SendAlertRow, FirstAlertNormalRow + 2},
    {130, A::SendRow, FirstPhoneListRow},
    {140, A::SendRow, FirstPhoneListRow + 1},
    {150, A::SendRow, FirstPhoneListRow + 2},
    {160, A::RestoreCursor},
    {160, A::Finish},
};

// Phone and text slots count from 1, button slots from 0. Each phone slot comes twice, to set and
// to delete: with number 2 filled, 170 sends it and 220 sends nothing.
const ScheduleStep kSendAll[] = {
    {5, A::ShowProgress},
    {10, A::SendRow, ResetRow},
    {50, A::SendRow, SmsControlModeRow},
    {60, A::SendRow, ResetRow},
    {100, A::SendAlertRow, FirstAlertNormalRow},
    {110, A::SendAlertRow, FirstAlertNormalRow + 1},
    {120, A::SendAlertRow, FirstAlertNormalRow + 2},
    {130, A::SendRow, FirstPhoneListRow},
    {140, A::SendRow, FirstPhoneListRow + 1},
    {150, A::SendRow, FirstPhoneListRow + 2},
    {155, A::MarkDone, 0, 0},
    {160, A::SetPhoneNumber, 0, 1},
    {170, A::SetPhoneNumber, 0, 2},
    {180, A::SetPhoneNumber, 0, 3},
    {190, A::SetPhoneNumber, 0, 4},
    {200, A::SetPhoneNumber, 0, 5},
    {205, A::MarkDone, 0, 1},
    {210, A::DeletePhoneNumber, 0, 1},
    {220, A::DeletePhoneNumber, 0, 2},
    {230, A::DeletePhoneNumber, 0, 3},
    {240, A::DeletePhoneNumber, 0, 4},
    {250, A::DeletePhoneNumber, 0, 5},
    {255, A::MarkDone, 0, 2},
    {260, A::SendIdentity},
    {265, A::MarkDone, 0, 3},
    {270, A::SendSmsText, 0, 1},
    {280, A::SendSmsText, 0, 2},
    {290, A::SendSmsText, 0, 3},
    {295, A::MarkDone, 0, 4},
    {300, A::RestoreCursor},
    {310, A::Finish},
};

} // namespace

std::span<const ScheduleStep> autosetSchedule() { return kAutoset; }
std::span<const ScheduleStep> sendAllSchedule() { return kSendAll; }

} // namespace Modem
