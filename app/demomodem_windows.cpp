// Windows side of DemoModem: the simulated modem plays its line on a pseudo-terminal, which
// Windows has not got, so the demo says so instead of starting.
#include "demomodem.h"

DemoModem::~DemoModem() = default;

bool DemoModem::start(QString *error)
{
    *error = QStringLiteral("the demo's simulated modem (genpro-sim) plays its line on a Linux pseudo-terminal, "
                            "which Windows has not got. Start the demo on Linux, or connect a modem to a COM port.");
    return false;
}
