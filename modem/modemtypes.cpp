#include "modem/modemtypes.h"

#include <QtGlobal>

namespace Modem {

int baudIndexFor(ModemType type)
{
    Q_ASSERT(isModemType(type));
    return ModemTypes[type].baudIndex;
}

int baudRate(int baudIndex)
{
    Q_ASSERT(baudIndex >= 0 && baudIndex < int(BaudRateList.size()));
    return BaudRateList[baudIndex];
}

QString modemTypeName(ModemType type)
{
    Q_ASSERT(isModemType(type));
    return QString::fromUtf16(ModemTypes[type].listText);
}

QString lineSettings(int baudIndex)
{
    // The codes of the serial module: parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits 0
    // one, 1 one and a half, 2 two.
    constexpr char16_t parityLetters[] = u"NOEMS";
    constexpr const char16_t *stopBits[] = {u"1", u"1.5", u"2"};
    return QString::number(baudRate(baudIndex)) + u' ' + QString::number(DataBits) + QChar(parityLetters[NoParity])
           + QString::fromUtf16(stopBits[OneStopBit]);
}

} // namespace Modem
