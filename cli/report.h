#pragma once

#include "languages.h"
#include "pacedsession.h"

#include <cstdio>

// What the command line prints of a session: a line per command (or a JSON object), a progress
// bar on a terminal's standard error, and the summary.
class Report
{
public:
    Report(std::FILE *out, std::FILE *err, bool json, I18n::Language language);

    void progress(int done, int total);
    // The modem's answer to a typed command, as text.
    void answer(const QByteArray &bytes);
    void line(const LineResult &result);
    void summary(const std::vector<LineResult> &results, qint64 elapsedMs, bool interrupted);

private:
    void clearProgress();
    void print(const QString &text);

    std::FILE *m_out;
    std::FILE *m_err;
    bool m_json;
    I18n::Language m_language;
    bool m_barShown = false;
    bool m_barWanted;
};
