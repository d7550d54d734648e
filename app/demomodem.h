#pragma once

#include "i18n/phrase.h"

#include <QProcess>
#include <QString>

// The simulated modem of the demo (pendrak --demo, or the offer of the no-port box): genpro-sim
// beside the program (installed) or in the build tree, ended with its owner.
class DemoModem
{
public:
    DemoModem() = default;
    ~DemoModem();
    DemoModem(const DemoModem &) = delete;
    DemoModem &operator=(const DemoModem &) = delete;

    // Whether this platform can play a modem at all: the simulator needs a pseudo-terminal.
    static bool possible();

    // Starts the simulator and puts its port first among the extra ports, so that the port list
    // shows it; false with `error` set if it could not be found or started.
    bool start(I18n::Phrase *error);
    // The pseudo-terminal the simulator plays the modem on.
    QString port() const { return m_port; }

private:
    QProcess m_process;
    QString m_port;
};
