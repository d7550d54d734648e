#include "configfile.h"

#include "cp1252.h"
#include "filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace ConfigFile {
namespace {

constexpr char kCtrlZ = 26;
constexpr int kFirstValueLine = 1; // 0-based: line 2 of the file
constexpr int kValueLines = 9;     // lines 2 to 10

QString describe(const QString &path, const QString &reason) { return QStringLiteral("\"%1\": %2").arg(path, reason); }

bool fail(QString *error, const QString &path, const QString &reason)
{
    if (error)
        *error = describe(path, reason);
    return false;
}

// Writes all of `bytes` and puts them on the disk; the reason of a failure otherwise.
QString writeDurably(QFile &file, const QByteArray &bytes)
{
    // The system's reason is taken at once: Qt's text for a failed flush says nothing.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush())
        return errno != 0 ? qt_error_string(errno) : file.errorString();
    if (!FileSystem::syncToDisk(file))
        return qt_error_string(errno);
    file.close();
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

// Removes a temporary file whatever is left in its buffer (QFile::remove() would keep a file whose
// last flush fails).
void discard(QFile &file)
{
    file.close();
    QFile::remove(file.fileName());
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

std::optional<ConfigurationSet> read(QIODevice &device, QString *error)
{
    std::array<QByteArray, kValueLines> values;
    int line = 0;
    bool afterCr = false;
    bool ended = false;
    char buffer[16 * 1024];
    while (!ended) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n < 0) {
            if (error)
                *error = device.errorString();
            return std::nullopt;
        }
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == kCtrlZ) {
                ended = true;
                break;
            }
            if (c == '\n' && afterCr) { // the LF of a CR LF
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n') {
                ++line;
                continue;
            }
            const int index = line - kFirstValueLine;
            if (index >= kValueLines) {
                ended = true; // line 11 and beyond are not read
                break;
            }
            if (index < 0)
                continue;
            if (values[index].size() >= MaxValueLength) {
                if (error)
                    *error = QStringLiteral("line %1 is longer than %2 bytes").arg(line + 1).arg(MaxValueLength);
                return std::nullopt;
            }
            values[index].append(c);
        }
    }

    ConfigurationSet set;
    int index = 0;
    for (QString &number : set.phoneNumbers)
        number = Cp1252::decode(values[index++]);
    for (QString &text : set.smsTexts)
        text = Cp1252::decode(values[index++]);
    set.identity = Cp1252::decode(values[index]);
    return set;
}

QString temporaryPath(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".pendrak-tmp"));
}

bool save(const QString &path, const ConfigurationSet &set, QString *error)
{
    // A link is followed, so that the file it points to is what changes.
    QFileInfo info(path);
    const bool exists = info.exists();
    const QString target = exists ? info.canonicalFilePath() : path;
    if (exists && !info.isFile())
        return fail(error, path, QStringLiteral("not a regular file; nothing was written"));
    const QByteArray bytes = serialize(set);

    const QString temporary = temporaryPath(target);
    QFile::remove(temporary); // left by a save that was cut off
    QFile file(temporary);
    const QFileDevice::Permissions mode = exists ? info.permissions()
                                                 : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                       | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, mode)) {
        if (const QString reason = writeDurably(file, bytes); !reason.isEmpty()) {
            discard(file);
            return fail(error, path, reason);
        }
        std::error_code renamed;
        std::filesystem::rename(QFile::encodeName(temporary).toStdString(), QFile::encodeName(target).toStdString(),
                                renamed);
        if (renamed) {
            discard(file);
            return fail(error, path, QString::fromLocal8Bit(renamed.message()));
        }
        return true;
    }

    // The folder takes no new file (read-only, or the name is taken): write the file in place.
    const QString folderReason = file.errorString();
    if (!exists)
        return fail(error, path, folderReason);
    QFile inPlace(target);
    if (!inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, path, inPlace.errorString());
    if (const QString reason = writeDurably(inPlace, bytes); !reason.isEmpty())
        return fail(error, path, reason);
    return true;
}

std::optional<ConfigurationSet> load(const QString &path, QString *error)
{
    QFile file;
    QString reason;
    if (!FileSystem::openRegularFile(file, path, MaxFileSize, &reason)) {
        fail(error, path, reason);
        return std::nullopt;
    }
    std::optional<ConfigurationSet> set = read(file, &reason);
    if (!set)
        fail(error, path, reason);
    return set;
}

} // namespace ConfigFile
