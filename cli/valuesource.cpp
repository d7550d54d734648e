#include "cli/valuesource.h"

#include "cli/standardinput.h"
#include "config/filesystem.h"
#include "i18n/programtexts.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <limits>

namespace ValueSource {
namespace {

using I18n::ProgramText;
using I18n::Phrase;

bool isStandardInput(const QString &from) { return from == u"-"; }

// The bytes before the first line feed that `next` gives (a byte, or -1 at the end), if they end
// within MaxBytes and a CR.
std::optional<QByteArray> firstLine(const std::function<int()> &next)
{
    QByteArray line;
    while (line.size() <= MaxBytes + 1) {
        const int byte = next();
        if (byte < 0 || byte == '\n')
            return line;
        line += char(byte);
    }
    return std::nullopt;
}

} // namespace

Phrase nameOf(const QString &from)
{
    return isStandardInput(from) ? Phrase(ProgramText::CliStandardInput) : Phrase(from);
}

std::optional<QString> read(const QString &from, Phrase *error)
{
    const Phrase name = nameOf(from);
    const auto refuse = [&](const Phrase &why) -> std::optional<QString> {
        *error = why;
        return std::nullopt;
    };
    const auto unreadable = [&](const Phrase &why) {
        return refuse({ProgramText::CannotRead, {Phrase(ProgramText::FileAndReason, {name, why})}});
    };

    std::optional<QByteArray> line;
    if (isStandardInput(from)) {
        if (standardInputIsTerminal())
            return refuse(ProgramText::CliValueFromTerminal);
        // Up to the line end: a writer that keeps the pipe open does not keep the run waiting.
        readStandardInputAsBytes();
        errno = 0;
        line = firstLine([] { return std::getc(stdin); });
        if (std::ferror(stdin))
            return unreadable(qt_error_string(errno));
    } else {
        // Only a regular file: a named pipe or a device is not waited on.
        QFile file;
        Phrase why;
        if (!FileSystem::openRegularFile(file, from, std::numeric_limits<qint64>::max(), &why))
            return unreadable(why);
        line = firstLine([&file] {
            char byte = 0;
            return file.getChar(&byte) ? int(std::uint8_t(byte)) : -1;
        });
        if (file.error() != QFileDevice::NoError)
            return unreadable(file.errorString());
    }
    if (line && line->endsWith('\r')) // a line ended as on Windows
        line->chop(1);
    if (!line || line->size() > MaxBytes)
        return refuse({ProgramText::CliValueTooLong, {name, QString::number(MaxBytes)}});
    if (line->isEmpty())
        return refuse({ProgramText::CliValueEmpty, {name}});
    return QString::fromUtf8(*line);
}

} // namespace ValueSource
