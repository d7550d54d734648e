#include "demomodem.h"

#include <QCoreApplication>
#include <QFileInfo>

DemoModem::~DemoModem()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(2000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

bool DemoModem::start(QString *error)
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
        *error = QStringLiteral("genpro-sim was not found beside %1").arg(here);
        return false;
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, {QStringLiteral("--follow-stdin")});
    if (!m_process.waitForStarted(5000)) {
        *error = QStringLiteral("genpro-sim did not start: %1").arg(m_process.errorString());
        return false;
    }
    if (!m_process.waitForReadyRead(5000)) {
        *error = m_process.state() == QProcess::NotRunning ? QStringLiteral("genpro-sim ended (its message is above)")
                                                           : QStringLiteral("genpro-sim named no port in time");
        return false;
    }
    m_port = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    if (m_port.isEmpty()) {
        *error = QStringLiteral("genpro-sim named no port");
        return false;
    }
    return true;
}
