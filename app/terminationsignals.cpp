#include "app/terminationsignals.h"

#include <QApplication>
#include <QTimer>

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
    , m_endLateLoop(new QTimer(this))
{
    m_endLateLoop->setInterval(0);
    connect(m_endLateLoop, &QTimer::timeout, this, [] { QCoreApplication::exit(0); });
    m_active = install();
}

TerminationSignals::~TerminationSignals()
{
    if (m_active)
        uninstall();
}

void TerminationSignals::end(int signalNumber)
{
    emit received(signalNumber);
    if (m_ending)
        return;
    m_ending = true;
    // As the user closing them: a box is answered by its close, and the main window closes.
    QApplication::closeAllWindows();
    // Every event loop that runs ends, a box's too. QCoreApplication::exec() forgets that when it
    // starts, so a main loop that had not started yet is ended once it runs.
    QCoreApplication::exit(0);
    m_endLateLoop->start();
}
