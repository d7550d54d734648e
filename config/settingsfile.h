#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The INI dialect of the tool's settings file: "key=value" lines under "[group]" lines, UTF-8. A
// value is taken as the line holds it, surrounding blanks aside: unlike QSettings' own INI
// format, a comma does not make a list. A value in double quotes (as an earlier version wrote
// them, and as this one writes a value with surrounding blanks or a leading quote) is read
// without them, \" and \\ inside standing for " and \. Lines starting with ; or # are comments.
namespace SettingsFile {

// Keys are "group/name"; a key before any group header is just its name.
using Values = QMap<QString, QString>;

Values read(const QByteArray &bytes);
// Keys without a group come first, so that they are not read back into a group.
QByteArray write(const Values &values);

} // namespace SettingsFile
