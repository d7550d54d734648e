#include "toolsettings.h"

#include "filesystem.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using I18n::AddedText;

enum class Rule { Digits4, Digits6, PlainText, Path };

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
    {u"files/lastFolder", Rule::Path, [](ToolSettings &s) -> QString & { return s.lastFolder; }},
};

constexpr const char16_t *kLastFolderKey = u"files/lastFolder";

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }
bool isControlOrQuote(QChar c) { return isControl(c) || c == u'"'; }

// What is wrong with `value` under `rule`, or nothing.
I18n::Phrase broken(Rule rule, const QString &value)
{
    switch (rule) {
    case Rule::Digits4:
    case Rule::Digits6: {
        const int digits = rule == Rule::Digits4 ? 4 : 6;
        if (value.size() == digits && std::all_of(value.begin(), value.end(), isAsciiDigit))
            return {};
        return rule == Rule::Digits4 ? AddedText::MustBeFourDigits : AddedText::MustBeSixDigits;
    }
    case Rule::Path:
        if (std::none_of(value.begin(), value.end(), isControl))
            return {};
        return AddedText::NoControlCharacters;
    case Rule::PlainText:
        if (std::none_of(value.begin(), value.end(), isControlOrQuote))
            return {};
        return AddedText::NoControlCharactersOrQuotes;
    }
    return {};
}

// A settings file is a dozen short lines; anything far larger is not one.
constexpr qint64 kMaxFileSize = 64 * 1024;

} // namespace

QString ToolSettings::defaultPath()
{
    const QString base = FileSystem::userSettingsFolder();
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/pendrak/pendrak.ini");
}

ToolSettings ToolSettings::fromValues(const SettingsFile::Values &stored, const QString &path)
{
    ToolSettings result;
    for (const Key &key : kKeys) {
        const QString name = QString::fromUtf16(key.name);
        const auto found = stored.constFind(name);
        if (found == stored.cend())
            continue;
        const QString &value = *found;
        if (I18n::Phrase rule = broken(key.rule, value); !rule.isEmpty())
            result.problems.push_back({AddedText::BrokenSetting, {name, path, std::move(rule)}});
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

QByteArray ToolSettings::initialFile()
{
    SettingsFile::Values shipped;
    ToolSettings defaults;
    for (const Key &key : kKeys) {
        if (key.rule != Rule::Path) // kept by the program, not set by hand
            shipped.insert(QString::fromUtf16(key.name), key.field(defaults));
    }
    return QByteArrayLiteral("; Pendrak's settings: edit a value after its '='. Lines starting with ; or # are notes.\n"
                             "; smsAccessCode has four digits, smtpPassword six; no value holds a double quote.\n")
           + SettingsFile::write(shipped);
}

ToolSettings ToolSettings::load(const QString &path)
{
    const QFileInfo info(path);
    const FileSystem::PrivateFile file = FileSystem::readPrivateFile(path.isEmpty() ? QString() : info.path(),
                                                                     info.fileName(), initialFile(), kMaxFileSize);
    ToolSettings result = file.content ? fromValues(SettingsFile::read(*file.content), path) : ToolSettings();
    result.problems.insert(result.problems.begin(), file.warnings.begin(), file.warnings.end());
    if (file.content)
        result.path = path;
    return result;
}

bool ToolSettings::storeLastFolder(const QString &path, const QString &folder, I18n::Phrase *error)
{
    const QFileInfo info(path);
    const FileSystem::PrivateFile file
        = FileSystem::readPrivateFile(info.path(), info.fileName(), initialFile(), kMaxFileSize);
    if (!file.content) {
        if (error && !file.warnings.empty())
            *error = file.warnings.front();
        return false;
    }
    const QString key = QString::fromUtf16(kLastFolderKey);
    if (SettingsFile::read(*file.content).value(key) == folder)
        return true;
    return FileSystem::writePrivateFile(info.path(), info.fileName(),
                                        SettingsFile::withValue(*file.content, key, folder), error);
}
