/*
 * Holds the program's own messages in four languages and looks one up by language and text id. The
 * table is a compile-time constant, so nothing has to be loaded or initialised before the first
 * lookup, and no lookup changes it. Both enumerations serve directly as indexes: the text picks
 * the row, the language picks the column. That makes the order of rows and columns part of the
 * code's correctness; a static assertion checks the rows while compiling, but the order of the
 * languages within a row rests on whoever edits it. Placeholders such as %1 come back unfilled,
 * for Phrase to replace.
 */
#include "i18n/programtexts.h"

#include <array>

namespace I18n {
namespace {

// One row a text, in the order of ProgramText: German, English, French, Spanish, in the order of
// Language.
struct Row {
    // Read only by the order check below, never by the lookup, which trusts the position alone. It
    // names the row for the reader and gives the compiler something to compare with the position.
    // Moving a row therefore means moving the enumerator too; changing this id by itself does not
    // change which words a text gets.
    ProgramText text;
    // Each entry points to a zero-terminated UTF-16 literal, and there must be four. Adjacent
    // literals are joined by the compiler, which is how the long usage texts span many lines, and
    // so the commas alone separate the languages. With the comma after the German text left out,
    // German and English would become one entry, French and Spanish would move up a column, and
    // the last pointer would be null; the row check does not look at this. A fifth entry does not
    // compile.
    std::array<const char16_t *, 4> words;
};

// clang-format off
constexpr Row kRows[] = {
    {ProgramText::Usage,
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
    {ProgramText::FileVersion,
     u"Dateiversion",
     u"file version",
     u"version du fichier",
     u"versión del archivo"},
    {ProgramText::ProductVersion,
     u"Produktversion",
     u"product version",
     u"version du produit",
     u"versión del producto"},
    {ProgramText::NoPortSelected,
     u"Keine Schnittstelle gewählt.",
     u"No port selected.",
     u"Aucun port choisi.",
     u"Ningún puerto elegido."},
    {ProgramText::PortAndReason,
     u"%1: %2",
     u"%1: %2",
     u"%1 : %2",
     u"%1: %2"},
    {ProgramText::PortPermissionDenied,
     u"Zugriff verweigert. Die Schnittstelle gehört der Gruppe '%1': treten Sie ihr mit \"sudo usermod -aG %1 $USER\" bei, dann ab- und wieder anmelden.",
     u"Permission denied. The port belongs to the group '%1': add yourself with \"sudo usermod -aG %1 $USER\", then log out and in again.",
     u"Accès refusé. Le port appartient au groupe '%1' : ajoutez-vous avec \"sudo usermod -aG %1 $USER\", puis fermez la session et rouvrez-la.",
     u"Permiso denegado. El puerto pertenece al grupo '%1': añádase con \"sudo usermod -aG %1 $USER\" y vuelva a iniciar la sesión."},
    {ProgramText::PortBusy,
     u"Die Schnittstelle ist belegt: ein anderes Programm benutzt sie.",
     u"The port is busy: in use by another program.",
     u"Le port est occupé : un autre programme l'utilise.",
     u"El puerto está ocupado: lo usa otro programa."},
    {ProgramText::PortHeldBy,
     u"Die Schnittstelle ist belegt: %1 benutzt sie, Prozess %2.",
     u"The port is busy: in use by %1, process %2.",
     u"Le port est occupé : %1 l'utilise, processus %2.",
     u"El puerto está ocupado: lo usa %1, proceso %2."},
    {ProgramText::PortHeldByUnnamed,
     u"Die Schnittstelle ist belegt: ein anderes Programm benutzt sie, Prozess %1.",
     u"The port is busy: in use by another program, process %1.",
     u"Le port est occupé : un autre programme l'utilise, processus %1.",
     u"El puerto está ocupado: lo usa otro programa, proceso %1."},
    {ProgramText::PortMissing,
     u"Die Schnittstelle gibt es nicht (mehr).",
     u"The port does not exist (any more).",
     u"Le port n'existe pas (ou plus).",
     u"El puerto no existe (o ya no existe)."},
    {ProgramText::PortIsFolder,
     u"Das ist ein Ordner, keine serielle Schnittstelle.",
     u"This is a folder, not a serial port.",
     u"Ceci est un dossier, pas un port série.",
     u"Esto es una carpeta, no un puerto serie."},
    {ProgramText::PortIsNotSerial,
     u"Das ist keine serielle Schnittstelle.",
     u"This is not a serial port.",
     u"Ceci n'est pas un port série.",
     u"Esto no es un puerto serie."},
    {ProgramText::UnusablePorts,
     u"Serielle Geräte, die nicht benutzt werden können:",
     u"Serial devices that cannot be used:",
     u"Périphériques série inutilisables :",
     u"Dispositivos serie que no se pueden usar:"},
    {ProgramText::UsbDevice,
     u"USB-Gerät %1",
     u"USB device %1",
     u"périphérique USB %1",
     u"dispositivo USB %1"},
    {ProgramText::SerialNumber,
     u"Seriennummer %1",
     u"serial number %1",
     u"numéro de série %1",
     u"número de serie %1"},
    {ProgramText::Driver,
     u"Treiber %1",
     u"driver %1",
     u"pilote %1",
     u"controlador %1"},
    {ProgramText::PseudoTerminal,
     u"Pseudo-Terminal (ein simuliertes Modem oder die Leitung eines anderen Programms)",
     u"pseudo-terminal (a simulated modem or another program's line)",
     u"pseudo-terminal (un modem simulé ou la ligne d'un autre programme)",
     u"pseudoterminal (un módem simulado o la línea de otro programa)"},
    {ProgramText::SettingsNeedAttention,
     u"Die Einstellungen brauchen Aufmerksamkeit:",
     u"The settings need attention:",
     u"Les réglages demandent votre attention :",
     u"Los ajustes requieren atención:"},
    {ProgramText::ShippedValuesUsed,
     u"%1; die mitgelieferten Werte werden benutzt.",
     u"%1; the shipped values are used.",
     u"%1 ; les valeurs livrées sont utilisées.",
     u"%1; se usan los valores de fábrica."},
    {ProgramText::SettingsWithheld,
     u"%1; der SMS-Zugangscode und die SMTP-Einstellungen, die dort stehen, werden nicht gesendet, bis die Datei benutzt werden kann; sonst gelten die mitgelieferten Werte.",
     u"%1; the SMS-control access code and the SMTP settings it holds are not sent until it can be used; the other values are the shipped ones.",
     u"%1 ; le code d'accès SMS et les réglages SMTP qu'il contient ne sont pas envoyés tant qu'il ne peut pas être utilisé ; les autres valeurs sont celles livrées.",
     u"%1; el código de acceso SMS y los ajustes SMTP que contiene no se envían hasta que se pueda usar; los demás valores son los de fábrica."},
    {ProgramText::NoSettingInFile,
     u"%1 enthält keine einzige Einstellung",
     u"%1 holds no setting at all",
     u"%1 ne contient aucun réglage",
     u"%1 no contiene ningún ajuste"},
    {ProgramText::NoHomeFolder,
     u"Es gibt keinen Benutzerordner für die Einstellungen (HOME oder XDG_CONFIG_HOME)",
     u"There is no home folder to keep the settings in (HOME or XDG_CONFIG_HOME)",
     u"Il n'y a pas de dossier personnel pour garder les réglages (HOME ou XDG_CONFIG_HOME)",
     u"No hay carpeta personal donde guardar los ajustes (HOME o XDG_CONFIG_HOME)"},
    {ProgramText::NoApplicationDataFolder,
     u"Es gibt keinen Anwendungsdatenordner für die Einstellungen (APPDATA)",
     u"There is no application-data folder to keep the settings in (APPDATA)",
     u"Il n'y a pas de dossier de données d'application pour garder les réglages (APPDATA)",
     u"No hay carpeta de datos de aplicación donde guardar los ajustes (APPDATA)"},
    {ProgramText::CannotBeUsed,
     u"%1 kann nicht benutzt werden (%2)",
     u"%1 cannot be used (%2)",
     u"%1 ne peut pas être utilisé (%2)",
     u"%1 no se puede usar (%2)"},
    {ProgramText::CannotBeCreated,
     u"%1 kann nicht angelegt werden (%2)",
     u"%1 cannot be created (%2)",
     u"%1 ne peut pas être créé (%2)",
     u"%1 no se puede crear (%2)"},
    {ProgramText::CannotBeRead,
     u"%1 kann nicht gelesen werden (%2)",
     u"%1 cannot be read (%2)",
     u"%1 ne peut pas être lu (%2)",
     u"%1 no se puede leer (%2)"},
    {ProgramText::FolderIsLink,
     u"%1 ist ein symbolischer Link; die Einstellungen werden nicht durch ihn gelesen",
     u"%1 is a symbolic link; the settings are not read through it",
     u"%1 est un lien symbolique ; les réglages ne sont pas lus à travers lui",
     u"%1 es un enlace simbólico; los ajustes no se leen a través de él"},
    {ProgramText::FileIsLink,
     u"%1 ist ein symbolischer Link; ihm wird nicht gefolgt",
     u"%1 is a symbolic link; it is not followed",
     u"%1 est un lien symbolique ; il n'est pas suivi",
     u"%1 es un enlace simbólico; no se sigue"},
    {ProgramText::FolderOfAnotherUser,
     u"%1 gehört einem anderen Benutzer, der die Einstellungen ändern oder ersetzen kann.",
     u"%1 belongs to another user, who can change or replace the settings.",
     u"%1 appartient à un autre utilisateur, qui peut modifier ou remplacer les réglages.",
     u"%1 pertenece a otro usuario, que puede cambiar o sustituir los ajustes."},
    {ProgramText::FolderWritableByOthers,
     u"%1 kann von anderen Benutzern beschrieben werden, die die Einstellungen ersetzen können; machen Sie ihn nur für den Eigentümer beschreibbar (chmod 700).",
     u"%1 may be written by other users, who can replace the settings; make it writable by its owner only (chmod 700).",
     u"%1 peut être modifié par d'autres utilisateurs, qui peuvent remplacer les réglages ; rendez-le modifiable par son seul propriétaire (chmod 700).",
     u"%1 puede ser escrita por otros usuarios, que pueden sustituir los ajustes; hágala modificable solo por su propietario (chmod 700)."},
    {ProgramText::NotRegularFileNamed,
     u"%1 ist keine gewöhnliche Datei",
     u"%1 is not a regular file",
     u"%1 n'est pas un fichier ordinaire",
     u"%1 no es un archivo normal"},
    {ProgramText::FileOfAnotherUser,
     u"%1 gehört einem anderen Benutzer; die Datei wird nicht gelesen",
     u"%1 belongs to another user; it is not read",
     u"%1 appartient à un autre utilisateur ; il n'est pas lu",
     u"%1 pertenece a otro usuario; no se lee"},
    {ProgramText::FileLargerThan,
     u"%1 ist größer als %2 KiB; die Datei wird nicht gelesen",
     u"%1 is larger than %2 KiB; it is not read",
     u"%1 dépasse %2 Kio ; il n'est pas lu",
     u"%1 supera %2 KiB; no se lee"},
    {ProgramText::StillReadableByOthers,
     u"%1 kann von anderen Benutzern gelesen werden und konnte nicht auf den Eigentümer beschränkt werden (%2).",
     u"%1 can be read by other users and could not be made owner-only (%2).",
     u"%1 peut être lu par d'autres utilisateurs et n'a pas pu être réservé à son propriétaire (%2).",
     u"%1 pueden leerlo otros usuarios y no se pudo restringir a su propietario (%2)."},
    {ProgramText::WasWritableByOthers,
     u"%1 konnte von anderen Benutzern geändert werden; jetzt kann nur der Eigentümer die Datei lesen und schreiben. Prüfen Sie ihre Werte.",
     u"%1 could be changed by other users; it is now readable and writable by its owner only. Check its values.",
     u"%1 pouvait être modifié par d'autres utilisateurs ; seul son propriétaire peut maintenant le lire et l'écrire. Vérifiez ses valeurs.",
     u"%1 podían modificarlo otros usuarios; ahora solo su propietario puede leerlo y escribirlo. Compruebe sus valores."},
    {ProgramText::WasReadableByOthers,
     u"%1 war für andere Benutzer lesbar; jetzt kann nur der Eigentümer die Datei lesen.",
     u"%1 was readable by other users; it is now readable by its owner only.",
     u"%1 était lisible par d'autres utilisateurs ; seul son propriétaire peut maintenant le lire.",
     u"%1 era legible por otros usuarios; ahora solo su propietario puede leerlo."},
    {ProgramText::LinkedFileReachableByOthers,
     u"%1 kann von anderen Benutzern gelesen oder geändert werden; sie wird über einen Link erreicht, ihre Rechte bleiben daher, wie sie sind (chmod 600 macht sie privat).",
     u"%1 can be read or changed by other users; it is reached through a link, so its permissions are left as they are (chmod 600 makes it private).",
     u"%1 peut être lu ou modifié par d'autres utilisateurs ; il est atteint par un lien, ses droits restent donc tels quels (chmod 600 le rend privé).",
     u"%1 pueden leerlo o modificarlo otros usuarios; se llega a él por un enlace, así que sus permisos quedan como están (chmod 600 lo hace privado)."},
    {ProgramText::BrokenSetting,
     u"%1 in %2 %3; der mitgelieferte Wert wird benutzt.",
     u"%1 in %2 %3; the shipped value is used.",
     u"%1 dans %2 %3 ; la valeur livrée est utilisée.",
     u"%1 en %2 %3; se usa el valor de fábrica."},
    {ProgramText::BrokenCommandSetting,
     u"%1 in %2 %3; die Befehle, die den Wert tragen, werden nicht gesendet.",
     u"%1 in %2 %3; the commands that carry it are not sent.",
     u"%1 dans %2 %3 ; les commandes qui le portent ne sont pas envoyées.",
     u"%1 en %2 %3; los comandos que lo llevan no se envían."},
    {ProgramText::SettingNotSent,
     u"Nicht gesendet: %1 – %2 aus %3 konnte nicht gelesen werden, und der mitgelieferte Wert wird nie an seiner Stelle gesendet.",
     u"Not sent: %1 – %2 of %3 could not be read, and the shipped value is never sent in its place.",
     u"Non envoyé : %1 – %2 de %3 n'a pas pu être lu, et la valeur livrée n'est jamais envoyée à sa place.",
     u"No enviado: %1 – %2 de %3 no se pudo leer, y el valor de fábrica nunca se envía en su lugar."},
    {ProgramText::MustBeFourDigits,
     u"muss aus vier Ziffern bestehen",
     u"must be four digits",
     u"doit comporter quatre chiffres",
     u"debe tener cuatro dígitos"},
    {ProgramText::NoControlCharacters,
     u"darf keine Steuerzeichen enthalten",
     u"may not contain control characters",
     u"ne doit pas contenir de caractères de contrôle",
     u"no puede contener caracteres de control"},
    {ProgramText::NoControlCharactersOrQuotes,
     u"darf keine Steuerzeichen und keine doppelten Anführungszeichen enthalten",
     u"may not contain control characters or double quotes",
     u"ne doit contenir ni caractères de contrôle ni guillemets doubles",
     u"no puede contener caracteres de control ni comillas dobles"},
    {ProgramText::CannotRead,
     u"Lesen nicht möglich: %1",
     u"Cannot read %1",
     u"Impossible de lire %1",
     u"No se puede leer %1"},
    {ProgramText::CannotSave,
     u"Speichern nicht möglich: %1",
     u"Cannot save %1",
     u"Impossible d'enregistrer %1",
     u"No se puede guardar %1"},
    {ProgramText::FileAndReason,
     u"\"%1\": %2",
     u"\"%1\": %2",
     u"\"%1\" : %2",
     u"\"%1\": %2"},
    {ProgramText::NotRegularFile,
     u"keine gewöhnliche Datei",
     u"not a regular file",
     u"pas un fichier ordinaire",
     u"no es un archivo normal"},
    {ProgramText::TooLargeForConfigurationFile,
     u"zu groß für eine Konfigurationsdatei (%1 Bytes; höchstens %2)",
     u"too large for a configuration file (%1 bytes; at most %2)",
     u"trop grand pour un fichier de configuration (%1 octets ; au plus %2)",
     u"demasiado grande para un archivo de configuración (%1 bytes; como máximo %2)"},
    {ProgramText::Unreadable,
     u"nicht lesbar",
     u"cannot be read",
     u"illisible",
     u"no se puede leer"},
    {ProgramText::NotRegularNothingWritten,
     u"keine gewöhnliche Datei; es wurde nichts geschrieben",
     u"not a regular file; nothing was written",
     u"pas un fichier ordinaire ; rien n'a été écrit",
     u"no es un archivo normal; no se escribió nada"},
    {ProgramText::ReadOnlyNothingWritten,
     u"die Datei ist schreibgeschützt; es wurde nichts geschrieben",
     u"the file is read-only; nothing was written",
     u"le fichier est en lecture seule ; rien n'a été écrit",
     u"el archivo es de solo lectura; no se escribió nada"},
    {ProgramText::LinkOfAnotherUser,
     u"%1 ist ein Link, den ein anderer Benutzer in einem gemeinsamen Ordner angelegt hat; ihm wird nicht gefolgt, und es wurde nichts geschrieben",
     u"%1 is a link that another user made in a shared folder; it is not followed and nothing was written",
     u"%1 est un lien créé par un autre utilisateur dans un dossier partagé ; il n'est pas suivi et rien n'a été écrit",
     u"%1 es un enlace que otro usuario creó en una carpeta compartida; no se sigue y no se escribió nada"},
    {ProgramText::NotPutBack,
     u"%1; die Datei konnte nicht wiederhergestellt werden und ist vielleicht beschädigt",
     u"%1; the file could not be put back as it was and may be damaged",
     u"%1 ; le fichier n'a pas pu être remis dans son état et est peut-être endommagé",
     u"%1; no se pudo restaurar el archivo y puede estar dañado"},
    {ProgramText::NotYetOnDisk,
     u"%1; der neue Inhalt steht in der Datei, ist aber vielleicht noch nicht auf dem Datenträger",
     u"%1; the new content is in the file but may not yet be on the disk",
     u"%1 ; le nouveau contenu est dans le fichier mais n'est peut-être pas encore sur le disque",
     u"%1; el nuevo contenido está en el archivo pero puede que aún no esté en el disco"},
    {ProgramText::SimulatorNotFound,
     u"genpro-sim wurde nicht neben %1 gefunden",
     u"genpro-sim was not found beside %1",
     u"genpro-sim est introuvable à côté de %1",
     u"no se encontró genpro-sim junto a %1"},
    {ProgramText::SimulatorDidNotStart,
     u"genpro-sim ist nicht gestartet: %1",
     u"genpro-sim did not start: %1",
     u"genpro-sim n'a pas démarré : %1",
     u"genpro-sim no se inició: %1"},
    {ProgramText::SimulatorEnded,
     u"genpro-sim wurde beendet (seine Meldung steht oben)",
     u"genpro-sim ended (its message is above)",
     u"genpro-sim s'est arrêté (son message est ci-dessus)",
     u"genpro-sim terminó (su mensaje está arriba)"},
    {ProgramText::SimulatorNamedNoPortInTime,
     u"genpro-sim hat nicht rechtzeitig eine Schnittstelle genannt",
     u"genpro-sim named no port in time",
     u"genpro-sim n'a pas indiqué de port à temps",
     u"genpro-sim no indicó ningún puerto a tiempo"},
    {ProgramText::SimulatorNamedNoPort,
     u"genpro-sim hat keine Schnittstelle genannt",
     u"genpro-sim named no port",
     u"genpro-sim n'a indiqué aucun port",
     u"genpro-sim no indicó ningún puerto"},
    {ProgramText::SaveAnswers,
     u"Antworten speichern…",
     u"Save answers…",
     u"Enregistrer les réponses…",
     u"Guardar respuestas…"},
    {ProgramText::ClearAnswers,
     u"Leeren",
     u"Clear",
     u"Effacer",
     u"Limpiar"},
    {ProgramText::TextFiles,
     u"Textdateien (*.txt)",
     u"Text files (*.txt)",
     u"Fichiers texte (*.txt)",
     u"Archivos de texto (*.txt)"},
    {ProgramText::RecordSession,
     u"Sitzung protokollieren…",
     u"Record session…",
     u"Journaliser la session…",
     u"Registrar la sesión…"},
    {ProgramText::StopRecording,
     u"Protokollieren beenden",
     u"Stop recording",
     u"Arrêter la journalisation",
     u"Detener el registro"},
    {ProgramText::RecordFiles,
     u"Sitzungsprotokolle (*.log)",
     u"Session records (*.log)",
     u"Journaux de session (*.log)",
     u"Registros de sesión (*.log)"},
    {ProgramText::RecordingTo,
     u"Die Sitzung wird in %1 protokolliert",
     u"Recording the session to %1",
     u"Session journalisée dans %1",
     u"Registrando la sesión en %1"},
    {ProgramText::RecordingStopped,
     u"%1; das Protokollieren ist beendet",
     u"%1; recording has stopped",
     u"%1 ; la journalisation est arrêtée",
     u"%1; el registro se ha detenido"},
    {ProgramText::CliUsage,
     u"Aufruf:\n"
     u"  %1 ports\n"
     u"  %1 send --port PORT [--type 24e|25e] [OPTIONEN] 'AT…'\n"
     u"  %1 autoset --port PORT --type 24e|25e [--invert] [OPTIONEN]\n"
     u"  %1 send-all --port PORT --type 24e|25e [--invert] [OPTIONEN] DATEI.gsm\n"
     u"Sendet die Befehle von Pendrak an ein GenPro-Modem, jeden erst nach der Antwort auf den vorigen,\n"
     u"und sagt zu jedem, ob das Modem ihn angenommen hat.\n"
     u"\n"
     u"  --timeout S        so lange auf die Antwort auf einen Befehl warten (Vorgabe 10 Sekunden)\n"
     u"  --reset-wait S     nach einem Neustart des Modems so lange warten (Vorgabe wie im Fenster, etwa 4 s)\n"
     u"  --stop-on-error    beim ersten abgelehnten oder unbeantworteten Befehl aufhören\n"
     u"  --json             ein JSON-Objekt je Befehl und eines für die Zusammenfassung\n"
     u"  --log DATEI        das Protokoll der Sitzung an DATEI anhängen (nur für Sie lesbar)\n"
     u"  --invert           die Alarmeingänge invertiert einstellen, wie \"invert alert\" im Fenster\n"
     u"  --value-from D     send: den geheimen Wert des Befehls (AT+EGSMTPPW=\") aus der ersten Zeile von D\n"
     u"                     (- die Standardeingabe), nicht aus der Befehlszeile, die jeder Benutzer lesen kann\n"
     u"\n"
     u"Rückgabewert: 0 alle Befehle angenommen, 1 ein Befehl abgelehnt oder unbeantwortet,\n"
     u"2 falscher Aufruf, Schnittstelle oder Datei nicht nutzbar; durch ein Signal beendet 128 + seine Nummer:\n"
     u"130 Strg+C, 129 Terminal geschlossen, 141 Standardausgabe geschlossen, 143 SIGTERM.\n",
     u"Usage:\n"
     u"  %1 ports\n"
     u"  %1 send --port PORT [--type 24e|25e] [OPTIONS] 'AT…'\n"
     u"  %1 autoset --port PORT --type 24e|25e [--invert] [OPTIONS]\n"
     u"  %1 send-all --port PORT --type 24e|25e [--invert] [OPTIONS] FILE.gsm\n"
     u"Sends Pendrak's commands to a GenPro modem, each after the answer to the one before, and says of\n"
     u"each whether the modem accepted it.\n"
     u"\n"
     u"  --timeout S        wait this long for the answer to a command (10 seconds unless given)\n"
     u"  --reset-wait S     wait this long after the modem restarts (as the window does unless given: about 4 s)\n"
     u"  --stop-on-error    stop at the first command refused or not answered\n"
     u"  --json             one JSON object per command and one for the summary\n"
     u"  --log FILE         append the session's record to FILE (readable by you only)\n"
     u"  --invert           set the alarm inputs inverted, as \"invert alert\" in the window\n"
     u"  --value-from F     send: the command's secret value (AT+EGSMTPPW=\") from the first line of F\n"
     u"                     (- standard input), not from the command line, which every user can read\n"
     u"\n"
     u"Exit status: 0 every command accepted, 1 a command refused or not answered,\n"
     u"2 wrong call, port or file not usable; ended by a signal, 128 + its number:\n"
     u"130 Ctrl+C, 129 terminal closed, 141 standard output closed, 143 SIGTERM.\n",
     u"Utilisation :\n"
     u"  %1 ports\n"
     u"  %1 send --port PORT [--type 24e|25e] [OPTIONS] 'AT…'\n"
     u"  %1 autoset --port PORT --type 24e|25e [--invert] [OPTIONS]\n"
     u"  %1 send-all --port PORT --type 24e|25e [--invert] [OPTIONS] FICHIER.gsm\n"
     u"Envoie les commandes de Pendrak à un modem GenPro, chacune après la réponse à la précédente, et\n"
     u"dit pour chacune si le modem l'a acceptée.\n"
     u"\n"
     u"  --timeout S        attendre la réponse à une commande aussi longtemps (10 secondes par défaut)\n"
     u"  --reset-wait S     attendre aussi longtemps après un redémarrage du modem (comme la fenêtre par défaut : environ 4 s)\n"
     u"  --stop-on-error    s'arrêter à la première commande refusée ou sans réponse\n"
     u"  --json             un objet JSON par commande et un pour le résumé\n"
     u"  --log FICHIER      ajouter le compte rendu de la session à FICHIER (lisible par vous seul)\n"
     u"  --invert           régler les entrées d'alarme inversées, comme \"invert alert\" dans la fenêtre\n"
     u"  --value-from F     send : la valeur secrète de la commande (AT+EGSMTPPW=\") depuis la première ligne de F\n"
     u"                     (- l'entrée standard), et non de la ligne de commande, que tout utilisateur peut lire\n"
     u"\n"
     u"Code de sortie : 0 toutes les commandes acceptées, 1 une commande refusée ou sans réponse,\n"
     u"2 appel erroné, port ou fichier inutilisable ; arrêté par un signal, 128 + son numéro :\n"
     u"130 Ctrl+C, 129 terminal fermé, 141 sortie standard fermée, 143 SIGTERM.\n",
     u"Uso:\n"
     u"  %1 ports\n"
     u"  %1 send --port PUERTO [--type 24e|25e] [OPCIONES] 'AT…'\n"
     u"  %1 autoset --port PUERTO --type 24e|25e [--invert] [OPCIONES]\n"
     u"  %1 send-all --port PUERTO --type 24e|25e [--invert] [OPCIONES] ARCHIVO.gsm\n"
     u"Envía los comandos de Pendrak a un módem GenPro, cada uno tras la respuesta al anterior, y dice\n"
     u"de cada uno si el módem lo aceptó.\n"
     u"\n"
     u"  --timeout S        esperar tanto la respuesta a un comando (10 segundos si no se indica)\n"
     u"  --reset-wait S     esperar tanto tras reiniciarse el módem (como la ventana si no se indica: unos 4 s)\n"
     u"  --stop-on-error    parar en el primer comando rechazado o sin respuesta\n"
     u"  --json             un objeto JSON por comando y otro para el resumen\n"
     u"  --log ARCHIVO      añadir el registro de la sesión a ARCHIVO (legible solo por usted)\n"
     u"  --invert           ajustar las entradas de alarma invertidas, como \"invert alert\" en la ventana\n"
     u"  --value-from A     send: el valor secreto del comando (AT+EGSMTPPW=\") de la primera línea de A\n"
     u"                     (- la entrada estándar), no de la línea de comandos, que cualquier usuario puede leer\n"
     u"\n"
     u"Código de salida: 0 todos los comandos aceptados, 1 un comando rechazado o sin respuesta,\n"
     u"2 llamada errónea, puerto o archivo no utilizable; terminado por una señal, 128 + su número:\n"
     u"130 Ctrl+C, 129 terminal cerrado, 141 salida estándar cerrada, 143 SIGTERM.\n"},
    {ProgramText::CliTryHelp,
     u"Mehr mit '%1 --help'.",
     u"Try '%1 --help'.",
     u"Essayez '%1 --help'.",
     u"Pruebe '%1 --help'."},
    {ProgramText::CliUnknownArgument,
     u"unbekanntes Argument: %1",
     u"unknown argument: %1",
     u"argument inconnu : %1",
     u"argumento desconocido: %1"},
    {ProgramText::CliMissingValue,
     u"%1 braucht einen Wert",
     u"%1 needs a value",
     u"%1 demande une valeur",
     u"%1 necesita un valor"},
    {ProgramText::CliMissingArgument,
     u"es fehlt: %1",
     u"missing: %1",
     u"il manque : %1",
     u"falta: %1"},
    {ProgramText::CliBadType,
     u"unbekannter Modemtyp %1 (24e oder 25e)",
     u"unknown modem type %1 (24e or 25e)",
     u"type de modem inconnu %1 (24e ou 25e)",
     u"tipo de módem desconocido %1 (24e o 25e)"},
    {ProgramText::CliBadTimeout,
     u"ungültige Wartezeit %1 (Sekunden, mehr als 0)",
     u"not a timeout: %1 (seconds, more than 0)",
     u"délai invalide : %1 (secondes, plus de 0)",
     u"tiempo de espera no válido: %1 (segundos, más de 0)"},
    {ProgramText::NotSendable,
     u"der Befehl enthält ein Steuerzeichen oder ein Zeichen, das die Codepage des Modems nicht kennt: %1",
     u"the command holds a control character or a character the modem's code page lacks: %1",
     u"la commande contient un caractère de contrôle ou un caractère absent de la page de code du modem : %1",
     u"el comando contiene un carácter de control o un carácter que la página de códigos del módem no tiene: %1"},
    {ProgramText::CliPortLost,
     u"die Verbindung zum Modem ist verloren (Schnittstelle %1)",
     u"the line to the modem is lost (port %1)",
     u"la liaison avec le modem est perdue (port %1)",
     u"se perdió la línea con el módem (puerto %1)"},
    {ProgramText::CliSummary,
     u"%1 Befehle: %2 angenommen, %3 abgelehnt, %4 ohne Antwort; %5 s",
     u"%1 commands: %2 accepted, %3 refused, %4 not answered; %5 s",
     u"%1 commande(s) : %2 acceptée(s), %3 refusée(s), %4 sans réponse ; %5 s",
     u"%1 comando(s): %2 aceptado(s), %3 rechazado(s), %4 sin respuesta; %5 s"},
    {ProgramText::SequenceSummary,
     u"%1 Befehle: %2 angenommen, %3 abgelehnt, %4 ohne Antwort",
     u"%1 commands: %2 accepted, %3 refused, %4 not answered",
     u"%1 commande(s) : %2 acceptée(s), %3 refusée(s), %4 sans réponse",
     u"%1 comando(s): %2 aceptado(s), %3 rechazado(s), %4 sin respuesta"},
    {ProgramText::NoAnswer,
     u"keine Antwort",
     u"no answer",
     u"pas de réponse",
     u"sin respuesta"},
    {ProgramText::FreeLinePlaceholder,
     u"AT-Befehl, Eingabetaste sendet",
     u"AT command, Enter sends",
     u"Commande AT, Entrée envoie",
     u"Comando AT, Intro envía"},
    {ProgramText::CliInterrupted,
     u"abgebrochen; die Schnittstelle ist geschlossen",
     u"interrupted; the port is closed",
     u"interrompu ; le port est fermé",
     u"interrumpido; el puerto está cerrado"},
    {ProgramText::CliNoPorts,
     u"keine nutzbare Schnittstelle",
     u"no port that can be used",
     u"aucun port utilisable",
     u"ningún puerto utilizable"},
    {ProgramText::RecordCannotWrite,
     u"das Protokoll %1 kann nicht geschrieben werden: %2",
     u"cannot write the record %1: %2",
     u"impossible d'écrire le compte rendu %1 : %2",
     u"no se puede escribir el registro %1: %2"},
    {ProgramText::CliRecordFailed,
     u"%1; die Sitzung ist beendet, nichts weiter geht an das Modem",
     u"%1; the session is stopped, nothing more goes to the modem",
     u"%1 ; la session est arrêtée, plus rien ne part vers le modem",
     u"%1; la sesión se detiene, no se envía nada más al módem"},
    {ProgramText::RecordNotOnDisk,
     u"das Protokoll %1 kann nicht auf den Datenträger geschrieben werden: %2",
     u"cannot put the record %1 on the disk: %2",
     u"impossible d'écrire le compte rendu %1 sur le disque : %2",
     u"no se puede guardar el registro %1 en el disco: %2"},
    {ProgramText::CliAnswerCut,
     u"… %1 weitere Bytes der Antwort nicht gezeigt",
     u"… %1 more bytes of the answer not shown",
     u"… %1 octets de plus de la réponse non affichés",
     u"… %1 bytes más de la respuesta sin mostrar"},
    {ProgramText::CliNoSecretValue,
     u"%1 nimmt keinen geheimen Wert; --value-from gilt für %2",
     u"%1 takes no secret value; --value-from is for %2",
     u"%1 ne prend pas de valeur secrète ; --value-from sert à %2",
     u"%1 no admite un valor secreto; --value-from sirve para %2"},
    {ProgramText::CliStandardInput,
     u"Standardeingabe",
     u"standard input",
     u"entrée standard",
     u"entrada estándar"},
    {ProgramText::CliValueFromTerminal,
     u"die Standardeingabe ist ein Terminal, auf dem der Wert beim Tippen zu sehen wäre: übergeben Sie ihn über eine Pipe oder eine Datei",
     u"standard input is a terminal, where the value would show as it is typed: give it through a pipe or from a file",
     u"l'entrée standard est un terminal, où la valeur s'afficherait pendant la saisie : donnez-la par un tube ou dans un fichier",
     u"la entrada estándar es un terminal, donde el valor se vería al escribirlo: páselo por una tubería o en un archivo"},
    {ProgramText::CliValueTooLong,
     u"der Wert in %1 ist länger als %2 Byte",
     u"the value in %1 is longer than %2 bytes",
     u"la valeur dans %1 dépasse %2 octets",
     u"el valor en %1 tiene más de %2 bytes"},
    {ProgramText::CliValueEmpty,
     u"der Wert in %1 ist leer",
     u"the value in %1 is empty",
     u"la valeur dans %1 est vide",
     u"el valor en %1 está vacío"},
    {ProgramText::CliValueNotSendable,
     u"der Wert in %1 enthält ein Steuerzeichen oder ein Zeichen, das die Codepage des Modems nicht kennt",
     u"the value in %1 holds a control character or a character the modem's code page lacks",
     u"la valeur dans %1 contient un caractère de contrôle ou un caractère absent de la page de code du modem",
     u"el valor en %1 contiene un carácter de control o un carácter que la página de códigos del módem no tiene"},
    {ProgramText::DemoCannotStart,
     u"Die Demo kann nicht starten.",
     u"The demo cannot start.",
     u"La démo ne peut pas démarrer.",
     u"La demostración no puede iniciarse."},
    {ProgramText::DemoNeedsPseudoTerminal,
     u"das simulierte Modem der Demo (genpro-sim) spielt seine Leitung auf einem Linux-Pseudo-Terminal, das es unter Windows nicht gibt. Starten Sie die Demo unter Linux oder schließen Sie ein Modem an eine COM-Schnittstelle an.",
     u"the demo's simulated modem (genpro-sim) plays its line on a Linux pseudo-terminal, which Windows has not got. Start the demo on Linux, or connect a modem to a COM port.",
     u"le modem simulé de la démo (genpro-sim) joue sa ligne sur un pseudo-terminal Linux, que Windows n'a pas. Lancez la démo sous Linux, ou branchez un modem sur un port COM.",
     u"el módem simulado de la demostración (genpro-sim) usa como línea un pseudoterminal de Linux, que Windows no tiene. Inicie la demostración en Linux o conecte un módem a un puerto COM."},
    {ProgramText::TryDemo,
     u"Mit einem simulierten Modem ausprobieren",
     u"Try with a simulated modem",
     u"Essayer avec un modem simulé",
     u"Probar con un módem simulado"},
};
// clang-format on

constexpr bool inEnumOrder()
{
    // Walks the rows from 0 and stops at the first one out of place. This runs in the compiler,
    // through the static assertion, so it costs nothing when the program runs. It finds a swapped,
    // doubled or missing row anywhere before the end of the table; rows missing at the end leave
    // no mismatch to find and are caught by the count after the loop.
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        // Converting the index to the enumeration expects the enumerators to count up from 0
        // without gaps, so none of them may be given a value of its own that breaks the sequence.
        // For example, Usage is row 0 and PortBusy is row 6. If the rows of PortBusy and
        // PortHeldBy were swapped, row 6 would hold the id with value 7 and the check would fail
        // here; otherwise a busy port would be reported with the text that names a program and a
        // process, its placeholders left without arguments.
        if (kRows[i].text != ProgramText(i))
            return false;
    }
    // Count is used as the number of texts, so it has to stay the last enumerator, after every
    // real text. This comparison covers what the loop cannot: if the row for TryDemo at the end
    // were left out, each remaining row would still match its index, but the table would be one
    // row shorter than Count. Without it, a lookup of that last text would read past the end of
    // the table.
    return std::size(kRows) == std::size_t(ProgramText::Count);
}
// To add a text, put its enumerator before Count and its row at the same position in the table, in
// the same change; with only one of the two, the build stops here. The assertion proves nothing
// about the words. Whether all four languages are there, stand in the right columns and use the
// same placeholders has to be checked by eye. A placeholder missing in one language would silently
// drop that argument for its users only, such as the process number in PortHeldBy.
static_assert(inEnumOrder(), "one row for each program text, in the order of the enumeration");

} // namespace

// Returns the raw text, with placeholders still in it; a text with arguments is meant to be shown
// through Phrase, which fills them in. Since Phrase replaces every %1 to %9, a percent sign
// directly before one of these digits cannot be used as plain text in the table. The same
// placeholder may occur twice, as the group name does in PortPermissionDenied, and both places get
// the same argument. Only the usage texts end with a line break; after any other text the caller
// has to add one if it is needed.
QString programText(Language language, ProgramText text)
{
    // Neither index is checked. The text must be a real one, not Count, which is one past the last
    // row, and the language must be one of the four that have a column. For NoPortSelected in
    // English this reads row 3, column 1: "No port selected." No length is given, so fromUtf16
    // reads up to the terminating zero of the literal. It copies the characters, so the QString
    // returned belongs to the caller and can be changed without touching the table.
    return QString::fromUtf16(kRows[std::size_t(text)].words[std::size_t(language)]);
}

} // namespace I18n
