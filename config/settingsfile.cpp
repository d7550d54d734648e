#include "config/settingsfile.h"

#include <algorithm>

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

// A value that would not read back as it is goes in quotes: one with surrounding blanks, one that
// starts with a quote, and one ending in "]", whose line could read as a group header.
QString quotedIfNeeded(QString value)
{
    if (value == value.trimmed() && !value.startsWith(u'"') && !value.endsWith(u']'))
        return value;
    return u'"' + value.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

// Whether "name=..." under a group header reads back as that name.
bool readsBack(const QString &name)
{
    return !name.isEmpty() && name == name.trimmed() && !name.contains(u'=') && !name.startsWith(u';')
           && !name.startsWith(u'#');
}

// Where a key is split into the group it is written under and its name: at one of its slashes,
// the last that reads back, or -1 for a key written before any group header.
qsizetype groupEnd(const QString &key)
{
    for (qsizetype slash = key.lastIndexOf(u'/'); slash > 0; slash = key.lastIndexOf(u'/', slash - 1)) {
        const QString group = key.left(slash);
        if (group == group.trimmed() && readsBack(key.mid(slash + 1)))
            return slash;
    }
    return -1;
}

} // namespace

Values read(const QByteArray &bytes)
{
    Values map;
    QString group;
    for (const QByteArray &raw : bytes.split('\n')) {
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
    return map;
}

QByteArray write(const Values &map)
{
    QByteArray out;
    // Keys without a group first, then each group under its header.
    struct Line {
        QString group, name, value;
    };
    QList<Line> ungrouped, grouped;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString value = quotedIfNeeded(it.value());
        const qsizetype slash = groupEnd(it.key());
        if (slash < 0)
            ungrouped.append({{}, it.key(), value});
        else
            grouped.append({it.key().left(slash), it.key().mid(slash + 1), value});
    }
    std::stable_sort(grouped.begin(), grouped.end(), [](const Line &a, const Line &b) { return a.group < b.group; });
    for (const Line &line : ungrouped)
        out += line.name.toUtf8() + '=' + line.value.toUtf8() + '\n';
    QString group;
    for (const Line &line : grouped) {
        if (line.group != group) {
            out += (out.isEmpty() ? "[" : "\n[") + line.group.toUtf8() + "]\n";
            group = line.group;
        }
        out += line.name.toUtf8() + '=' + line.value.toUtf8() + '\n';
    }
    return out;
}

} // namespace SettingsFile
