#pragma once

#include "commandtable.h"

#include <QString>

// The tool's own settings, kept in the user's INI file: the four command defaults that differ from
// site to site and the texts of the info window. Missing keys are written with the shipped values
// so that a technician finds them to edit. The file holds a password and is kept owner-only.
struct ToolSettings {
    Modem::CommandDefaults commands;
    QString makerName = QStringLiteral("QUARVEL");
    QString webAddress = QStringLiteral("https://www.example.com");
    QString authorLine = QStringLiteral("Pendrak team, engineers");

    static QString defaultPath();
    static ToolSettings load(const QString &path);
};
