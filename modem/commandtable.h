#pragma once

#include <QString>

#include <array>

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

// Values of the tool's settings that some cells carry.
struct CommandDefaults {
    QString smsAccessCode = QStringLiteral("8170");
    QString smtpHost = QStringLiteral("smtp.example.com");
    QString email = QStringLiteral("alarm@example.com");
    QString smtpPassword = QStringLiteral("908172");
};

class CommandTable
{
public:
    explicit CommandTable(const CommandDefaults &defaults = {});

    enum class Part { UserValue, Appendix };

    static bool isRow(int row) { return row >= 0 && row < RowCount; }
    // The SMS-control access code and the SMTP password: shown masked, never in the clear.
    static bool holdsSecret(int row, int type, Part part);

    // row 0-40, type 0-1
    const CommandCell &cell(int row, int type) const;
    void setUserValue(int row, int type, const QString &value);

private:
    std::array<std::array<CommandCell, 2>, RowCount> m_cells;
};

} // namespace Modem
