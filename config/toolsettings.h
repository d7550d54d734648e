#pragma once

#include "commandtable.h"
#include "phrase.h"
#include "settingsfile.h"

#include <QString>

// The tool's own settings, kept in the user's INI file: the four command defaults that differ from
// site to site and the texts of the info window. The file holds a password: it is created once,
// owner-only in an owner-only folder, with the shipped values for a technician to edit, and from
// then on only read (comments stay). Neither it nor its folder is reached through a link; a file
// that cannot be read or trusted is named in `problems` and the shipped values are used.
//
// Every value is read as the line holds it (a comma is part of the value) and checked before it
// is used: the access code is four digits, the SMTP password six, and no other value holds a
// control character or a double quote, since each ends up inside a command to the modem or on
// the screen. A value that breaks its rule is replaced by its shipped value and named in
// `problems`.
struct ToolSettings {
    Modem::CommandDefaults commands;
    QString makerName = QStringLiteral("QUARVEL");
    QString webAddress = QStringLiteral("https://www.example.com");
    QString authorLine = QStringLiteral("Pendrak team, engineers");
    // Where the last .gsm file was loaded or saved; the file dialogs start there.
    QString lastFolder;
    // The file these settings came from; empty where they are not kept in a file.
    QString path;

    // One line per value or file that was not used (key or file, and why), and per finding about
    // who else may read or change the file.
    I18n::Phrases problems;

    // Empty when the user has no usable home folder.
    static QString defaultPath();
    static ToolSettings load(const QString &path);
    // Keeps `folder` as the last folder in the settings file at `path`, changing nothing else in
    // it; not where the file could not be read or trusted. On failure `error` says why.
    static bool storeLastFolder(const QString &path, const QString &folder, I18n::Phrase *error);
    // The settings that `stored` values give (keys as "group/name"), each checked; `path` names
    // the file in problems. Missing keys keep their shipped values.
    static ToolSettings fromValues(const SettingsFile::Values &stored, const QString &path);
    // What a new settings file holds: the shipped values, with a note on the rules.
    static QByteArray initialFile();
    // Whether every value follows its rule (what fromValues guarantees).
    bool valid() const;
};
