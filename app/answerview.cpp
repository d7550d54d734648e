#include "app/answerview.h"

#include "app/answerdisplay.h"

#include <QMimeData>

QMimeData *AnswerView::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    auto *data = new QMimeData;
    data->setText(AnswerDisplay::textOf(document(), selection.selectionStart(), selection.selectionEnd()));
    return data;
}
