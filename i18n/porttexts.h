#pragma once

#include "i18n/phrase.h"

#include "serial/serialport.h"

#include <string>
#include <vector>

// What the serial module reports about ports, as phrases for the user.
namespace I18n {

// Why `port` cannot be opened: "port: reason", or only the reason where no port was named.
Phrase portProblemPhrase(const std::string &port, const SerialPort::PortProblem &problem);

// What a port is, one fact a line.
Phrases portFactPhrases(const std::vector<SerialPort::PortFact> &facts);

// Text from the system (a path, a program's name, an error text), in its own encoding.
QString systemText(const std::string &text);

} // namespace I18n
