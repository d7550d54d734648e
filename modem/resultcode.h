#pragma once

#include <QByteArray>
#include <QString>

// What one line a modem sends says about the command being answered. A command's answer ends with
// exactly one final result code (ITU-T V.250: OK, ERROR, ...; their numbers when the modem is set
// to numeric answers; 3GPP TS 27.007/27.005: +CME ERROR, +CMS ERROR). Everything else (the echo,
// information text, unsolicited result codes such as RING or +CMTI) belongs to no verdict.
namespace Modem {

struct ResultLine {
    enum class Kind {
        Text,          // information text, an unsolicited code, anything that decides nothing
        Final,         // ends any command
        DialFinal,     // ends a command that dials or answers; anywhere else it is unsolicited
        MessageHeader, // an SMS header whose next line is the message itself, never a code
    };
    Kind kind = Kind::Text;
    QString code;          // as words: "OK", "ERROR", "+CME ERROR: 10"; a numeric code in its words
    bool accepted = false; // OK or CONNECT
};

// The meaning of one received line, its line end taken off. NULs are no part of it: modems send
// them before an answer and after a numeric code.
ResultLine classifyLine(const QByteArray &line);

// What a command line does that changes how its answer is read.
struct CommandLineFacts {
    bool dials = false;  // D, A or O (or +CGDATA): may end in CONNECT, NO CARRIER, BUSY, ...
    int echo = -1;       // E0/E1 sets the echo: 0 or 1; -1 where the line leaves it
    bool resets = false; // Z or &F: the echo is the stored profile's
};

CommandLineFacts commandLineFacts(const QByteArray &line);

} // namespace Modem
