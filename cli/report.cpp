/*
 * Formats what a session produced: results go to the output stream as text or as JSON objects, the
 * progress bar to the error stream. The bar is left standing without a line break, so print and
 * printJson both remove it before they write. In text form the answer and the verdict line are
 * separate calls, while in JSON form line() carries both and answer() stays silent. Long answers
 * are cut, and the count of bytes left out adds those cut here to those the session did not keep.
 */
#include "cli/report.h"

#include "i18n/cp1252.h"
#include "i18n/phrase.h"
#include "i18n/programtexts.h"
#include "record/sessionrecord.h"
#include "record/terminaltext.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace {

double seconds(qint64 ms) { return double(ms) / 1000.0; }

struct ShownAnswer {
    QStringList lines;
    qsizetype leftOut = 0; // bytes of the answer beyond the room
};

// The answer's lines, ended as the window's answer display ends them: at a CR, a run of CRs with or
// without one LF, or a lone LF (so that no CR reaches the terminal to write over a line); the
// empty lines at its start and end left out. As much as fits `room` bytes once printed.
ShownAnswer shownAnswer(const QByteArray &bytes, qsizetype room)
{
    ShownAnswer shown;
    shown.lines.append(QString());
    // Each byte decodes to one character and prints as one byte at least.
    const QString text = Cp1252::decode(bytes.first(qMin(bytes.size(), room)));
    // With room 4, "AB\r\nC" brings this to 2, 3 and 4 for A, B and CR; LF would make 5, so taken
    // stops at 3, the line is "AB" and leftOut is 2.
    qsizetype used = 1; // the line break after the last line
    qsizetype taken = 0;
    bool afterCr = false;
    for (; taken < text.size(); ++taken) {
        const QChar c = text[taken];
        const bool lineEnd = c == u'\r' || c == u'\n';
        const qsizetype cost = lineEnd ? 1 : TerminalText::escaped(QStringView(&c, 1)).toUtf8().size();
        // Stops before a character whose escaped form does not fit whole, so no escape is cut in
        // two.
        if (used + cost > room)
            break;
        used += cost;
        if (lineEnd) {
            // A CR or LF right after a CR belongs to the same break: "A\r\r\nB" gives two lines,
            // "A\n\nB" three, the middle one empty.
            if (!afterCr)
                shown.lines.append(QString());
            afterCr = c == u'\r';
            continue;
        }
        afterCr = false;
        shown.lines.last() += c;
    }
    // One byte decodes to one character, so taken counts bytes too. Empty lines removed below do
    // not count as left out.
    shown.leftOut = bytes.size() - taken;
    while (!shown.lines.isEmpty() && shown.lines.first().isEmpty())
        shown.lines.removeFirst();
    while (!shown.lines.isEmpty() && shown.lines.last().isEmpty())
        shown.lines.removeLast();
    return shown;
}

} // namespace

// Both streams must stay open while the Report prints. Only the error stream decides on the bar,
// so redirecting the output keeps it.
Report::Report(std::FILE *out, std::FILE *err, bool json, I18n::Language language)
    : m_out(out)
    , m_err(err)
    , m_json(json)
    , m_language(language)
    , m_barWanted(::isatty(::fileno(err)) == 1)
{ }

void Report::progress(int done, int total)
{
    if (!m_barWanted || total <= 0)
        return;
    constexpr int kWidth = 30;
    // Rounds down: 7 of 20 gives 210 / 20 = 10 marks and 20 dots. done must lie between 0 and
    // total, or one of the two lengths turns negative.
    const int filled = done * kWidth / total;
    TerminalText::writeText(m_err, QStringLiteral("\r[%1%2] %3/%4")
                                       .arg(QString(filled, u'#'), QString(kWidth - filled, u'.'))
                                       .arg(done)
                                       .arg(total));
    m_barShown = true;
}

void Report::clearProgress()
{
    // Without a bar nothing is written, which keeps the escape sequence out of a redirected error
    // stream.
    if (!m_barShown)
        return;
    TerminalText::writeText(m_err, u"\r\x1b[K"_qs);
    m_barShown = false;
}

