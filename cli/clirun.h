#pragma once

#include <QStringList>

#include <cstdio>

// pendrak-cli: runs the command line `arguments` (without the program's name), printing to `out`
// and `err`, and returns the exit status: 0 every command accepted, 1 a command refused or not
// answered, 2 a wrong call or a port or file that cannot be used, 128 + the signal's number when
// interrupted. Needs a QCoreApplication; runs its own event loop while the modem talks.
int runCommandLine(const QStringList &arguments, std::FILE *out, std::FILE *err);
