#pragma once

#include "configurationset.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

// The .gsm file: eleven Windows-1252 lines ended by CR LF - a header, the five phone numbers, the
// three SMS texts, the identity and an end line. Reading follows the rules of the files the tool
// has always written and read: a line ends at CR (a following LF belongs to that line end, a lone
// LF does not end a line), Ctrl-Z or the end of the file ends the data, missing lines read empty,
// line 1 is skipped unchecked and line 11 is not read.
namespace ConfigFile {

QByteArray serialize(const ConfigurationSet &set);
// Reads the whole device; nothing of line 1 or of lines after 10 is kept in memory.
std::optional<ConfigurationSet> read(QIODevice &device);

// Atomic: a failed save leaves an existing file as it was. On failure `error` says why.
bool save(const QString &path, const ConfigurationSet &set, QString *error);
// All or nothing: returns a set only if the whole file was read.
std::optional<ConfigurationSet> load(const QString &path, QString *error);

} // namespace ConfigFile
