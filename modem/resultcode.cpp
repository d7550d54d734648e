#include "modem/resultcode.h"

#include <QByteArrayView>

namespace Modem {
namespace {

using Kind = ResultLine::Kind;

struct Code {
    const char *words;
    char number; // its V.250 number in numeric mode; 0 for none
    Kind kind;
    bool accepted;
};

// V.250 5.7.1, table 1. RING (2) is unsolicited: it arrives between commands and ends none.
// NO CARRIER, BUSY, NO ANSWER, NO DIALTONE and CONNECT end a dial or answer command; after any other
// they tell of a call (a caller who hung up after RING), as 27.007 and modules' manuals show.
constexpr Code kCodes[] = {
    {"OK", '0', Kind::Final, true},
    {"CONNECT", '1', Kind::DialFinal, true},
    {"NO CARRIER", '3', Kind::DialFinal, false},
    {"ERROR", '4', Kind::Final, false},
    {"NO DIALTONE", '6', Kind::DialFinal, false},
    {"BUSY", '7', Kind::DialFinal, false},
    {"NO ANSWER", '8', Kind::DialFinal, false},
    // Vendor words that open-source modem stacks take as final errors: "COMMAND NOT SUPPORT"
    // (ModemManager's serial parser, regex_unknown_error), "NA" for not available (the same
    // parser, Samsung Z810).
    {"COMMAND NOT SUPPORT", 0, Kind::Final, false},
    {"NA", 0, Kind::Final, false},
};

// Numbered and worded errors: 27.007 9.2 (+CME ERROR, numeric or verbose as +CMEE sets it, with or
// without the blank after the colon), 27.005 3.2.5 (+CMS ERROR), V.250 annex / oFono's gatchat
// terminator table (+EXT ERROR), ModemManager's parser (MODEM ERROR:, Motorola EZX).
constexpr const char *kErrorPrefixes[] = {"+CME ERROR:", "+CMS ERROR:", "+EXT ERROR:", "MODEM ERROR:"};

// SMS headers followed by the message on a line of its own (27.005 3.4.1, 3.1.3/4.x: +CMT, +CMGR,
// +CMGL, +CBM in text and PDU mode; +CDS only in PDU mode, where it holds the length alone).
bool isMessageHeader(const QByteArray &line)
{
    for (const char *prefix : {"+CMT:", "+CMGR:", "+CMGL:", "+CBM:"}) {
        if (line.startsWith(prefix))
            return true;
    }
    return line.startsWith("+CDS:") && !line.contains(',');
}

QByteArray withoutNuls(const QByteArray &line)
{
    QByteArray clean = line;
    clean.replace('\0', QByteArray());
    return clean.trimmed();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

} // namespace

ResultLine classifyLine(const QByteArray &received)
{
    const QByteArray line = withoutNuls(received);
    for (const Code &code : kCodes) {
        if (line == code.words || (code.number && line.size() == 1 && line[0] == code.number))
            return {code.kind, QString::fromLatin1(code.words), code.accepted};
    }
    // CONNECT may name the speed ("CONNECT 9600").
    if (line.startsWith("CONNECT "))
        return {Kind::DialFinal, QString::fromLatin1(line), true};
    for (const char *prefix : kErrorPrefixes) {
        if (line.startsWith(prefix))
            return {Kind::Final, QString::fromLatin1(line), false};
    }
    if (isMessageHeader(line))
        return {Kind::MessageHeader, {}, false};
    return {};
}

// Reads the basic commands of a V.250 command line (5.2.1): a letter and its number, & and a letter
// and its number, S registers; an extended command (+, ^, $, ...) runs to the next ';'; D takes the
// rest of the line.
CommandLineFacts commandLineFacts(const QByteArray &line)
{
    CommandLineFacts facts;
    if (line.size() < 2 || upper(line[0]) != 'A' || upper(line[1]) != 'T')
        return facts;
    const auto number = [&](qsizetype &i) {
        int value = 0;
        while (i < line.size() && isDigit(line[i]))
            value = value * 10 + (line[i++] - '0');
        return value;
    };
    for (qsizetype i = 2; i < line.size();) {
        const char c = upper(line[i]);
        if (c == 'D') {
            facts.dials = true;
            break;
        }
        if (c >= 'A' && c <= 'Z') {
            ++i;
            if (c == 'S') {
                number(i);
                if (i < line.size() && (line[i] == '=' || line[i] == '?'))
                    ++i;
            }
            const int value = number(i);
            if (c == 'E')
                facts.echo = value == 0 ? 0 : 1;
            else if (c == 'Z')
                facts.resets = true;
            else if (c == 'A' || c == 'O')
                facts.dials = true;
            if (i < line.size() && line[i] == '?')
                ++i;
        } else if (c == '&') {
            const char which = i + 1 < line.size() ? upper(line[i + 1]) : 0;
            i += 2;
            number(i);
            if (which == 'F')
                facts.resets = true;
        } else if (c == '+' || c == '^' || c == '$' || c == '%' || c == '*' || c == '#' || c == '!') {
            const qsizetype start = i;
            bool quoted = false;
            while (i < line.size() && (quoted || line[i] != ';')) {
                quoted ^= line[i] == '"';
                ++i;
            }
            if (QByteArrayView(line).sliced(start).toByteArray().toUpper().startsWith("+CGDATA"))
                facts.dials = true;
            ++i;
        } else {
            ++i;
        }
    }
    return facts;
}

} // namespace Modem
