#pragma once

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

// The four language tables: parameter list entries, message texts and main-window captions.
namespace I18n {

enum class Language { German, English, French, Spanish };

constexpr int ParameterCount = 41;
constexpr int MessageCount = 8;
constexpr int CaptionCount = 23;

// Numbers of the message texts (1-based, as the rest of the program counts them).
enum Message {
    NoPortMessage = 1,
    ReallyDeleteMessage = 2,
    InputCaption = 3,
    DeleteCaption = 4,
    DestinationNumberCaption = 5,
    CancelCaption = 6,
    SmsChannelCaption = 7,
    SendCaption = 8,
};

struct Caption {
    const char16_t *control; // objectName of the main-window control
    const char16_t *text;
};

struct LanguageTable {
    int code;                 // low byte of the Windows language identifier
    const char16_t *isoName;  // ISO 639-1, the suffix of Qt's own translation files
    const char16_t *flagHint; // tool tip of the language's flag
    std::array<const char16_t *, ParameterCount> parameters;
    std::array<const char16_t *, MessageCount> messages; // message 1 at index 0
    const char16_t *connectionLost;
    std::array<Caption, CaptionCount> captions;
};

const LanguageTable &languageTable(Language language);

// The language whose code is `code`, if any.
std::optional<Language> languageForCode(int code);

// The language applied at start: the system's when it is one of the four, otherwise English.
Language startLanguage(const QLocale &system);

inline QString text(const char16_t *s) { return QString::fromUtf16(s); }

} // namespace I18n
