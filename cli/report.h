#pragma once

#include "cli/pacedsession.h"
#include "i18n/languages.h"

#include <cstdio>

class QJsonObject;

// What the command line prints of a session: a line per command (or a JSON object), a progress
// bar on a terminal's standard error, and the summary.
class Report
{
public:
    Report(std::FILE *out, std::FILE *err, bool json, I18n::Language language);

    // What one answer may fill of the output, in bytes as printed: a modem that streams without
    // end must not flood the terminal.
    static constexpr qsizetype MaxAnswerShown = 64 * 1024;

    void progress(int done, int total);
    // The modem's answer to a typed command, as text: its line ends as line breaks, anything else
    // that is not printable escaped, at most MaxAnswerShown of it and then how much was left out.
    void answer(const QByteArray &bytes, qint64 notKept = 0); // notKept: bytes beyond those kept
    void line(const LineResult &result);
    void summary(const std::vector<LineResult> &results, qint64 elapsedMs, bool interrupted);

private:
    void clearProgress();
    void print(const QStringList &lines);
    void printJson(const QJsonObject &object);

    std::FILE *m_out;
    std::FILE *m_err;
    bool m_json;
    I18n::Language m_language;
    bool m_barShown = false;
    bool m_barWanted;
};

// The verdict as the output and the record name it: the final result code, "no answer",
// "interrupted".
QString verdictText(const LineResult &result);
