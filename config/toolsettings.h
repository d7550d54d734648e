#pragma once

#include "config/settingsfile.h"
#include "i18n/phrase.h"
#include "modem/commandtable.h"

#include <QString>

// The tool's own settings, kept in the user's INI file: the four command defaults that differ from
// site to site and the texts of the info window. The file holds a password: it is created once,
// whole, owner-only in an owner-only folder, with the shipped values for a technician to edit, and
// from then on only read (comments stay). A link in place of it or its folder is read through
// only where the user made it. What the program remembers between runs is kept elsewhere
// (RememberedState).
//
// Where a settings file exists but cannot be used (unreadable, another user's, too large, a
// refused link, no setting in it at all), its command values are unknown: they are withheld, and
// the rows that carry them are never sent, rather than sent with the shipped values. Where there
// is no file at all, the shipped values stand.
//
// Every value is read as the line holds it (a comma is part of the value) and checked before it
// is used, only for what would change the command line or what the modem's format demands: the
// access code is four digits, and no value holds a control character or a double quote. A
// command value that breaks its rule is withheld; an info text that does gives way to its shipped
// text. Each is named in `problems`.
struct ToolSettings {
    Modem::CommandDefaults commands;
    QString makerName = QStringLiteral("QUARVEL");
    QString webAddress = QStringLiteral("https://www.example.com");
    QString authorLine = QStringLiteral("Pendrak team, engineers");
    // The settings file these settings came from or were looked for in; empty without one.
    QString path;

    // One line per value or file that was not used (key or file, and why), and per finding about
    // who else may read or change the file.
    I18n::Phrases problems;

    // Empty when the user has no usable home folder.
    static QString defaultPath();
    static ToolSettings load(const QString &path);
    // The settings that `stored` values give (keys as "group/name"), each checked; `path` names
    // the file in problems. Missing keys keep their shipped values.
    static ToolSettings fromValues(const SettingsFile::Values &stored, const QString &path);
    // What a new settings file holds: the shipped values, with a note on the rules.
    static QByteArray initialFile();
    // Whether every value follows its rule (what fromValues guarantees).
    bool valid() const;
    // What is said where a command that carries a withheld `setting` is left out; `shown` is the
    // command as the user sees it, its secrets masked.
    I18n::Phrase notSent(Modem::Setting setting, const QString &shown) const;
};
