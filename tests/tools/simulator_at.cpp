// Sends "AT" and a CR through the serial module on the port named (COM5 under Wine, where the
// simulated modem runs on Linux) and prints what comes back within five seconds, control
// characters escaped. Succeeds when the answer ends in the modem's OK.
//   simulator_at PORT
#include "serial/serialport.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

std::string escaped(const std::string &bytes)
{
    std::string text;
    for (const unsigned char c : bytes) {
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        } else
            text += char(c);
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string port = argc > 1 ? argv[1] : "COM5";
    if (SerialPort::openPort(port).empty()) {
        const SerialPort::PortProblem problem = SerialPort::lastOpenProblem();
        std::fprintf(stderr, "simulator_at: %s cannot be opened (problem %d) %s\n", port.c_str(), int(problem.kind),
                     problem.detail.c_str());
        return 1;
    }
    if (!SerialPort::setBaudRate(9600) || !SerialPort::setParity(0) || !SerialPort::setByteSize(8)
        || !SerialPort::setStopBits(0)) {
        std::fprintf(stderr, "simulator_at: the line settings were refused\n");
        return 1;
    }
    for (const char c : std::string("AT\r")) {
        if (!SerialPort::writeByte(std::uint8_t(c))) {
            std::fprintf(stderr, "simulator_at: the write failed\n");
            return 1;
        }
    }
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const std::string ok = "\r\nOK\r\n";
    while (std::chrono::steady_clock::now() < deadline
           && !(answer.size() >= ok.size() && answer.compare(answer.size() - ok.size(), ok.size(), ok) == 0)) {
        const SerialPort::PollResult poll = SerialPort::pollReceive(200);
        if (poll.lost) {
            std::fprintf(stderr, "simulator_at: the line was lost\n");
            return 1;
        }
        for (std::int32_t i = 0; i < poll.waiting; ++i) {
            std::uint8_t byte = 0;
            if (SerialPort::readByte(byte))
                answer += char(byte);
        }
    }
    SerialPort::closePort();
    std::printf("answer: %s\n", escaped(answer).c_str());
    return answer.size() >= ok.size() && answer.compare(answer.size() - ok.size(), ok.size(), ok) == 0 ? 0 : 1;
}
