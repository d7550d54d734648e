#pragma once

#include "modem/modemtypes.h"

#include <QString>

#include <array>
#include <optional>

// The three parts of every AT command the tool sends, per parameter row and modem type.
namespace Modem {

constexpr int RowCount = 41;

// Rows that the buttons and sequences send by number.
enum Row {
    ResetRow = 5,
    SmsControlModeRow = 7,
    IdentityRow = 8,
    FirstPhoneRow = 9,        // set destination number 1; 2-5 follow
    FirstAlertNormalRow = 14, // alarm input 1, normal sense; 2-3 follow
    FirstAlertInvertedRow = 17,
    FirstSmsTextRow = 20,
    FirstDeletePhoneRow = 24,
    FirstPhoneListRow = 30,
};

struct CommandCell {
    QString command;
    QString userValue;
    QString appendix;

    // The text that goes to the modem, before its carriage return.
    QString joined() const { return command + userValue + appendix; }
    bool operator==(const CommandCell &) const = default;
};

// The tool's settings that some cells carry.
enum class Setting { SmsAccessCode, SmtpHost, Email, SmtpPassword };
constexpr int SettingCount = 4;

// Values of the tool's settings that some cells carry.
struct CommandDefaults {
    QString smsAccessCode = QStringLiteral("8170");
    QString smtpHost = QStringLiteral("smtp.example.com");
    QString email = QStringLiteral("alarm@example.com");
    QString smtpPassword = QStringLiteral("908172");
    // Settings whose configured value could not be read: their cells hold no value and are never
    // sent, so that a shipped value never goes out in place of the one the technician set.
    std::array<bool, SettingCount> withheld{};

    void withhold(Setting setting) { withheld[std::size_t(setting)] = true; }
    void withholdAll() { withheld.fill(true); }
    bool isWithheld(Setting setting) const { return withheld[std::size_t(setting)]; }
};

class CommandTable
{
public:
    explicit CommandTable(const CommandDefaults &defaults = {});

    enum class Part { UserValue, Appendix };

    static bool isRow(int row) { return row >= 0 && row < RowCount; }
    // The SMS-control access code and the SMTP password: shown masked, never in the clear.
    static bool holdsSecret(int row, ModemType type, Part part);

    // The setting of `row` for `type` that could not be read, if the row carries one: such a row
    // is never sent.
    std::optional<Setting> withheldSetting(int row, ModemType type) const;

    // row 0-40, type 0-1
    const CommandCell &cell(int row, ModemType type) const;
    void setUserValue(int row, ModemType type, const QString &value);

private:
    std::array<std::array<CommandCell, 2>, RowCount> m_cells;
    std::array<bool, SettingCount> m_withheld{};
};

} // namespace Modem
