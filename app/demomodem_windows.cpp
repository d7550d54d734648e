// Windows side of DemoModem: the simulated modem plays its line on a pseudo-terminal, which
// Windows has not got, so the demo says so instead of starting.
#include "app/demomodem.h"

DemoModem::~DemoModem() = default;

bool DemoModem::possible() { return false; }

bool DemoModem::start(I18n::Phrase *error)
{
    *error = I18n::ProgramText::DemoNeedsPseudoTerminal;
    return false;
}
