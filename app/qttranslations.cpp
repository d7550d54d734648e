#include "app/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

bool QtTranslations::use(I18n::Language language)
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
    const QString name = QStringLiteral("qtbase_") + I18n::text(I18n::languageTable(language).isoName);
    // A program linked with a static Qt has no translations folder of Qt's; its build puts the
    // translations into the program's resources.
    m_installed = (m_translator.load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                   || m_translator.load(name, QStringLiteral(":/qt-translations")))
                  && QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}
