#include "toolsettings.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

struct Key {
    const char16_t *name;
    QString &(*field)(ToolSettings &);
};

const Key kKeys[] = {
    {u"commands/smsAccessCode", [](ToolSettings &s) -> QString & { return s.commands.smsAccessCode; }},
    {u"commands/smtpHost", [](ToolSettings &s) -> QString & { return s.commands.smtpHost; }},
    {u"commands/email", [](ToolSettings &s) -> QString & { return s.commands.email; }},
    {u"commands/smtpPassword", [](ToolSettings &s) -> QString & { return s.commands.smtpPassword; }},
    {u"info/makerName", [](ToolSettings &s) -> QString & { return s.makerName; }},
    {u"info/webAddress", [](ToolSettings &s) -> QString & { return s.webAddress; }},
    {u"info/authorLine", [](ToolSettings &s) -> QString & { return s.authorLine; }},
};

// Takes the stored value of `key` into `value`, or stores `value` when the key is missing.
bool readOrSeed(QSettings &settings, const char16_t *key, QString &value)
{
    const QString name = QString::fromUtf16(key);
    if (settings.contains(name)) {
        value = settings.value(name).toString();
        return false;
    }
    settings.setValue(name, value);
    return true;
}

} // namespace

QString ToolSettings::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/pendrak/pendrak.ini");
}

ToolSettings ToolSettings::load(const QString &path)
{
    ToolSettings result;
    QSettings settings(path, QSettings::IniFormat);
    bool seeded = false;
    for (const Key &key : kKeys)
        seeded |= readOrSeed(settings, key.name, key.field(result));
    if (seeded) {
        settings.sync();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    return result;
}
