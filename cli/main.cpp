/*
 * Settles core dumps and the file size limit before Qt starts, then exits with runCommandLine's
 * result.
 */
#include "cli/clirun.h"

#include "config/coredumps.h"
#include "config/filesystem.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    CoreDumps::disable();
    FileSystem::reportFileSizeLimitAsError();
    QCoreApplication app(argc, argv);
    return runCommandLine(QCoreApplication::arguments().mid(1), stdout, stderr);
}
