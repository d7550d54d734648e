/*
 * Runs the simulator as a child process and learns from the first line of its output which port it
 * plays on. start() finds the program, launches it, waits for that line and puts the port at the
 * head of PENDRAK_EXTRA_PORTS; the destructor ends the process. port() stays empty until start()
 * has read the line.
 */
#include "app/demomodem.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

DemoModem::~DemoModem()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(2000))
        m_process.kill();
    // Collects a process that had to be killed, so that QProcess is not destroyed while it still
    // runs.
    m_process.waitForFinished(2000);
}

using I18n::ProgramText;

bool DemoModem::possible() { return true; }

bool DemoModem::start(I18n::Phrase *error)
{
    const QString here = QCoreApplication::applicationDirPath();
    QString program;
    for (const QString &candidate :
         {here + QStringLiteral("/genpro-sim"), here + QStringLiteral("/../tools/genpro-sim")}) {
        if (QFileInfo(candidate).isExecutable()) {
            program = QFileInfo(candidate).canonicalFilePath();
            break;
        }
    }
    if (program.isEmpty()) {
        *error = I18n::Phrase(ProgramText::SimulatorNotFound, {here});
        return false;
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, {QStringLiteral("--follow-stdin")});
    if (!m_process.waitForStarted(5000)) {
        *error = I18n::Phrase(ProgramText::SimulatorDidNotStart, {m_process.errorString()});
        return false;
    }
    if (!m_process.waitForReadyRead(5000)) {
        *error = m_process.state() == QProcess::NotRunning ? ProgramText::SimulatorEnded
                                                           : ProgramText::SimulatorNamedNoPortInTime;
        return false;
    }
    m_port = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    if (m_port.isEmpty()) {
        *error = ProgramText::SimulatorNamedNoPort;
        return false;
    }
    const QByteArray extra = qgetenv("PENDRAK_EXTRA_PORTS");
    // The port goes first: /dev/b before an earlier value /dev/a gives /dev/b:/dev/a. With no
    // earlier value the colon is left out too.
    qputenv("PENDRAK_EXTRA_PORTS", QFile::encodeName(m_port) + (extra.isEmpty() ? "" : ":" + extra));
    return true;
}
