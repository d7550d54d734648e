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
        if (it.key().indexOf(u'/') <= 0) // no group, or an empty one
            out += it.key().toUtf8() + '=' + quotedIfNeeded(it.value().toString()).toUtf8() + '\n';
    }
    QString group;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        if (slash <= 0)
            continue;
        if (const QString keyGroup = it.key().left(slash); keyGroup != group || out.isEmpty()) {
            out += (out.isEmpty() ? "[" : "\n[") + keyGroup.toUtf8() + "]\n";
            group = keyGroup;
        }
        out += it.key().mid(slash + 1).toUtf8() + '=' + quotedIfNeeded(it.value().toString()).toUtf8() + '\n';
    }
    return device.write(out) == out.size();
}

} // namespace SettingsFile
