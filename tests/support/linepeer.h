#pragma once

#include "serial/serialport.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The modem's side of a fresh serial line, for the suite of the serial module's calls: the program
// opens portName(); the peer sends what the modem sends, takes what arrived, and reads the line's
// settings as the program left them. On Linux a pseudo-terminal of the suite's own
// (linepeer_posix.cpp); under Wine COM5, whose Linux side tests/tools/winepty.py plays, asked
// over COM6 (linepeer_windows.cpp). One peer at a time.
class LinePeer
{
public:
    LinePeer();
    ~LinePeer();
    LinePeer(const LinePeer &) = delete;
    LinePeer &operator=(const LinePeer &) = delete;

    bool isOpen() const;
    std::string portName() const;
    // The same port as a user may also write it (Windows takes COMn in any case).
    std::string portNameAsAlsoWritten() const;
    // Another port that could be opened beside this line.
    std::string otherPortName();

    // The bytes go out to the program at once, or after `delayMs` while the suite waits.
    void send(const QByteArray &bytes);
    void sendLater(int delayMs, const QByteArray &bytes);
    // What arrived from the program: `count` bytes, or fewer once five seconds passed.
    QByteArray take(qsizetype count);
    // The line's settings as its terminal has them: "RATE BITS PARITY STOPBITS" ("9600 8 N 1").
    QByteArray lineSettings() const;

    // The cable is pulled.
    void hangUp();
    // After a hang-up: whether a new line takes the old one's name, and then the program can open
    // it again.
    bool newLineAfterHangUp() const;

    // How long past its bound a wait of the program may end on a loaded machine.
    static int lateness();
    // Whether the line takes one and a half stop bits; none where the device decides.
    static std::optional<bool> takesOneAndAHalfStopBits();
    // Whether the line takes each parity, as a serial device does.
    static bool takesParity();
    // Whether the system's own list of ports (PENDRAK_SCAN_PORTS=1) holds this line. Where the
    // system's ports are real devices, the suite never lists them.
    static bool systemListHoldsTheLine();

    // Names the program cannot open as a port, each with what is said about it.
    struct NoPort {
        const char *what;
        std::string name;
        SerialPort::PortProblem::Kind problem;
    };
    static std::vector<NoPort> namesOfNoPort();

private:
    struct Line;
    std::unique_ptr<Line> m_line;
};
