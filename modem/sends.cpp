/*
 * Turns schedule steps and single values into sends, each a row number with the command parts to
 * go out. stepSend picks the builder for a step, and the builders for numbers, identity and texts
 * all end in valueSend, which takes command and appendix from the table. storeLoadedSet goes the
 * other way and writes a configuration set into the table.
 */
#include "modem/sends.h"

namespace Modem {

Send tableSend(const CommandTable &table, int row, ModemType type) { return {row, table.cell(row, type), true}; }

Send valueSend(const CommandTable &table, int row, ModemType type, const QString &value)
{
    const CommandCell &cell = table.cell(row, type);
    return {row, {cell.command, value, cell.appendix}, false};
}

// No value means that the step has nothing to send: it only concerns the window, or its phone slot
// is not in the state it needs.
std::optional<Send> stepSend(const ScheduleStep &step, const CommandTable &table, ModemType type, bool invert,
                             const ConfigurationSet &set)
{
    switch (step.action) {
    case StepAction::SendRow:
        return tableSend(table, step.row, type);
    case StepAction::SendAlertRow:
        // The offset keeps the place within the group: FirstAlertNormalRow + 1 becomes
        // FirstAlertInvertedRow + 1.
        return tableSend(table, step.row + (invert ? FirstAlertInvertedRow - FirstAlertNormalRow : 0), type);
    case StepAction::SetPhoneNumber:
        if (set.phoneNumber(step.slot).isEmpty())
            return std::nullopt;
        return phoneNumberSend(table, type, step.slot, set.phoneNumber(step.slot));
    case StepAction::DeletePhoneNumber:
        if (!set.phoneNumber(step.slot).isEmpty())
            return std::nullopt;
        return deletePhoneNumberSend(table, type, step.slot);
    case StepAction::SendIdentity:
        return identitySend(table, type, set.identity);
    case StepAction::SendSmsText:
        // Unlike a phone number, an empty text is still sent.
        return smsTextSend(table, type, step.slot, set.smsText(step.slot));
    case StepAction::ShowProgress:
    case StepAction::MarkDone:
    case StepAction::RestoreCursor:
    case StepAction::Finish:
        break;
    }
    return std::nullopt;
}

Send phoneNumberSend(const CommandTable &table, ModemType type, int slot, const QString &number)
{
    // Slots count from 1, so slot 1 is FirstPhoneRow itself and slot 5 is four rows on.
    return valueSend(table, FirstPhoneRow + slot - 1, type, withoutBlanks(number));
}

Send deletePhoneNumberSend(const CommandTable &table, ModemType type, int slot)
{
    const int row = FirstDeletePhoneRow + slot - 1;
    // The value is the table's own, yet going through valueSend sets the last member to false,
    // where tableSend sets true.
    return valueSend(table, row, type, table.cell(row, type).userValue);
}

Send identitySend(const CommandTable &table, ModemType type, const QString &identity)
{
    return valueSend(table, IdentityRow, type, identity);
}

Send smsTextSend(const CommandTable &table, ModemType type, int channel, const QString &text)
{
    return valueSend(table, FirstSmsTextRow + channel - 1, type, text);
}

// Only the given type's cells are written. Empty entries are passed on as well, and numbers keep
// their blanks here, since phoneNumberSend removes them on sending.
void storeLoadedSet(CommandTable &table, ModemType type, const ConfigurationSet &set)
{
    table.setUserValue(IdentityRow, type, set.identity);
    for (int slot = 1; slot <= ConfigurationSet::PhoneSlots; ++slot)
        table.setUserValue(FirstPhoneRow + slot - 1, type, set.phoneNumber(slot));
    for (int slot = 1; slot <= ConfigurationSet::SmsSlots; ++slot)
        table.setUserValue(FirstSmsTextRow + slot - 1, type, set.smsText(slot));
}

} // namespace Modem