void Report::print(const QStringList &lines)
{
    clearProgress();
    TerminalText::writeLines(m_out, lines);
}

void Report::printJson(const QJsonObject &object)
{
    clearProgress();
    TerminalText::writeJson(m_out, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void Report::answer(const QByteArray &bytes, qint64 notKept)
{
    if (m_json || (bytes.isEmpty() && notKept == 0))
        return;
    ShownAnswer shown = shownAnswer(bytes, MaxAnswerShown);
    // Of 70,000 plain letters with 65,536 kept, notKept is 4,464; the last line break takes one
    // byte of the room, so one more letter is cut and 4,465 are reported.
    shown.leftOut += notKept;
    if (shown.leftOut > 0)
        shown.lines.append(
            I18n::Phrase(I18n::ProgramText::CliAnswerCut, {QString::number(shown.leftOut)}).in(m_language));
    print(shown.lines);
}

void Report::line(const LineResult &result)
{
    if (m_json) {
        // The limit counts the answer's bytes here, not their printed size as in answer().
        const QByteArray answer = result.answer.first(qMin(result.answer.size(), MaxAnswerShown));
        QJsonObject object{{u"command"_qs, result.shown},
                           {u"verdict"_qs, verdictText(result)},
                           {u"accepted"_qs, result.verdict == Verdict::Accepted},
                           {u"seconds"_qs, seconds(result.elapsedMs)},
                           {u"answer"_qs, Cp1252::decode(answer)}};
        if (const qint64 leftOut = result.answer.size() - answer.size() + result.answerBytesLeftOut; leftOut > 0)
            object.insert(u"answerBytesLeftOut"_qs, leftOut);
        printJson(object);
        return;
    }
    // Negative widths pad on the right, and a longer command is not cut but pushes the columns
    // along. 1234 ms prints as 1.23, padded on the left to six characters.
    print({QStringLiteral("%1  %2  %3 s")
               .arg(result.shown, -44)
               .arg(verdictText(result), -16)
               .arg(seconds(result.elapsedMs), 6, 'f', 2)});
}

void Report::summary(const std::vector<LineResult> &results, qint64 elapsedMs, bool interrupted)
{
    int accepted = 0, refused = 0, unanswered = 0;
    // Each result falls under one of the three counts, an interrupted line under unanswered. Lines
    // that were not sent have no result and are not counted.
    for (const LineResult &r : results) {
        accepted += r.verdict == Verdict::Accepted;
        refused += r.verdict == Verdict::Refused;
        unanswered += r.verdict == Verdict::NoAnswer || r.verdict == Verdict::Interrupted;
    }
    if (m_json) {
        const QJsonObject counts{{u"commands"_qs, int(results.size())},
                                 {u"accepted"_qs, accepted},
                                 {u"refused"_qs, refused},
                                 {u"notAnswered"_qs, unanswered},
                                 {u"seconds"_qs, seconds(elapsedMs)},
                                 {u"interrupted"_qs, interrupted}};
        printJson(QJsonObject{{u"summary"_qs, counts}});
        return;
    }
    using I18n::ProgramText;
    const I18n::Phrase said(ProgramText::CliSummary,
                            {QString::number(results.size()), QString::number(accepted), QString::number(refused),
                             QString::number(unanswered), QString::number(seconds(elapsedMs), 'f', 1)});
    print({said.in(m_language)});
}

QString verdictText(const LineResult &result)
{
    using Outcome = Modem::LineVerdict::Outcome;
    // Interrupted has no outcome of its own, since the session makes it from a line still waiting,
    // so it is worded here.
    switch (result.verdict) {
    case Verdict::Accepted:
        return SessionRecord::verdictText(Outcome::Accepted, result.code, result.late, result.elapsedMs);
    case Verdict::Refused:
        return SessionRecord::verdictText(Outcome::Refused, result.code, result.late, result.elapsedMs);
    case Verdict::NoAnswer:
        return SessionRecord::verdictText(Outcome::NoAnswer, result.code, result.late, result.elapsedMs);
    case Verdict::Interrupted:
        return QStringLiteral("interrupted");
    }
    return {};
}
