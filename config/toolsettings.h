#pragma once

#include "commandtable.h"

#include <QSettings>
#include <QString>
#include <QStringList>

// The tool's own settings, kept in the user's INI file: the four command defaults that differ from
// site to site and the texts of the info window. Missing keys are written with the shipped values
// so that a technician finds them to edit. The file holds a password: its folder is created 0700
// and the file 0600 before anything is written, and a file readable by others is tightened.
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

    // One line per value that was not used: key, file and rule.
    QStringList problems;
    // The file was readable by others and has been made owner-only.
    bool tightened = false;

    static QString defaultPath();
    static ToolSettings load(const QString &path);
    // The settings that `stored` values give (keys as "group/name"), each checked; `path` names
    // the file in problems. Missing keys keep their shipped values.
    static ToolSettings fromValues(const QSettings::SettingsMap &stored, const QString &path);
    // Whether every value follows its rule (what fromValues guarantees).
    bool valid() const;
};
