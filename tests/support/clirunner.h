#pragma once

#include "cli/clirun.h"

#include <QString>
#include <QStringList>

#include <cstdio>

// A run of pendrak-cli in this process: its status and what it printed.
struct CliRun {
    int status = -1;
    QByteArray outBytes;
    QByteArray errBytes;
    QString out;
    QString err;
};

// Everything written to `file`, which is closed.
inline QByteArray contentOf(std::FILE *file)
{
    std::rewind(file);
    QByteArray bytes;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file))
        bytes.append(buffer, qsizetype(n));
    std::fclose(file);
    return bytes;
}

inline CliRun runCli(const QStringList &arguments)
{
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    CliRun result;
    result.status = runCommandLine(arguments, out, err);
    result.outBytes = contentOf(out);
    result.errBytes = contentOf(err);
    result.out = QString::fromLocal8Bit(result.outBytes);
    result.err = QString::fromLocal8Bit(result.errBytes);
    return result;
}
