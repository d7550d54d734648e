#include "resultcode.h"

namespace Modem {
namespace {

struct Code {
    const char *words;
    char number; // its V.250 number in numeric mode
    bool accepted;
};

// RING (2) is unsolicited: it arrives between commands and ends none.
constexpr Code kCodes[] = {
    {"OK", '0', true},           {"CONNECT", '1', true}, {"NO CARRIER", '3', false}, {"ERROR", '4', false},
    {"NO DIALTONE", '6', false}, {"BUSY", '7', false},   {"NO ANSWER", '8', false},
};

} // namespace

std::optional<FinalResult> ResultCodeReader::finalResult(const QByteArray &line)
{
    for (const Code &code : kCodes) {
        if (line == code.words || (line.size() == 1 && line[0] == code.number))
            return FinalResult{QString::fromLatin1(code.words), code.accepted};
    }
    // CONNECT may name the speed ("CONNECT 9600"); the numbered errors carry their number.
    if (line.startsWith("CONNECT "))
        return FinalResult{QString::fromLatin1(line), true};
    for (const char *prefix : {"+CME ERROR:", "+CMS ERROR:"}) {
        if (line.startsWith(prefix))
            return FinalResult{QString::fromLatin1(line), false};
    }
    return std::nullopt;
}

std::optional<FinalResult> ResultCodeReader::feed(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (c != '\r' && c != '\n') {
            m_line.append(c);
            continue;
        }
        const QByteArray line = std::exchange(m_line, {}).trimmed();
        if (line.isEmpty())
            continue;
        if (std::optional<FinalResult> result = finalResult(line))
            return result;
    }
    return std::nullopt;
}

} // namespace Modem
