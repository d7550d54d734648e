#include "genpro/genprosimulator.h"

#include "i18n/cp1252.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using State = GenProSimulator::State;
using Match = QRegularExpressionMatch;
// The information text lines of an accepted command (none for most); the final result code is OK.
using Info = QStringList;

int slot(const Match &m, int group = 1) { return m.captured(group).toInt() - 1; }

struct Rule {
    QRegularExpression pattern;
    std::function<Info(State &, const Match &)> apply;
};

// Whether `glob` matches all of `text`: `*` stands for any text, `?` for one character. When a
// `*` was followed too far, the match goes back to it and lets it take one character more.
bool globMatches(QStringView glob, QStringView text)
{
    qsizetype g = 0, t = 0;
    qsizetype starAt = -1, starText = 0; // the last `*` seen, and where its text ends for now
    while (t < text.size()) {
        if (g < glob.size() && glob[g] == u'*') {
            starAt = g++;
            starText = t;
        } else if (g < glob.size() && (glob[g] == u'?' || glob[g] == text[t])) {
            ++g;
            ++t;
        } else if (starAt >= 0) {
            g = starAt + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (g < glob.size() && glob[g] == u'*')
        ++g;
    return g == glob.size();
}

// V.250's numbers for its final result codes; the extended ones (+CME ERROR: …) have none.
std::optional<int> resultNumber(const QByteArray &code)
{
    static const std::pair<const char *, int> numbers[]
        = {{"OK", 0}, {"NO CARRIER", 3}, {"ERROR", 4}, {"NO DIALTONE", 6}, {"BUSY", 7}, {"NO ANSWER", 8}};
    for (const auto &[word, number] : numbers)
        if (code == word)
            return number;
    return std::nullopt;
}

// An answer as V.250 frames it. With words (ATV1) the information text (lines apart by CR LF) and
// the result code each stand between CR LF and CR LF; with numbers (ATV0) each information line is
// followed by CR LF, and the result code, a number where it has one, by CR alone.
QByteArray framed(const Info &info, const QByteArray &finalCode, bool numeric)
{
    if (numeric) {
        QByteArray out;
        for (const QString &line : info)
            out += Cp1252::encode(line) + "\r\n";
        const std::optional<int> number = resultNumber(finalCode);
        return out + (number ? QByteArray::number(*number) : finalCode) + '\r';
    }
    QByteArray out;
    if (!info.isEmpty())
        out = "\r\n" + Cp1252::encode(info.join(u"\r\n")) + "\r\n";
    return out + "\r\n" + finalCode + "\r\n";
}

// Quoted values run to the last quote of the line, so that a value with a quote inside it is kept whole.
const std::vector<Rule> &rules()
{
    static const std::vector<Rule> table = {
        // V.250 5.2.1: the prefix alone is a command line without commands; a technician's first
        // check that the line works.
        {QRegularExpression(QStringLiteral("^AT$")), [](State &, const Match &) { return Info(); }},
        // The checks a technician types next, answered as a registered module with a good signal
        // does. 27.007 8.5: <rssi> 21 is -71 dBm, <ber> 0 less than 0.2 %.
        {QRegularExpression(QStringLiteral("^AT\\+CSQ$")),
         [](State &, const Match &) { return Info{u"+CSQ: 21,0"_s}; }},
        // 27.007 8.3: no PIN is asked for.
        {QRegularExpression(QStringLiteral("^AT\\+CPIN\\?$")),
         [](State &, const Match &) { return Info{u"+CPIN: READY"_s}; }},
        // 27.007 7.2: <n> 0 (no unsolicited reports), <stat> 1 (registered, home network).
        {QRegularExpression(QStringLiteral("^AT\\+CREG\\?$")),
         [](State &, const Match &) { return Info{u"+CREG: 0,1"_s}; }},
        // 27.007 7.3: <mode> 0 (automatic), <format> 0 (long alphanumeric), the network's name.
        {QRegularExpression(QStringLiteral("^AT\\+COPS\\?$")),
         [](State &, const Match &) { return Info{u"+COPS: 0,0,\"Demo Mobile\""_s}; }},
        // V.250: a missing value is 0. The answer to the switch already comes in the new form.
        {QRegularExpression(QStringLiteral("^ATV([01]?)$")),
         [](State &s, const Match &m) {
             s.numericAnswers = m.captured(1) != u"1";
             return Info();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+CFUN=1$")),
         [](State &s, const Match &) {
             ++s.resets;
             return Info();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGFM=2$")),
         [](State &s, const Match &) { return Info{QStringLiteral("+EGFM: %1").arg(s.smsControlMode ? 1 : 0)}; }},
        {QRegularExpression(QStringLiteral("^AT\\+EGFM=1,\"(.*)\",\"(.*)\"$")),
         [](State &s, const Match &m) {
             s.smsControlMode = true;
             s.accessCode = m.captured(2);
             return Info();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGIDT\\?$")),
         [](State &s, const Match &) { return Info{u"+EGIDT: \""_s + s.identity + u'"'}; }},
        {QRegularExpression(QStringLiteral("^AT\\+EGIDT=(?:0,)?\"(.*)\"$")),
         [](State &s, const Match &m) {
             s.identity = m.captured(1);
             return Info();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGPHN\\?$")),
         [](State &s, const Match &) {
             Info lines;
             for (int k = 0; k < 5; ++k)
                 lines << QStringLiteral("+EGPHN: %1,\"%2\"").arg(k + 1).arg(s.phoneNumbers[k]);
             return lines;
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGPHN=([1-5]),\"(.*)\",(128|1)$")),
         [](State &s, const Match &m) {
             s.phoneNumbers[slot(m)] = m.captured(2);
             return Info();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGPHN=([1-5])(,\"\")?$")),
         [](State &s, const Match &m) {
             s.phoneNumbers[slot(m)].clear();
             return Info();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGINP\\?$")),
         [](State &s, const Match &) {
             Info lines;
             for (int k = 0; k < 3; ++k)
                 lines << QStringLiteral("+EGINP: %1,%2,\"%3\",\"%4\"")
                              .arg(k + 1)
                              .arg(s.channelConfig[k], s.smsTexts[k], s.phoneLists[k]);
             return lines;
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGINP=([1-3]),(1,\\d{5},\"[OC]\",\"S\"(?:,1,0)?)$")),
         [](State &s, const Match &m) {
             s.channelConfig[slot(m)] = m.captured(2);
             return Info();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGINP=([1-3]),\"C\",\"(.*)\"(,1)?$")),
         [](State &s, const Match &m) {
             s.smsTexts[slot(m)] = m.captured(2);
             return Info();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGINP=([1-3]),\"P\",\"(.*)\"$")),
         [](State &s, const Match &m) {
             s.phoneLists[slot(m)] = m.captured(2);
             return Info();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGVSMTP$")),
         [](State &s, const Match &) {
             return Info{QStringLiteral("+EGVSMTP: %1,\"%2\",\"%3\",\"%4\",\"%5\"")
                             .arg(s.smtpPort, s.smtpHost, s.smtpSender, s.smtpSenderName, s.smtpUser)};
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGSMTP=(\\d+)$")),
         [](State &s, const Match &m) {
             s.smtpPort = m.captured(1);
             return Info();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGSMTP(HN|SE|SN|UN|PW)=\"(.*)\"$")),
         [](State &s, const Match &m) {
             const QString field = m.captured(1);
             QString &target = field == u"HN"   ? s.smtpHost
                               : field == u"SE" ? s.smtpSender
                               : field == u"SN" ? s.smtpSenderName
                               : field == u"UN" ? s.smtpUser
                                                : s.smtpPassword;
             target = m.captured(2);
             return Info();
         }},
    };
    return table;
}

} // namespace

GenProSimulator::GenProSimulator(QString model)
    : m_model(std::move(model))
{ }

void GenProSimulator::refuse(const QString &glob, const QByteArray &finalCode)
{
    m_verdicts.push_back({glob, finalCode});
}

void GenProSimulator::silence(const QString &glob) { m_verdicts.push_back({glob, std::nullopt}); }

bool GenProSimulator::isRefusalCode(const QByteArray &code)
{
    if (resultNumber(code))
        return code != "OK";
    for (const char *prefix : {"+CME ERROR: ", "+CMS ERROR: "}) {
        if (code.startsWith(prefix)) {
            const QByteArray error = code.mid(qsizetype(qstrlen(prefix)));
            return !error.isEmpty()
                   && std::all_of(error.begin(), error.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
        }
    }
    return false;
}

QByteArray GenProSimulator::feed(const QByteArray &bytes)
{
    QByteArray out;
    for (char b : bytes) {
        out.append(b); // echo, as the modem does
        if (b == '\r') {
            const QString line = Cp1252::decode(m_line);
            m_line.clear();
            if (!line.isEmpty()) {
                m_commands.append(line);
                out.append(answer(line));
            }
        } else if (b != '\n') {
            m_line.append(b);
        }
    }
    return out;
}

QByteArray GenProSimulator::answer(const QString &line)
{
    for (const Verdict &verdict : m_verdicts) {
        if (globMatches(verdict.glob, line))
            return verdict.finalCode ? framed({}, *verdict.finalCode, m_state.numericAnswers) : QByteArray();
    }
    // V.250 6.1.3: the product's identification as information text, the model and its firmware.
    if (line == u"ATI")
        return framed({u"erco&gener "_s + m_model, u"Revision: 3.10"_s}, "OK", m_state.numericAnswers);
    for (const Rule &rule : rules()) {
        const Match m = rule.pattern.match(line);
        if (m.hasMatch()) {
            const Info info = rule.apply(m_state, m);
            return framed(info, "OK", m_state.numericAnswers);
        }
    }
    return framed({}, "ERROR", m_state.numericAnswers);
}
