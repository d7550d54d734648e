#include "report.h"

#include "addedtexts.h"
#include "cp1252.h"
#include "phrase.h"
#include "sessionrecord.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace {

double seconds(qint64 ms) { return double(ms) / 1000.0; }

} // namespace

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
    const int filled = done * kWidth / total;
    std::fprintf(m_err, "\r[%s%s] %d/%d", QByteArray(filled, '#').constData(),
                 QByteArray(kWidth - filled, '.').constData(), done, total);
    std::fflush(m_err);
    m_barShown = true;
}

void Report::clearProgress()
{
    if (!m_barShown)
        return;
    std::fputs("\r\033[K", m_err);
    std::fflush(m_err);
    m_barShown = false;
}

void Report::print(const QString &text)
{
    clearProgress();
    std::fputs(text.toLocal8Bit().constData(), m_out);
    std::fflush(m_out);
}

void Report::answer(const QByteArray &bytes)
{
    if (m_json || bytes.isEmpty())
        return;
    print(Cp1252::decode(bytes).replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n').trimmed() + u'\n');
}

void Report::line(const LineResult &result)
{
    if (m_json) {
        const QJsonObject object{{u"command"_qs, result.shown},
                                 {u"verdict"_qs, verdictText(result)},
                                 {u"accepted"_qs, result.verdict == Verdict::Accepted},
                                 {u"seconds"_qs, seconds(result.elapsedMs)},
                                 {u"answer"_qs, Cp1252::decode(result.answer)}};
        print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + u'\n');
        return;
    }
    print(QStringLiteral("%1  %2  %3 s\n")
              .arg(result.shown, -44)
              .arg(verdictText(result), -16)
              .arg(seconds(result.elapsedMs), 6, 'f', 2));
}

void Report::summary(const std::vector<LineResult> &results, qint64 elapsedMs, bool interrupted)
{
    int accepted = 0, refused = 0, unanswered = 0;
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
        print(QString::fromUtf8(QJsonDocument(QJsonObject{{u"summary"_qs, counts}}).toJson(QJsonDocument::Compact))
              + u'\n');
        return;
    }
    using I18n::AddedText;
    const I18n::Phrase said(AddedText::CliSummary,
                            {QString::number(results.size()), QString::number(accepted), QString::number(refused),
                             QString::number(unanswered), QString::number(seconds(elapsedMs), 'f', 1)});
    print(said.in(m_language) + u'\n');
}
