#pragma once

#include <QString>

#include <array>

// The part of a modem's configuration that differs from site to site. Slots count from 1.
struct ConfigurationSet {
    static constexpr int PhoneSlots = 5;
    static constexpr int SmsSlots = 3;

    std::array<QString, PhoneSlots> phoneNumbers;
    std::array<QString, SmsSlots> smsTexts;
    QString identity;

    QString &phoneNumber(int slot) { return phoneNumbers.at(slot - 1); }
    const QString &phoneNumber(int slot) const { return phoneNumbers.at(slot - 1); }
    QString &smsText(int slot) { return smsTexts.at(slot - 1); }
    const QString &smsText(int slot) const { return smsTexts.at(slot - 1); }

    // Numbers and identity empty, the SMS texts "Alert Channel 1" to "Alert Channel 3".
    static ConfigurationSet initial();

    bool operator==(const ConfigurationSet &) const = default;
};

// The number as it is sent: every blank (space or TAB) removed, nothing else changed.
QString withoutBlanks(const QString &text);
