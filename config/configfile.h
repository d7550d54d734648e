#pragma once

#include "i18n/phrase.h"
#include "modem/configurationset.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

// The .gsm file: eleven Windows-1252 lines ended by CR LF - a header, the five phone numbers, the
// three SMS texts, the identity and an end line. When reading, a file that holds a CR ends its
// lines at CR LF or CR, a lone LF staying inside a value; a file without any CR ends them at LF.
// Ctrl-Z or the end of the file ends the data, missing lines read empty, line 1 is skipped
// unchecked and line 11 is not read.
namespace ConfigFile {

// A configuration file is eleven short lines; anything far larger is not one.
constexpr qint64 MaxFileSize = 64 * 1024;

QByteArray serialize(const ConfigurationSet &set);
// Reads the whole device; fails only where the device does, saying why in `error`.
std::optional<ConfigurationSet> read(QIODevice &device, I18n::Phrase *error = nullptr);

// Writes the set to `path` as FileSystem::replaceFile does: an error leaves the old file as it
// was, with `error` saying why.
bool save(const QString &path, const ConfigurationSet &set, I18n::Phrase *error);
// All or nothing: returns a set only if the whole file was read. Only regular files of at most
// MaxFileSize bytes are read. `sha256`, where given, gets the SHA-256 (hex) of the bytes the set
// was read from.
std::optional<ConfigurationSet> load(const QString &path, I18n::Phrase *error, QByteArray *sha256 = nullptr);

} // namespace ConfigFile
