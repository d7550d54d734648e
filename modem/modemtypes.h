#pragma once

#include <QString>

#include <array>

// The two supported modems and their serial line settings.
namespace Modem {

enum ModemType { GenPro24e = 0, GenPro25e = 1 };
constexpr int ModemTypeCount = 2;
constexpr std::array<ModemType, ModemTypeCount> AllModemTypes = {GenPro24e, GenPro25e};

// The standard rates a BaudIndex points into.
constexpr std::array<int, 15> BaudRateList
    = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};

struct ModemTypeInfo {
    const char16_t *listText;
    int baudIndex;
};

constexpr std::array<ModemTypeInfo, ModemTypeCount> ModemTypes = {{
    {u"erco&gener GenPro24e", 6},
    {u"erco&gener GenPro25e", 12},
}};

constexpr bool isModemType(int type) { return type >= 0 && type < ModemTypeCount; }

// BaudIndex for a modem type (6 for the GenPro24e, 12 for the GenPro25e).
int baudIndexFor(ModemType type);
int baudRate(int baudIndex);
QString modemTypeName(ModemType type);

// Line settings shared by both types.
constexpr int NoParity = 0;
constexpr int DataBits = 8;
constexpr int OneStopBit = 0;

// The line a modem type is spoken to on, as terminals write it: "115200 8N1".
QString lineSettings(int baudIndex);

} // namespace Modem
