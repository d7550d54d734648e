#pragma once

#include <QByteArray>
#include <QtGlobal>

// Tests never touch the machine's own serial ports, however they are started: only the
// pseudo-terminals they name in PENDRAK_EXTRA_PORTS are listed.
inline const bool kSystemPortsLeftOut = qputenv("PENDRAK_SCAN_PORTS", QByteArrayLiteral("0"));
