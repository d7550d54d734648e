#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How a modem ends its answer to a command line: with exactly one final result code (ITU-T V.250:
// OK, ERROR, NO CARRIER, ..., or their numbers when the modem is set to numeric answers; 3GPP TS
// 27.007/27.005: +CME ERROR: n, +CMS ERROR: n). Everything before it (the echo, information text,
// unsolicited codes such as RING) belongs to the answer but does not end it.
namespace Modem {

struct FinalResult {
    QString code;          // as words: "OK", "ERROR", "+CME ERROR: 10"; a numeric code in its words
    bool accepted = false; // OK or CONNECT
};

// Reads a modem's answer as it arrives, in pieces of any size, and says when the final result
// code has come. A line counts once it is complete (ended by CR or LF), so that "0" of a longer
// number or a half-received "+CME ERROR: 1" is not taken early.
class ResultCodeReader
{
public:
    // Takes the next received bytes; returns the final result code the first time a line holds
    // one, else nothing.
    std::optional<FinalResult> feed(const QByteArray &bytes);
    // Starts over for the next command, forgetting a partial line.
    void reset() { m_line.clear(); }

    // The final result code a whole line stands for, if any.
    static std::optional<FinalResult> finalResult(const QByteArray &line);

private:
    QByteArray m_line;
};

} // namespace Modem
