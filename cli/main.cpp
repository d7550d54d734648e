#include "clirun.h"

#include "coredumps.h"
#include "filesystem.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    CoreDumps::disable();
    FileSystem::reportFileSizeLimitAsError();
    QCoreApplication app(argc, argv);
    return runCommandLine(QCoreApplication::arguments().mid(1), stdout, stderr);
}
