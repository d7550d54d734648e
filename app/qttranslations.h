#pragma once

#include "i18n/languages.h"

#include <QTranslator>

// Qt's own texts (the standard buttons of message boxes, the file dialogs) in the tool's language,
// from the system's Qt translations (Debian: qt6-translations-l10n). Where a language has none,
// those texts stay English.
class QtTranslations
{
public:
    QtTranslations() = default;
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // Replaces the texts installed before; true if the language's translation was found.
    bool use(I18n::Language language);

private:
    QTranslator m_translator;
    bool m_installed = false;
};
