#include "settingsfile.h"

#include <QIODevice>

namespace SettingsFile {
namespace {

QString unquoted(const QString &value)
{
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value;
    QString result;
    const QString inner = value.mid(1, value.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size() && (inner[i + 1] == u'"' || inner[i + 1] == u'\\'))
            ++i;
        result.append(inner[i]);
    }
    return result;
}

// A value that would not read back as it is goes in quotes.
QString quotedIfNeeded(QString value)
{
    if (value == value.trimmed() && !value.startsWith(u'"'))
        return value;
    return u'"' + value.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

// The group a key is written under, or nothing for a key written before any group: one without a
// group, with an empty group, or with an empty name, each of which reads back only that way.
QString groupOf(const QString &key)
{
    const qsizetype slash = key.indexOf(u'/');
    return slash <= 0 || slash == key.size() - 1 ? QString() : key.left(slash);
}

} // namespace

bool read(QIODevice &device, QSettings::SettingsMap &map)
{
    QString group;
    for (const QByteArray &raw : device.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        map.insert(group.isEmpty() ? key : group + u'/' + key, unquoted(line.mid(equals + 1).trimmed()));
    }
    return true;
}

bool write(QIODevice &device, const QSettings::SettingsMap &map)
{
    QByteArray out;
    // Keys without a group first, then each group under its header.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (groupOf(it.key()).isEmpty())
            out += it.key().toUtf8() + '=' + quotedIfNeeded(it.value().toString()).toUtf8() + '\n';
    }
    QString group;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString keyGroup = groupOf(it.key());
        if (keyGroup.isEmpty())
            continue;
        if (keyGroup != group) {
            out += (out.isEmpty() ? "[" : "\n[") + keyGroup.toUtf8() + "]\n";
            group = keyGroup;
        }
        out += it.key().mid(keyGroup.size() + 1).toUtf8() + '=' + quotedIfNeeded(it.value().toString()).toUtf8()
               + '\n';
    }
    return device.write(out) == out.size();
}

} // namespace SettingsFile
