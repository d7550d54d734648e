/*
 * Builds the starting texts through the slot accessors, which count from 1, and strips blanks from
 * a copy of a text.
 */
#include "modem/configurationset.h"

ConfigurationSet ConfigurationSet::initial()
{
    ConfigurationSet set;
    for (int slot = 1; slot <= SmsSlots; ++slot)
        set.smsText(slot) = QStringLiteral("Alert Channel %1").arg(slot);
    return set;
}

QString withoutBlanks(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    result.remove(QLatin1Char('\t'));
    return result;
}
