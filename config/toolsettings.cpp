#include "toolsettings.h"

#include "settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QSettings::Format settingsFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), SettingsFile::read, SettingsFile::write);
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

ToolSettings ToolSettings::fromValues(const QSettings::SettingsMap &stored, const QString &path)
{
    ToolSettings result;
    for (const Key &key : kKeys) {
        const QString name = QString::fromUtf16(key.name);
        const auto found = stored.constFind(name);
        if (found == stored.cend())
            continue;
        const QString value = found->toString();
        if (const QString rule = broken(key.rule, value); !rule.isEmpty())
            result.problems << QStringLiteral("%1 in %2 %3; the shipped value is used.").arg(name, path, rule);
        else
            key.field(result) = value;
    }
    return result;
}

bool ToolSettings::valid() const
{
    ToolSettings copy = *this;
    return std::all_of(std::begin(kKeys), std::end(kKeys),
                       [&copy](const Key &key) { return broken(key.rule, key.field(copy)).isEmpty(); });
}

ToolSettings ToolSettings::load(const QString &path)
{
    const bool tightened = prepareOwnerOnlyFile(path);
    QSettings settings(path, settingsFormat());
    QSettings::SettingsMap stored;
    for (const QString &key : settings.allKeys())
        stored.insert(key, settings.value(key));
    ToolSettings result = fromValues(stored, path);
    result.tightened = tightened;

    // Missing keys are written with the shipped values, for a technician to find and edit.
    ToolSettings shipped;
    bool seeded = false;
    for (const Key &key : kKeys) {
        const QString name = QString::fromUtf16(key.name);
        if (!stored.contains(name)) {
            settings.setValue(name, key.field(shipped));
            seeded = true;
        }
    }
    if (seeded)
        settings.sync();
    return result;
}
