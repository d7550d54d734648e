/*
 * Turns the user's INI file into checked settings, with one table, kKeys, driving every step:
 * reading, checking, writing the first file and naming a key in a message. load() has the file
 * read or created from initialFile(), parses it with SettingsFile::read and passes the values to
 * fromValues(), which tests each against its row's rule. Whatever fails lands in `problems`, and a
 * command value that fails is also withheld in `commands`. A new setting needs a field and a row
 * here.
 */
#include "config/toolsettings.h"

#include "config/filesystem.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using I18n::ProgramText;

using Modem::Setting;

enum class Rule { Digits4, PlainText };

// `field` returns a mutable reference, so one row serves to read a setting, to overwrite it and to
// fetch its shipped value from a default-constructed ToolSettings.
struct Key {
    const char16_t *name;
    Rule rule;
    QString &(*field)(ToolSettings &);
    std::optional<Setting> setting; // for a value that commands carry
};

const Key kKeys[] = {
    {u"commands/smsAccessCode", Rule::Digits4, [](ToolSettings &s) -> QString & { return s.commands.smsAccessCode; },
     Setting::SmsAccessCode},
    {u"commands/smtpHost", Rule::PlainText, [](ToolSettings &s) -> QString & { return s.commands.smtpHost; },
     Setting::SmtpHost},
    {u"commands/email", Rule::PlainText, [](ToolSettings &s) -> QString & { return s.commands.email; }, Setting::Email},
    {u"commands/smtpPassword", Rule::PlainText, [](ToolSettings &s) -> QString & { return s.commands.smtpPassword; },
     Setting::SmtpPassword},
    {u"info/makerName", Rule::PlainText, [](ToolSettings &s) -> QString & { return s.makerName; }, std::nullopt},
    {u"info/webAddress", Rule::PlainText, [](ToolSettings &s) -> QString & { return s.webAddress; }, std::nullopt},
    {u"info/authorLine", Rule::PlainText, [](ToolSettings &s) -> QString & { return s.authorLine; }, std::nullopt},
};

// Compares with the ASCII range because QChar::isDigit() also accepts the decimal digits of other
// scripts.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isControlOrQuote(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'"'; }

// What is wrong with `value` under `rule`, or nothing.
I18n::Phrase broken(Rule rule, const QString &value)
{
    // An empty value passes PlainText, having no character to object to, but fails Digits4 on its
    // size. "12a4" has the right size and fails on the "a".
    switch (rule) {
    case Rule::Digits4:
        if (value.size() == 4 && std::all_of(value.begin(), value.end(), isAsciiDigit))
            return {};
        return ProgramText::MustBeFourDigits;
    case Rule::PlainText:
        if (std::none_of(value.begin(), value.end(), isControlOrQuote))
            return {};
        return ProgramText::NoControlCharactersOrQuotes;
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
    result.path = path;
    // Walks the table, not the file, so a key in the file that no row names is ignored without a
    // message.
    for (const Key &key : kKeys) {
        const QString name = QString::fromUtf16(key.name);
        const auto found = stored.constFind(name);
        if (found == stored.cend())
            continue;
        const QString &value = *found;
        if (I18n::Phrase rule = broken(key.rule, value); rule.isEmpty()) {
            key.field(result) = value;
        } else if (key.setting) {
            // The field still holds its shipped value here, so the withheld mark is what tells it
            // from a value the user chose. An access code of "12345" ends up this way: five
            // characters, MustBeFourDigits.
            result.commands.withhold(*key.setting);
            result.problems.push_back({ProgramText::BrokenCommandSetting, {name, path, std::move(rule)}});
        } else {
            result.problems.push_back({ProgramText::BrokenSetting, {name, path, std::move(rule)}});
        }
    }
    return result;
}

bool ToolSettings::valid() const
{
    // Copied because `field` takes a non-const ToolSettings; nothing is changed in the copy.
    ToolSettings copy = *this;
    return std::all_of(std::begin(kKeys), std::end(kKeys),
                       [&copy](const Key &key) { return broken(key.rule, key.field(copy)).isEmpty(); });
}

I18n::Phrase ToolSettings::notSent(Setting setting, const QString &shown) const
{
    // A row without a setting holds nullopt, which equals no Setting, so the info texts can't
    // match. `setting` must be one that a row carries.
    const Key *key
        = std::find_if(std::begin(kKeys), std::end(kKeys), [setting](const Key &k) { return k.setting == setting; });
    return {ProgramText::SettingNotSent, {shown, QString::fromUtf16(key->name), path}};
}

QByteArray ToolSettings::initialFile()
{
    SettingsFile::Values shipped;
    ToolSettings defaults;
    for (const Key &key : kKeys)
        shipped.insert(QString::fromUtf16(key.name), key.field(defaults));
    return QByteArrayLiteral("; Pendrak's settings: edit a value after its '='. Lines starting with ; or # are notes.\n"
                             "; smsAccessCode has four digits; no value holds a double quote.\n")
           + SettingsFile::write(shipped);
}

ToolSettings ToolSettings::load(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = path.isEmpty() ? QString() : info.path();
    if (!folder.isEmpty())
        FileSystem::removeStaleTemporaries(folder, info.fileName());
    const FileSystem::PrivateFile file
        = FileSystem::readPrivateFile(folder, info.fileName(), initialFile(), kMaxFileSize);
    ToolSettings result;
    I18n::Phrases said = file.warnings;
    if (file.content) {
        const SettingsFile::Values values = SettingsFile::read(*file.content);
        // One known key is enough, even with a broken value: fromValues() then judges each key by
        // itself, and missing ones keep their shipped values. A file with only unknown keys counts
        // as holding none.
        const bool holdsAny = std::any_of(std::begin(kKeys), std::end(kKeys), [&values](const Key &key) {
            return values.contains(QString::fromUtf16(key.name));
        });
        if (holdsAny) {
            result = fromValues(values, path);
        } else { // emptied, or cut short by a start that was killed before this version made it whole
            result.commands.withholdAll();
            said.push_back({ProgramText::SettingsWithheld, {I18n::Phrase(ProgramText::NoSettingInFile, {path})}});
        }
    } else if (file.unusable) {
        result.commands.withholdAll();
        said.push_back({ProgramText::SettingsWithheld, {file.failure}});
    } else {
        said.push_back({ProgramText::ShippedValuesUsed, {file.failure}});
    }
    // Needed for the branches that bypass fromValues(), since notSent() names this path.
    result.path = path;
    // What concerns the file as a whole goes ahead of the findings on single keys that
    // fromValues() left in `problems`.
    result.problems.insert(result.problems.begin(), said.begin(), said.end());
    return result;
}
