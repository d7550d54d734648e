// What Interruption does the same on every platform; catching the requests is the platform's
// (interruption_posix.cpp, interruption_windows.cpp).
#include "cli/interruption.h"

namespace {

// As a shell reports a program ended by SIGPIPE (128 + 13), on every platform.
constexpr int kOutputClosed = 141;

} // namespace

Interruption::Interruption(QObject *parent)
    : QObject(parent)
{
    m_active = install();
}

Interruption::~Interruption()
{
    if (m_active)
        uninstall();
}

void Interruption::requestFromOutputClosed() { take(kOutputClosed); }

void Interruption::take(int exitStatus)
{
    if (m_exitStatus == 0)
        m_exitStatus = exitStatus;
    emit requested();
}
