/*
 * Builds the text of the AT commands in two steps, both in the constructor: a fixed table fills
 * the command, user value and appendix of each row and modem type, then a second list lays the
 * values of the settings over the cells that carry one. Later lookups only read the finished
 * strings. The second list also decides which parts are secret and which rows are withheld, so a
 * cell that carries a setting is described there once for all three uses.
 */
#include "modem/commandtable.h"

#include "modem/modemtypes.h"

#include <QtGlobal>

namespace Modem {
namespace {

// Points at string literals; fromRaw() copies them into QStrings whenever a CommandTable is built,
// so changes to one table never reach kTable.
struct RawCell {
    const char16_t *command;
    const char16_t *userValue;
    const char16_t *appendix;
};

// nullptr marks a part that comes from a setting (see kSettingCells).
// clang-format off
const RawCell kTable[RowCount][ModemTypeCount] = {
    /*  0 */ {{u"ATI", u"", u""}, {u"ATI", u"", u""}},
    /*  1 */ {{u"AT+EGFM=2", u"", u""}, {u"AT+EGFM=2", u"", u""}},
    /*  2 */ {{u"AT+EGIDT?", u"", u""}, {u"AT+EGIDT?", u"", u""}},
    /*  3 */ {{u"AT+EGPHN?", u"", u""}, {u"AT+EGPHN?", u"", u""}},
    /*  4 */ {{u"AT+EGINP?", u"", u""}, {u"AT+EGINP?", u"", u""}},
    /*  5 */ {{u"AT+CFUN=1", u"", u""}, {u"AT+CFUN=1", u"", u""}},
    /*  6 */ {{u"", u"", u""}, {u"", u"", u""}},
    /*  7 */ {{u"AT+EGFM=1,\"", u"SMS_CONTROL", nullptr}, {u"", u"", u""}},
    /*  8 */ {{u"AT+EGIDT=\"", u"TARSEL", u"\""}, {u"AT+EGIDT=0,\"", u"TARSEL", u"\""}},
    /*  9 */ {{u"AT+EGPHN=1,\"", u"1234567890", u"\",128"}, {u"AT+EGPHN=1,\"", u"1234567890", u"\",1"}},
    /* 10 */ {{u"AT+EGPHN=2,\"", u"2345678901", u"\",128"}, {u"AT+EGPHN=2,\"", u"2345678901", u"\",1"}},
    /* 11 */ {{u"AT+EGPHN=3,\"", u"3456789012", u"\",128"}, {u"AT+EGPHN=3,\"", u"3456789012", u"\",1"}},
    /* 12 */ {{u"AT+EGPHN=4,\"", u"4567890123", u"\",128"}, {u"AT+EGPHN=4,\"", u"4567890123", u"\",1"}},
    /* 13 */ {{u"AT+EGPHN=5,\"", u"5678901234", u"\",128"}, {u"AT+EGPHN=5,\"", u"5678901234", u"\",1"}},
    /* 14 */ {{u"AT+EGINP=1,", u"1,00005,\"O\",\"S\"", u""}, {u"AT+EGINP=1,", u"1,00005,\"O\",\"S\",1,0", u""}},
    /* 15 */ {{u"AT+EGINP=2,", u"1,00005,\"O\",\"S\"", u""}, {u"AT+EGINP=2,", u"1,00005,\"O\",\"S\",1,0", u""}},
    /* 16 */ {{u"AT+EGINP=3,", u"1,00005,\"O\",\"S\"", u""}, {u"AT+EGINP=3,", u"1,00005,\"O\",\"S\",1,0", u""}},
    /* 17 */ {{u"AT+EGINP=1,", u"1,00005,\"C\",\"S\"", u""}, {u"AT+EGINP=1,", u"1,00005,\"C\",\"S\",1,0", u""}},
    /* 18 */ {{u"AT+EGINP=2,", u"1,00005,\"C\",\"S\"", u""}, {u"AT+EGINP=2,", u"1,00005,\"C\",\"S\",1,0", u""}},
    /* 19 */ {{u"AT+EGINP=3,", u"1,00005,\"C\",\"S\"", u""}, {u"AT+EGINP=3,", u"1,00005,\"C\",\"S\",1,0", u""}},
    /* 20 */ {{u"AT+EGINP=1,\"C\",\"", u"ALERT CHANNEL 1", u"\""}, {u"AT+EGINP=1,\"C\",\"", u"ALERT CHANNEL 1", u"\",1"}},
    /* 21 */ {{u"AT+EGINP=2,\"C\",\"", u"ALERT CHANNEL 2", u"\""}, {u"AT+EGINP=2,\"C\",\"", u"ALERT CHANNEL 2", u"\",1"}},
    /* 22 */ {{u"AT+EGINP=3,\"C\",\"", u"ALERT CHANNEL 3", u"\""}, {u"AT+EGINP=3,\"C\",\"", u"ALERT CHANNEL 3", u"\",1"}},
    /* 23 */ {{u"", u"", u""}, {u"", u"", u""}},
    /* 24 */ {{u"AT+EGPHN=1", u"", u""}, {u"AT+EGPHN=1,\"\"", u"", u""}},
    /* 25 */ {{u"AT+EGPHN=2", u"", u""}, {u"AT+EGPHN=2,\"\"", u"", u""}},
    /* 26 */ {{u"AT+EGPHN=3", u"", u""}, {u"AT+EGPHN=3,\"\"", u"", u""}},
    /* 27 */ {{u"AT+EGPHN=4", u"", u""}, {u"AT+EGPHN=4,\"\"", u"", u""}},
    /* 28 */ {{u"AT+EGPHN=5", u"", u""}, {u"AT+EGPHN=5,\"\"", u"", u""}},
    /* 29 */ {{u"", u"", u""}, {u"", u"", u""}},
    /* 30 */ {{u"", u"", u""}, {u"AT+EGINP=1,", u"\"P\",\"1-5\"", u""}},
    /* 31 */ {{u"", u"", u""}, {u"AT+EGINP=2,", u"\"P\",\"1-5\"", u""}},
    /* 32 */ {{u"", u"", u""}, {u"AT+EGINP=3,", u"\"P\",\"1-5\"", u""}},
    /* 33 */ {{u"", u"", u""}, {u"", u"", u""}},
    /* 34 */ {{u"", u"", u""}, {u"AT+EGVSMTP", u"", u""}},
    /* 35 */ {{u"", u"", u""}, {u"AT+EGSMTP=", u"25", u""}},
    /* 36 */ {{u"", u"", u"\""}, {u"AT+EGSMTPHN=\"", nullptr, u"\""}},
    /* 37 */ {{u"", u"", u"\""}, {u"AT+EGSMTPSE=\"", nullptr, u"\""}},
    /* 38 */ {{u"", u"", u"\""}, {u"AT+EGSMTPSN=\"", u"Tarsel AC", u"\""}},
    /* 39 */ {{u"", u"", u"\""}, {u"AT+EGSMTPUN=\"", nullptr, u"\""}},
    /* 40 */ {{u"", u"", u"\""}, {u"AT+EGSMTPPW=\"", nullptr, u"\""}},
};
// clang-format on

using Part = CommandTable::Part;

// `value` is a pointer to member: an entry names the field, and the constructor reads it from
// whichever defaults it was given. `prefix` and `suffix` hold the quoting that the table's own
// cell leaves out.
struct SettingCell {
    int row;
    ModemType type;
    Part part;
    Setting setting;
    QString CommandDefaults::*value;
    const char16_t *prefix;
    const char16_t *suffix;
    bool secret;
};

// Each nullptr in kTable needs an entry here, or that part stays empty. With the access code 1234,
// row 7 becomes AT+EGFM=1,"SMS_CONTROL","1234": the prefix closes the quote around SMS_CONTROL and
// opens the next one.
const SettingCell kSettingCells[] = {
    {SmsControlModeRow, GenPro24e, Part::Appendix, Setting::SmsAccessCode, &CommandDefaults::smsAccessCode, u"\",\"",
     u"\"", true},
    {36, GenPro25e, Part::UserValue, Setting::SmtpHost, &CommandDefaults::smtpHost, u"", u"", false},
    {37, GenPro25e, Part::UserValue, Setting::Email, &CommandDefaults::email, u"", u"", false},
    {39, GenPro25e, Part::UserValue, Setting::Email, &CommandDefaults::email, u"", u"", false},
    {40, GenPro25e, Part::UserValue, Setting::SmtpPassword, &CommandDefaults::smtpPassword, u"", u"", true},
};

// Reads up to the terminating zero; a nullptr gives an empty part instead of being dereferenced.
QString fromRaw(const char16_t *s) { return s ? QString::fromUtf16(s) : QString(); }

} // namespace

CommandTable::CommandTable(const CommandDefaults &defaults)
    : m_withheld(defaults.withheld)
{
    for (int row = 0; row < RowCount; ++row) {
        for (const ModemType type : AllModemTypes) {
            const RawCell &raw = kTable[row][type];
            m_cells[row][type] = {fromRaw(raw.command), fromRaw(raw.userValue), fromRaw(raw.appendix)};
        }
    }
    // Has to run after the loop above, which would otherwise overwrite these parts. Withholding
    // clears one part only: row 36 still joins to AT+EGSMTPHN="", so a sender must ask
    // withheldSetting() and not look for an empty text.
    for (const SettingCell &s : kSettingCells) {
        CommandCell &cell = m_cells[s.row][s.type];
        QString &part = s.part == Part::UserValue ? cell.userValue : cell.appendix;
        if (defaults.isWithheld(s.setting))
            part.clear(); // neither the shipped value nor a half command
        else
            part = QString::fromUtf16(s.prefix) + defaults.*(s.value) + QString::fromUtf16(s.suffix);
    }
}

// Goes by the flags copied at construction, not by the cell's text, so a value put in with
// setUserValue() does not lift the withholding.
std::optional<Setting> CommandTable::withheldSetting(int row, ModemType type) const
{
    for (const SettingCell &s : kSettingCells) {
        if (s.row == row && s.type == type && m_withheld[std::size_t(s.setting)])
            return s.setting;
    }
    return std::nullopt;
}

const CommandCell &CommandTable::cell(int row, ModemType type) const
{
    // Q_ASSERT is compiled out of release builds, so callers must keep row and type in range
    // themselves.
    Q_ASSERT(isRow(row) && isModemType(type));
    return m_cells[row][type];
}

// Depends on the position alone, whatever the cell holds now: for GenPro25e the user value of row
// 40 is secret, that of row 39 is not.
bool CommandTable::holdsSecret(int row, ModemType type, Part part)
{
    for (const SettingCell &s : kSettingCells) {
        if (s.row == row && s.type == type && s.part == part)
            return s.secret;
    }
    return false;
}

// Takes the bare value, since the quotes sit in the neighbouring parts: 0123 in row 9 for
// GenPro24e joins to AT+EGPHN=1,"0123",128.
void CommandTable::setUserValue(int row, ModemType type, const QString &value)
{
    Q_ASSERT(isRow(row) && isModemType(type));
    m_cells[row][type].userValue = value;
}

} // namespace Modem
