#include "modemtypes.h"

#include <QtGlobal>

namespace Modem {

int baudIndexFor(int type)
{
    Q_ASSERT(isModemType(type));
    return ModemTypes[type].baudIndex;
}

int baudRate(int baudIndex)
{
    Q_ASSERT(baudIndex >= 0 && baudIndex < int(BaudRateList.size()));
    return BaudRateList[baudIndex];
}

QString modemTypeName(int type)
{
    Q_ASSERT(isModemType(type));
    return QString::fromUtf16(ModemTypes[type].listText);
}

} // namespace Modem
