#pragma once

#include "i18n/phrase.h"

#include <QStringList>

// What the program says, in English, for tests that look for a file name or a reason in it.
inline QString english(const I18n::Phrase &phrase) { return phrase.in(I18n::Language::English); }

inline QStringList english(const I18n::Phrases &phrases)
{
    QStringList lines;
    for (const I18n::Phrase &phrase : phrases)
        lines << english(phrase);
    return lines;
}
