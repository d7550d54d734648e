/*
 * Turns a ConfigurationSet into the bytes of a .gsm file and back. Saving builds the whole content
 * in memory before the file is touched. Loading takes the file's bytes once and parses them
 * through a buffer. The parser gathers raw bytes line by line and decodes them only afterwards,
 * matching lines to fields by position alone, so writer and parser must keep the same field order.
 */
#include "config/configfile.h"

#include "config/filesystem.h"
#include "i18n/cp1252.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>

namespace ConfigFile {
namespace {

constexpr char kCtrlZ = 26;
constexpr int kFirstValueLine = 1; // 0-based: line 2 of the file
constexpr int kValueLines = 9;     // lines 2 to 10

// Names the file beside the reason and returns false, so that a caller can return the call itself.
bool fail(I18n::Phrase *error, const QString &path, const I18n::Phrase &reason)
{
    if (error)
        *error = I18n::Phrase(I18n::ProgramText::FileAndReason, {path, reason});
    return false;
}

} // namespace

QByteArray serialize(const ConfigurationSet &set)
{
    QStringList lines;
    lines << QStringLiteral("---GSM-Modem Configurator---");
    for (const QString &number : set.phoneNumbers)
        lines << number;
    for (const QString &text : set.smsTexts)
        lines << text;
    lines << set.identity << QStringLiteral("---End---");

    QByteArray bytes;
    for (const QString &line : lines)
        bytes += Cp1252::encode(line) + "\r\n";
    return bytes;
}

std::optional<ConfigurationSet> read(QIODevice &device, I18n::Phrase *error)
{
    QByteArray bytes;
    char buffer[16 * 1024];
    for (;;) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n < 0) {
            if (error)
                *error = device.errorString();
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    // Cut before the search for CRs below, so that a CR after Ctrl-Z has no say in how the lines
    // end.
    if (const qsizetype end = bytes.indexOf(kCtrlZ); end >= 0)
        bytes.truncate(end);

    // A file with CRs (a Windows file) ends its lines there: a lone LF is part of a value. One
    // without any (written on Linux) ends them at LF.
    const bool crEndsLines = bytes.contains('\r');
    std::array<QByteArray, kValueLines> values;
    int line = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (crEndsLines ? c == '\r' : c == '\n') {
            if (crEndsLines && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            // At the tenth line end line becomes 10 and 10 - 1 = 9 stops the loop, which keeps the
            // index into values at 8 or less.
            if (++line - kFirstValueLine >= kValueLines)
                break; // line 11 and beyond are not read
            continue;
        }
        if (line >= kFirstValueLine)
            values[line - kFirstValueLine].append(c);
    }

    ConfigurationSet set;
    // Five numbers take values 0 to 4, three texts 5 to 7, and the identity is left with 8.
    int index = 0;
    for (QString &number : set.phoneNumbers)
        number = Cp1252::decode(values[index++]);
    for (QString &text : set.smsTexts)
        text = Cp1252::decode(values[index++]);
    set.identity = Cp1252::decode(values[index]);
    return set;
}

bool save(const QString &path, const ConfigurationSet &set, I18n::Phrase *error)
{
    I18n::Phrase reason;
    if (FileSystem::replaceFile(path, serialize(set), &reason))
        return true;
    return fail(error, path, reason);
}

std::optional<ConfigurationSet> load(const QString &path, I18n::Phrase *error, QByteArray *sha256)
{
    QFile file;
    I18n::Phrase reason;
    if (!FileSystem::openRegularFile(file, path, MaxFileSize, &reason)) {
        fail(error, path, reason);
        return std::nullopt;
    }
    // The bytes hashed are the bytes read: the file may change between two reads.
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got and no failure, so a partial read shows only here.
    if (file.error() != QFileDevice::NoError) {
        fail(error, path, file.errorString());
        return std::nullopt;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::optional<ConfigurationSet> set = read(buffer, &reason);
    if (!set) {
        fail(error, path, reason);
        return std::nullopt;
    }
    // Set only once parsing has succeeded, and covers all the file's bytes, also those after
    // Ctrl-Z.
    if (sha256)
        *sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return set;
}

} // namespace ConfigFile
