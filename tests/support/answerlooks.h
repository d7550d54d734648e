#pragma once

#include "app/answerview.h"

#include <QString>

// Where a text shows in the answer display, and how it is drawn there.
struct ShownAt {
    int line = -1;
    int column = 0;
    bool isValid() const { return line >= 0; }
};

// The first place where `text` shows, within one line.
inline ShownAt findShown(const AnswerView *view, const QString &text)
{
    const AnswerLines &lines = view->lines();
    for (int line = 0; line < lines.count(); ++line) {
        if (const qsizetype column = lines.at(line).text.indexOf(text); column >= 0)
            return {line, int(column)};
    }
    return {};
}

// How the character at `at` is drawn.
inline AnswerView::Look lookAt(const AnswerView *view, ShownAt at)
{
    const AnswerLines::Line &line = view->lines().at(at.line);
    for (const AnswerLines::Span &span : line.spans) {
        if (at.column >= span.start && at.column < span.start + span.length)
            return view->lookOf(span.style, line.refused);
    }
    return view->lookOf(AnswerLines::Style::Plain, line.refused);
}
