#pragma once

#include <QPlainTextEdit>

// The answer display's widget: what is copied from it or dragged out of it is written as
// "Save answers…" writes it, so that a control's name copied elsewhere still reads as the byte
// and not as the letters (AnswerDisplay::textOf).
class AnswerView : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData *createMimeDataFromSelection() const override;
};
