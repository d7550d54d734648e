/*
 * Holds the texts of a GSM modem configuration program in German, English, French and Spanish and
 * returns one of them as a QString. The table is constant data: each row pairs an enumerator with
 * its translations, and the lookup takes the enumerator's number as the row and the language's
 * number as the column, without a search. A check run by the compiler ties the row positions to
 * the enumeration, which is what lets the lookup index directly. No state changes, so no call
 * depends on an earlier one, and place markers such as %1 come back for the caller to fill.
 */
#include "addedtexts.h"

#include <array>

namespace I18n {
namespace {

// One row a text, in the order of AddedText: German, English, French, Spanish, in the order of
// Language.
struct Row {
    // The row's own key, which the lookup does not read, because it reaches a row by position. It
    // is there for inEnumOrder, which compares it with that position. A new text therefore needs
    // an enumerator before Count and a row at the same place in the table: a text put between
    // FileVersion (1) and ProductVersion (2) takes number 2, so its row must become kRows[2] and
    // ProductVersion's row moves to kRows[3].
    AddedText text;
    // Pointers to null-terminated UTF-16 literals, which live as long as the program, so a row
    // owns nothing and nothing is freed. A comma ends one language's text; literals with no comma
    // between them join into one, which is how the many lines of Usage stay a single entry. A
    // comma lost between two languages would join them, move the later ones forward and leave the
    // last pointer null, and this would still compile, since inEnumOrder looks at text only. A
    // marker such as %2 must stand for the same thing in all four.
    std::array<const char16_t *, 4> words;
};

// clang-format off
constexpr Row kRows[] = {
    {AddedText::Usage,
     u"Aufruf: %1 [--demo | --version | --help]\n"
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
     u"Usage: %1 [--demo | --version | --help]\n"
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
     u"Utilisation : %1 [--demo | --version | --help]\n"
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
     u"Uso: %1 [--demo | --version | --help]\n"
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
     u"Ajustes: ~/.config/pendrak/pendrak.ini\n"},
    {AddedText::FileVersion,
     u"Dateiversion",
     u"file version",
     u"version du fichier",
     u"versión del archivo"},
    {AddedText::ProductVersion,
     u"Produktversion",
     u"product version",
     u"version du produit",
     u"versión del producto"},
    {AddedText::NoPortSelected,
     u"Keine Schnittstelle gewählt.",
     u"No port selected.",
     u"Aucun port choisi.",
     u"Ningún puerto elegido."},
    {AddedText::PortAndReason,
     u"%1: %2",
     u"%1: %2",
     u"%1 : %2",
     u"%1: %2"},
    {AddedText::PortPermissionDenied,
     u"Zugriff verweigert. Die Schnittstelle gehört der Gruppe '%1': treten Sie ihr mit \"sudo usermod -aG %1 $USER\" bei, dann ab- und wieder anmelden.",
     u"Permission denied. The port belongs to the group '%1': add yourself with \"sudo usermod -aG %1 $USER\", then log out and in again.",
     u"Accès refusé. Le port appartient au groupe '%1' : ajoutez-vous avec \"sudo usermod -aG %1 $USER\", puis fermez la session et rouvrez-la.",
     u"Permiso denegado. El puerto pertenece al grupo '%1': añádase con \"sudo usermod -aG %1 $USER\" y vuelva a iniciar la sesión."},
    {AddedText::PortBusy,
     u"Die Schnittstelle ist belegt: ein anderes Programm benutzt sie.",
     u"The port is busy: in use by another program.",
     u"Le port est occupé : un autre programme l'utilise.",
     u"El puerto está ocupado: lo usa otro programa."},
    {AddedText::PortHeldBy,
     u"Die Schnittstelle ist belegt: %1 benutzt sie, Prozess %2.",
     u"The port is busy: in use by %1, process %2.",
     u"Le port est occupé : %1 l'utilise, processus %2.",
     u"El puerto está ocupado: lo usa %1, proceso %2."},
    {AddedText::PortHeldByUnnamed,
     u"Die Schnittstelle ist belegt: ein anderes Programm benutzt sie, Prozess %1.",
     u"The port is busy: in use by another program, process %1.",
     u"Le port est occupé : un autre programme l'utilise, processus %1.",
     u"El puerto está ocupado: lo usa otro programa, proceso %1."},
    {AddedText::PortMissing,
     u"Die Schnittstelle gibt es nicht (mehr).",
     u"The port does not exist (any more).",
     u"Le port n'existe pas (ou plus).",
     u"El puerto no existe (o ya no existe)."},
    {AddedText::PortIsFolder,
     u"Das ist ein Ordner, keine serielle Schnittstelle.",
     u"This is a folder, not a serial port.",
     u"Ceci est un dossier, pas un port série.",
     u"Esto es una carpeta, no un puerto serie."},
    {AddedText::PortIsNotSerial,
     u"Das ist keine serielle Schnittstelle.",
     u"This is not a serial port.",
     u"Ceci n'est pas un port série.",
     u"Esto no es un puerto serie."},
    {AddedText::UnusablePorts,
     u"Serielle Geräte, die nicht benutzt werden können:",
     u"Serial devices that cannot be used:",
     u"Périphériques série inutilisables :",
     u"Dispositivos serie que no se pueden usar:"},
    {AddedText::UsbDevice,
     u"USB-Gerät %1",
     u"USB device %1",
     u"périphérique USB %1",
     u"dispositivo USB %1"},
    {AddedText::SerialNumber,
     u"Seriennummer %1",
     u"serial number %1",
     u"numéro de série %1",
     u"número de serie %1"},
    {AddedText::Driver,
     u"Treiber %1",
     u"driver %1",
     u"pilote %1",
     u"controlador %1"},
    {AddedText::PseudoTerminal,
     u"Pseudo-Terminal (ein simuliertes Modem oder die Leitung eines anderen Programms)",
     u"pseudo-terminal (a simulated modem or another program's line)",
     u"pseudo-terminal (un modem simulé ou la ligne d'un autre programme)",
     u"pseudoterminal (un módem simulado o la línea de otro programa)"},
    {AddedText::SettingsNeedAttention,
     u"Die Einstellungen brauchen Aufmerksamkeit:",
     u"The settings need attention:",
     u"Les réglages demandent votre attention :",
     u"Los ajustes requieren atención:"},
    {AddedText::ShippedValuesUsed,
     u"%1; die mitgelieferten Werte werden benutzt.",
     u"%1; the shipped values are used.",
     u"%1 ; les valeurs livrées sont utilisées.",
     u"%1; se usan los valores de fábrica."},
    {AddedText::NoHomeFolder,
     u"Es gibt keinen Benutzerordner für die Einstellungen (HOME oder XDG_CONFIG_HOME)",
     u"There is no home folder to keep the settings in (HOME or XDG_CONFIG_HOME)",
     u"Il n'y a pas de dossier personnel pour garder les réglages (HOME ou XDG_CONFIG_HOME)",
     u"No hay carpeta personal donde guardar los ajustes (HOME o XDG_CONFIG_HOME)"},
    {AddedText::NoApplicationDataFolder,
     u"Es gibt keinen Anwendungsdatenordner für die Einstellungen (APPDATA)",
     u"There is no application-data folder to keep the settings in (APPDATA)",
     u"Il n'y a pas de dossier de données d'application pour garder les réglages (APPDATA)",
     u"No hay carpeta de datos de aplicación donde guardar los ajustes (APPDATA)"},
    {AddedText::CannotBeUsed,
     u"%1 kann nicht benutzt werden (%2)",
     u"%1 cannot be used (%2)",
     u"%1 ne peut pas être utilisé (%2)",
     u"%1 no se puede usar (%2)"},
    {AddedText::CannotBeCreated,
     u"%1 kann nicht angelegt werden (%2)",
     u"%1 cannot be created (%2)",
     u"%1 ne peut pas être créé (%2)",
     u"%1 no se puede crear (%2)"},
    {AddedText::CannotBeRead,
     u"%1 kann nicht gelesen werden (%2)",
     u"%1 cannot be read (%2)",
     u"%1 ne peut pas être lu (%2)",
     u"%1 no se puede leer (%2)"},
    {AddedText::FolderIsLink,
     u"%1 ist ein symbolischer Link; die Einstellungen werden nicht durch ihn gelesen",
     u"%1 is a symbolic link; the settings are not read through it",
     u"%1 est un lien symbolique ; les réglages ne sont pas lus à travers lui",
     u"%1 es un enlace simbólico; los ajustes no se leen a través de él"},
    {AddedText::FileIsLink,
     u"%1 ist ein symbolischer Link; ihm wird nicht gefolgt",
     u"%1 is a symbolic link; it is not followed",
     u"%1 est un lien symbolique ; il n'est pas suivi",
     u"%1 es un enlace simbólico; no se sigue"},
    {AddedText::FolderOfAnotherUser,
     u"%1 gehört einem anderen Benutzer, der die Einstellungen ändern oder ersetzen kann.",
     u"%1 belongs to another user, who can change or replace the settings.",
     u"%1 appartient à un autre utilisateur, qui peut modifier ou remplacer les réglages.",
     u"%1 pertenece a otro usuario, que puede cambiar o sustituir los ajustes."},
    {AddedText::FolderWritableByOthers,
     u"%1 kann von anderen Benutzern beschrieben werden, die die Einstellungen ersetzen können; machen Sie ihn nur für den Eigentümer beschreibbar (chmod 700).",
     u"%1 may be written by other users, who can replace the settings; make it writable by its owner only (chmod 700).",
     u"%1 peut être modifié par d'autres utilisateurs, qui peuvent remplacer les réglages ; rendez-le modifiable par son seul propriétaire (chmod 700).",
     u"%1 puede ser escrita por otros usuarios, que pueden sustituir los ajustes; hágala modificable solo por su propietario (chmod 700)."},
    {AddedText::NotRegularFileNamed,
     u"%1 ist keine gewöhnliche Datei",
     u"%1 is not a regular file",
     u"%1 n'est pas un fichier ordinaire",
     u"%1 no es un archivo normal"},
    {AddedText::FileOfAnotherUser,
     u"%1 gehört einem anderen Benutzer; die Datei wird nicht gelesen",
     u"%1 belongs to another user; it is not read",
     u"%1 appartient à un autre utilisateur ; il n'est pas lu",
     u"%1 pertenece a otro usuario; no se lee"},
    {AddedText::FileLargerThan,
     u"%1 ist größer als %2 KiB; die Datei wird nicht gelesen",
     u"%1 is larger than %2 KiB; it is not read",
     u"%1 dépasse %2 Kio ; il n'est pas lu",
     u"%1 supera %2 KiB; no se lee"},
    {AddedText::StillReadableByOthers,
     u"%1 kann von anderen Benutzern gelesen werden und konnte nicht auf den Eigentümer beschränkt werden (%2).",
     u"%1 can be read by other users and could not be made owner-only (%2).",
     u"%1 peut être lu par d'autres utilisateurs et n'a pas pu être réservé à son propriétaire (%2).",
     u"%1 pueden leerlo otros usuarios y no se pudo restringir a su propietario (%2)."},
    {AddedText::WasWritableByOthers,
     u"%1 konnte von anderen Benutzern geändert werden; jetzt kann nur der Eigentümer die Datei lesen und schreiben. Prüfen Sie ihre Werte.",
     u"%1 could be changed by other users; it is now readable and writable by its owner only. Check its values.",
     u"%1 pouvait être modifié par d'autres utilisateurs ; seul son propriétaire peut maintenant le lire et l'écrire. Vérifiez ses valeurs.",
     u"%1 podían modificarlo otros usuarios; ahora solo su propietario puede leerlo y escribirlo. Compruebe sus valores."},
    {AddedText::WasReadableByOthers,
     u"%1 war für andere Benutzer lesbar; jetzt kann nur der Eigentümer die Datei lesen.",
     u"%1 was readable by other users; it is now readable by its owner only.",
     u"%1 était lisible par d'autres utilisateurs ; seul son propriétaire peut maintenant le lire.",
     u"%1 era legible por otros usuarios; ahora solo su propietario puede leerlo."},
    {AddedText::BrokenSetting,
     u"%1 in %2 %3; der mitgelieferte Wert wird benutzt.",
     u"%1 in %2 %3; the shipped value is used.",
     u"%1 dans %2 %3 ; la valeur livrée est utilisée.",
     u"%1 en %2 %3; se usa el valor de fábrica."},
    {AddedText::MustBeFourDigits,
     u"muss aus vier Ziffern bestehen",
     u"must be four digits",
     u"doit comporter quatre chiffres",
     u"debe tener cuatro dígitos"},
    {AddedText::MustBeSixDigits,
     u"muss aus sechs Ziffern bestehen",
     u"must be six digits",
     u"doit comporter six chiffres",
     u"debe tener seis dígitos"},
    {AddedText::NoControlCharacters,
     u"darf keine Steuerzeichen enthalten",
     u"may not contain control characters",
     u"ne doit pas contenir de caractères de contrôle",
     u"no puede contener caracteres de control"},
    {AddedText::NoControlCharactersOrQuotes,
     u"darf keine Steuerzeichen und keine doppelten Anführungszeichen enthalten",
     u"may not contain control characters or double quotes",
     u"ne doit contenir ni caractères de contrôle ni guillemets doubles",
     u"no puede contener caracteres de control ni comillas dobles"},
    {AddedText::CannotRead,
     u"Lesen nicht möglich: %1",
     u"Cannot read %1",
     u"Impossible de lire %1",
     u"No se puede leer %1"},
    {AddedText::CannotSave,
     u"Speichern nicht möglich: %1",
     u"Cannot save %1",
     u"Impossible d'enregistrer %1",
     u"No se puede guardar %1"},
    {AddedText::FileAndReason,
     u"\"%1\": %2",
     u"\"%1\": %2",
     u"\"%1\" : %2",
     u"\"%1\": %2"},
    {AddedText::NotRegularFile,
     u"keine gewöhnliche Datei",
     u"not a regular file",
     u"pas un fichier ordinaire",
     u"no es un archivo normal"},
    {AddedText::TooLargeForConfigurationFile,
     u"zu groß für eine Konfigurationsdatei (%1 Bytes; höchstens %2)",
     u"too large for a configuration file (%1 bytes; at most %2)",
     u"trop grand pour un fichier de configuration (%1 octets ; au plus %2)",
     u"demasiado grande para un archivo de configuración (%1 bytes; como máximo %2)"},
    {AddedText::Unreadable,
     u"nicht lesbar",
     u"cannot be read",
     u"illisible",
     u"no se puede leer"},
    {AddedText::NotRegularNothingWritten,
     u"keine gewöhnliche Datei; es wurde nichts geschrieben",
     u"not a regular file; nothing was written",
     u"pas un fichier ordinaire ; rien n'a été écrit",
     u"no es un archivo normal; no se escribió nada"},
    {AddedText::ReadOnlyNothingWritten,
     u"die Datei ist schreibgeschützt; es wurde nichts geschrieben",
     u"the file is read-only; nothing was written",
     u"le fichier est en lecture seule ; rien n'a été écrit",
     u"el archivo es de solo lectura; no se escribió nada"},
    {AddedText::LinkOfAnotherUser,
     u"%1 ist ein Link, den ein anderer Benutzer in einem gemeinsamen Ordner angelegt hat; ihm wird nicht gefolgt, und es wurde nichts geschrieben",
     u"%1 is a link that another user made in a shared folder; it is not followed and nothing was written",
     u"%1 est un lien créé par un autre utilisateur dans un dossier partagé ; il n'est pas suivi et rien n'a été écrit",
     u"%1 es un enlace que otro usuario creó en una carpeta compartida; no se sigue y no se escribió nada"},
    {AddedText::NotPutBack,
     u"%1; die Datei konnte nicht wiederhergestellt werden und ist vielleicht beschädigt",
     u"%1; the file could not be put back as it was and may be damaged",
     u"%1 ; le fichier n'a pas pu être remis dans son état et est peut-être endommagé",
     u"%1; no se pudo restaurar el archivo y puede estar dañado"},
    {AddedText::NotYetOnDisk,
     u"%1; der neue Inhalt steht in der Datei, ist aber vielleicht noch nicht auf dem Datenträger",
     u"%1; the new content is in the file but may not yet be on the disk",
     u"%1 ; le nouveau contenu est dans le fichier mais n'est peut-être pas encore sur le disque",
     u"%1; el nuevo contenido está en el archivo pero puede que aún no esté en el disco"},
    {AddedText::SimulatorNotFound,
     u"genpro-sim wurde nicht neben %1 gefunden",
     u"genpro-sim was not found beside %1",
     u"genpro-sim est introuvable à côté de %1",
     u"no se encontró genpro-sim junto a %1"},
    {AddedText::SimulatorDidNotStart,
     u"genpro-sim ist nicht gestartet: %1",
     u"genpro-sim did not start: %1",
     u"genpro-sim n'a pas démarré : %1",
     u"genpro-sim no se inició: %1"},
    {AddedText::SimulatorEnded,
     u"genpro-sim wurde beendet (seine Meldung steht oben)",
     u"genpro-sim ended (its message is above)",
     u"genpro-sim s'est arrêté (son message est ci-dessus)",
     u"genpro-sim terminó (su mensaje está arriba)"},
    {AddedText::SimulatorNamedNoPortInTime,
     u"genpro-sim hat nicht rechtzeitig eine Schnittstelle genannt",
     u"genpro-sim named no port in time",
     u"genpro-sim n'a pas indiqué de port à temps",
     u"genpro-sim no indicó ningún puerto a tiempo"},
    {AddedText::SimulatorNamedNoPort,
     u"genpro-sim hat keine Schnittstelle genannt",
     u"genpro-sim named no port",
     u"genpro-sim n'a indiqué aucun port",
     u"genpro-sim no indicó ningún puerto"},
    {AddedText::SaveAnswers,
     u"Antworten speichern…",
     u"Save answers…",
     u"Enregistrer les réponses…",
     u"Guardar respuestas…"},
    {AddedText::TextFiles,
     u"Textdateien (*.txt)",
     u"Text files (*.txt)",
     u"Fichiers texte (*.txt)",
     u"Archivos de texto (*.txt)"},
};
// clang-format on

constexpr bool inEnumOrder()
{
    // The walk is bounded by the table and not by Count, so no read passes the last row; in a
    // constant expression such a read would be a compile error of its own instead of a plain
    // false. The walk finds rows that are swapped, doubled or left out in the middle. It cannot
    // notice rows missing at the end, since those that are there would still match, which is why
    // the lengths are compared after it.
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        // The enumerators have no explicit values, so they count up from 0 and AddedText(i) is the
        // text that belongs in row i: Usage in row 0, FileVersion in row 1, ProductVersion in row
        // 2. If the last two of these were swapped, i = 1 would find ProductVersion, whose number
        // is 2, and the result would be false. A row left out or entered twice shifts those after
        // it, and the first one out of place ends the walk. Giving an enumerator an explicit value
        // would break this numbering and the lookup with it.
        if (kRows[i].text != AddedText(i))
            return false;
    }
    // Count stands last in the enumeration, so its value is the number of texts before it. With
    // texts 0 to 2 it would be 3, and a table of two rows would pass the loop but fail here, as 2
    // is not 3. A surplus row that had Count itself as its text would also pass the loop, and is
    // refused here because the table is then one row too long. An enumerator added after Count
    // would not be covered by this comparison.
    return std::size(kRows) == std::size_t(AddedText::Count);
}
// Evaluated while compiling, so a table out of step with the enumeration stops the build with this
// message, at no cost when the program runs. addedText relies on it: without it, a row missing in
// the middle would make later texts appear in place of one another, and asking for the last one
// would read past the end of the table. It must stand after kRows and inEnumOrder, since a
// constexpr function has to be defined before a constant expression can use it. The order and
// number of the words in a row are not part of the check.
static_assert(inEnumOrder(), "one row for each added text, in the order of the enumeration");

} // namespace

// Expects an enumerator before Count and one of the four languages; Count is no text, and its
// number lies one past the last row. The result is a new QString that does not depend on the
// table, with its markers still in it. NoPortSelected has none and can be shown as it is, while
// PortHeldBy needs a program for %1 and a process for %2. PortPermissionDenied has %1 twice, so
// whatever fills it must replace both.
QString addedText(Language language, AddedText text)
{
    // For FileVersion in French the indexes are 1 and 2, which gives "version du fichier". The
    // casts are needed because a scoped enumeration does not convert to a number by itself. The
    // column relies on Language numbering German, English, French and Spanish from 0 to 3, so a
    // change of that order means reordering the words of every row. fromUtf16 is given no length
    // and therefore copies up to the terminating null, which the literals have.
    return QString::fromUtf16(kRows[std::size_t(text)].words[std::size_t(language)]);
}

} // namespace I18n
