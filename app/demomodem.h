#pragma once

#include "phrase.h"

#include <QProcess>
#include <QString>

// The simulated modem of the demo (pendrak --demo): genpro-sim beside the program (installed) or
// in the build tree, started with the program and ended with it.
class DemoModem
{
public:
    DemoModem() = default;
    ~DemoModem();
    DemoModem(const DemoModem &) = delete;
    DemoModem &operator=(const DemoModem &) = delete;

    // Starts the simulator; false with `error` set if it could not be found or started.
    bool start(I18n::Phrase *error);
    // The pseudo-terminal the simulator plays the modem on.
    QString port() const { return m_port; }

private:
    QProcess m_process;
    QString m_port;
};
