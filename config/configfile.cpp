#include "configfile.h"

#include "cp1252.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace ConfigFile {
namespace {

constexpr char kCtrlZ = 26;
constexpr int kFirstValueLine = 1; // 0-based: line 2 of the file
constexpr int kValueLines = 9;     // lines 2 to 10

QString describe(const QFileDevice &file, const QString &path)
{
    return QStringLiteral("\"%1\": %2").arg(path, file.errorString());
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

std::optional<ConfigurationSet> read(QIODevice &device)
{
    std::array<QByteArray, kValueLines> values;
    int line = 0;
    bool afterCr = false;
    bool ended = false;
    char buffer[64 * 1024];
    while (!ended) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == kCtrlZ) {
                ended = true;
                break;
            }
            if (c == '\r') {
                ++line;
                afterCr = true;
                continue;
            }
            if (c == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            afterCr = false;
            const int index = line - kFirstValueLine;
            if (index >= kValueLines) {
                ended = true; // line 11 and beyond are not read
                break;
            }
            if (index >= 0)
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

bool save(const QString &path, const ConfigurationSet &set, QString *error)
{
    QSaveFile file(path);
    const QByteArray bytes = serialize(set);
    QString reason;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
    } else if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Flushed here because QSaveFile::commit() does not see a failure of its own final flush
        // (a full disk) and would put the truncated file in place. Its error text for a failed flush
        // is empty; the system's is not.
        const int failure = errno;
        reason = qt_error_string(failure);
        file.cancelWriting();
        file.commit();
    } else if (!file.commit()) {
        reason = file.errorString();
    }
    if (reason.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("\"%1\": %2").arg(path, reason);
    return false;
}

std::optional<ConfigurationSet> load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = describe(file, path);
        return std::nullopt;
    }
    std::optional<ConfigurationSet> set = read(file);
    if (!set && error)
        *error = describe(file, path);
    return set;
}

} // namespace ConfigFile
