#include "toolsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

enum class Rule { Digits4, Digits6, PlainText };

struct Key {
    const char16_t *name;
    Rule rule;
    QString &(*field)(ToolSettings &);
};

const Key kKeys[] = {
    {u"commands/smsAccessCode", Rule::Digits4, [](ToolSettings &s) -> QString & { return s.commands.smsAccessCode; }},
    {u"commands/smtpHost", Rule::PlainText, [](ToolSettings &s) -> QString & { return s.commands.smtpHost; }},
    {u"commands/email", Rule::PlainText, [](ToolSettings &s) -> QString & { return s.commands.email; }},
    {u"commands/smtpPassword", Rule::Digits6, [](ToolSettings &s) -> QString & { return s.commands.smtpPassword; }},
    {u"info/makerName", Rule::PlainText, [](ToolSettings &s) -> QString & { return s.makerName; }},
    {u"info/webAddress", Rule::PlainText, [](ToolSettings &s) -> QString & { return s.webAddress; }},
    {u"info/authorLine", Rule::PlainText, [](ToolSettings &s) -> QString & { return s.authorLine; }},
};

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isControlOrQuote(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'"'; }

// What is wrong with `value` under `rule`, or nothing.
QString broken(Rule rule, const QString &value)
{
    switch (rule) {
    case Rule::Digits4:
    case Rule::Digits6: {
        const int digits = rule == Rule::Digits4 ? 4 : 6;
        if (value.size() == digits && std::all_of(value.begin(), value.end(), isAsciiDigit))
            return {};
        return rule == Rule::Digits4 ? QStringLiteral("must be four digits") : QStringLiteral("must be six digits");
    }
    case Rule::PlainText:
        if (std::none_of(value.begin(), value.end(), isControlOrQuote))
            return {};
        return QStringLiteral("may not contain control characters or double quotes");
    }
    return {};
}

// The INI dialect of the settings file: "key=value" under "[group]" lines, the value taken as the
// line holds it. Unlike QSettings' own INI format, a comma does not make a list. A value written
// by an earlier version in double quotes is read without them.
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

bool readIni(QIODevice &device, QSettings::SettingsMap &map)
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

bool writeIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    QString group;
    QByteArray out;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        const QString keyGroup = slash < 0 ? QString() : it.key().left(slash);
        if (keyGroup != group || out.isEmpty()) {
            if (!out.isEmpty())
                out += '\n';
            if (!keyGroup.isEmpty())
                out += '[' + keyGroup.toUtf8() + "]\n";
            group = keyGroup;
        }
        QString value = it.value().toString();
        if (value != value.trimmed() || value.startsWith(u'"'))
            value = u'"' + value.replace(u'\\', u"\\\\"_qs).replace(u'"', u"\\\""_qs) + u'"';
        out += it.key().mid(slash + 1).toUtf8() + '=' + value.toUtf8() + '\n';
    }
    return device.write(out) == out.size();
}

QSettings::Format settingsFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), readIni, writeIni);
    return format;
}

} // namespace

QString ToolSettings::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/pendrak/pendrak.ini");
}

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                             | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                             | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Makes sure the file exists owner-only before any content is written to it: the settings are
// then written over it and keep its mode. Returns true if an existing file had to be tightened.
bool prepareOwnerOnlyFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        const QString folder = info.absolutePath();
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, kOwnerOnly | QFileDevice::ExeOwner);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
        return false;
    }
    if (!(info.permissions() & kOthers))
        return false;
    return QFile::setPermissions(path, info.permissions() & ~kOthers);
}

} // namespace

ToolSettings ToolSettings::load(const QString &path)
{
    ToolSettings result;
    result.tightened = prepareOwnerOnlyFile(path);
    QSettings settings(path, settingsFormat());
    bool seeded = false;
    for (const Key &key : kKeys) {
        const QString name = QString::fromUtf16(key.name);
        QString &value = key.field(result);
        if (!settings.contains(name)) {
            settings.setValue(name, value);
            seeded = true;
            continue;
        }
        const QString stored = settings.value(name).toString();
        if (const QString rule = broken(key.rule, stored); !rule.isEmpty())
            result.problems << QStringLiteral("%1 in %2 %3; the shipped value is used.").arg(name, path, rule);
        else
            value = stored;
    }
    if (seeded)
        settings.sync();
    return result;
}
