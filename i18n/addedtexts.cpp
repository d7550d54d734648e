#include "addedtexts.h"

#include <array>

namespace I18n {
namespace {

constexpr std::size_t kCount = std::size_t(AddedText::Count);

// One row a language, in the order of Language; one column a text, in the order of AddedText.
// clang-format off
const std::array<std::array<const char16_t *, kCount>, 4> kTexts = {{
    // German
    {u"Aufruf: %1 [--demo | --version | --help]\n"
     u"Stellt GSM-Modems GenPro24e und GenPro25e über eine serielle Schnittstelle ein.\n"
     u"\n"
     u"  --demo     mit einem simulierten Modem starten, seine Schnittstelle schon gewählt\n"
     u"  --version  die Versionsangaben ausgeben und beenden\n"
     u"  --help     diesen Text ausgeben und beenden\n"
     u"\n"
     u"Umgebung:\n"
     u"  PENDRAK_EXTRA_PORTS  weitere Schnittstellen für die Liste, durch ':' getrennt\n"
     u"                       (z. B. /dev/pts/3 eines genpro-sim)\n"
     u"  PENDRAK_SCAN_PORTS   0 lässt die seriellen Geräte des Systems aus der Liste\n"
     u"Einstellungen: ~/.config/pendrak/pendrak.ini\n",
     u"Dateiversion", u"Produktversion"},
    // English
    {u"Usage: %1 [--demo | --version | --help]\n"
     u"Configures GenPro24e and GenPro25e GSM modems over a serial port.\n"
     u"\n"
     u"  --demo     start with a simulated modem, its port already selected\n"
     u"  --version  print the version record and exit\n"
     u"  --help     print this text and exit\n"
     u"\n"
     u"Environment:\n"
     u"  PENDRAK_EXTRA_PORTS  more ports for the list, separated by ':'\n"
     u"                       (e.g. /dev/pts/3 of a genpro-sim)\n"
     u"  PENDRAK_SCAN_PORTS   0 leaves the system's serial devices out of the list\n"
     u"Settings: ~/.config/pendrak/pendrak.ini\n",
     u"file version", u"product version"},
    // French
    {u"Utilisation : %1 [--demo | --version | --help]\n"
     u"Configure les modems GSM GenPro24e et GenPro25e par un port série.\n"
     u"\n"
     u"  --demo     démarrer avec un modem simulé, son port déjà choisi\n"
     u"  --version  afficher les informations de version et quitter\n"
     u"  --help     afficher ce texte et quitter\n"
     u"\n"
     u"Environnement :\n"
     u"  PENDRAK_EXTRA_PORTS  autres ports pour la liste, séparés par ':'\n"
     u"                       (p. ex. /dev/pts/3 d'un genpro-sim)\n"
     u"  PENDRAK_SCAN_PORTS   0 retire de la liste les ports série du système\n"
     u"Réglages : ~/.config/pendrak/pendrak.ini\n",
     u"version du fichier", u"version du produit"},
    // Spanish
    {u"Uso: %1 [--demo | --version | --help]\n"
     u"Configura los módems GSM GenPro24e y GenPro25e por un puerto serie.\n"
     u"\n"
     u"  --demo     iniciar con un módem simulado, su puerto ya elegido\n"
     u"  --version  mostrar los datos de versión y salir\n"
     u"  --help     mostrar este texto y salir\n"
     u"\n"
     u"Entorno:\n"
     u"  PENDRAK_EXTRA_PORTS  más puertos para la lista, separados por ':'\n"
     u"                       (p. ej. /dev/pts/3 de un genpro-sim)\n"
     u"  PENDRAK_SCAN_PORTS   0 deja fuera de la lista los puertos serie del sistema\n"
     u"Ajustes: ~/.config/pendrak/pendrak.ini\n",
     u"versión del archivo", u"versión del producto"},
}};
// clang-format on

} // namespace

QString addedText(Language language, AddedText text)
{
    return QString::fromUtf16(kTexts[std::size_t(language)][std::size_t(text)]);
}

} // namespace I18n
