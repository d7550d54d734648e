#include "genprosimulator.h"

#include "cp1252.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

using State = GenProSimulator::State;
using Match = QRegularExpressionMatch;

QByteArray ok(const QString &info = {})
{
    const QString text = info.isEmpty() ? QStringLiteral("\r\nOK\r\n") : u"\r\n"_s + info + u"\r\n\r\nOK\r\n"_s;
    return Cp1252::encode(text);
}

int slot(const Match &m, int group = 1) { return m.captured(group).toInt() - 1; }

struct Rule {
    QRegularExpression pattern;
    std::function<QByteArray(State &, const Match &)> apply;
};

// Quoted values run to the last quote of the line, so that a value with a quote inside it is kept whole.
const std::vector<Rule> &rules()
{
    static const std::vector<Rule> table = {
        {QRegularExpression(QStringLiteral("^AT$")), [](State &, const Match &) { return ok(); }},
        {QRegularExpression(QStringLiteral("^AT\\+CFUN=1$")),
         [](State &s, const Match &) {
             ++s.resets;
             return ok();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGFM=2$")),
         [](State &s, const Match &) { return ok(QStringLiteral("+EGFM: %1").arg(s.smsControlMode ? 1 : 0)); }},
        {QRegularExpression(QStringLiteral("^AT\\+EGFM=1,\"(.*)\",\"(.*)\"$")),
         [](State &s, const Match &m) {
             s.smsControlMode = true;
             s.accessCode = m.captured(2);
             return ok();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGIDT\\?$")),
         [](State &s, const Match &) { return ok(u"+EGIDT: \""_s + s.identity + u'"'); }},
        {QRegularExpression(QStringLiteral("^AT\\+EGIDT=(?:0,)?\"(.*)\"$")),
         [](State &s, const Match &m) {
             s.identity = m.captured(1);
             return ok();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGPHN\\?$")),
         [](State &s, const Match &) {
             QStringList lines;
             for (int k = 0; k < 5; ++k)
                 lines << QStringLiteral("+EGPHN: %1,\"%2\"").arg(k + 1).arg(s.phoneNumbers[k]);
             return ok(lines.join(u"\r\n"));
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGPHN=([1-5]),\"(.*)\",(128|1)$")),
         [](State &s, const Match &m) {
             s.phoneNumbers[slot(m)] = m.captured(2);
             return ok();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGPHN=([1-5])(,\"\")?$")),
         [](State &s, const Match &m) {
             s.phoneNumbers[slot(m)].clear();
             return ok();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGINP\\?$")),
         [](State &s, const Match &) {
             QStringList lines;
             for (int k = 0; k < 3; ++k)
                 lines << QStringLiteral("+EGINP: %1,%2,\"%3\",\"%4\"")
                              .arg(k + 1)
                              .arg(s.channelConfig[k], s.smsTexts[k], s.phoneLists[k]);
             return ok(lines.join(u"\r\n"));
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGINP=([1-3]),(1,\\d{5},\"[OC]\",\"S\"(?:,1,0)?)$")),
         [](State &s, const Match &m) {
             s.channelConfig[slot(m)] = m.captured(2);
             return ok();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGINP=([1-3]),\"C\",\"(.*)\"(,1)?$")),
         [](State &s, const Match &m) {
             s.smsTexts[slot(m)] = m.captured(2);
             return ok();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGINP=([1-3]),\"P\",\"(.*)\"$")),
         [](State &s, const Match &m) {
             s.phoneLists[slot(m)] = m.captured(2);
             return ok();
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGVSMTP$")),
         [](State &s, const Match &) {
             return ok(QStringLiteral("+EGVSMTP: %1,\"%2\",\"%3\",\"%4\",\"%5\"")
                           .arg(s.smtpPort, s.smtpHost, s.smtpSender, s.smtpSenderName, s.smtpUser));
         }},
        {QRegularExpression(QStringLiteral("^AT\\+EGSMTP=(\\d+)$")),
         [](State &s, const Match &m) {
             s.smtpPort = m.captured(1);
             return ok();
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
             return ok();
         }},
    };
    return table;
}

} // namespace

GenProSimulator::GenProSimulator(QString model)
    : m_model(std::move(model))
{ }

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
    if (line == u"ATI")
        return ok(u"erco&gener "_s + m_model);
    for (const Rule &rule : rules()) {
        const Match m = rule.pattern.match(line);
        if (m.hasMatch())
            return rule.apply(m_state, m);
    }
    return QByteArrayLiteral("\r\nERROR\r\n");
}
