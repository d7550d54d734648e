/*
 * Keeps the entered lines and walks them with m_position, where the index past the last entry
 * stands for the draft. Return and Enter go to enter(), Up and Down to recall(), other keys to
 * QLineEdit.
 */
#include "app/historylineedit.h"

#include <QKeyEvent>

HistoryLineEdit::HistoryLineEdit(QWidget *parent)
    : QLineEdit(parent)
{ }

void HistoryLineEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enter();
        return;
    case Qt::Key_Up:
        recall(-1);
        return;
    case Qt::Key_Down:
        recall(+1);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void HistoryLineEdit::enter()
{
    const QString line = text();
    if (line.isEmpty())
        return;
    if (m_history.isEmpty() || m_history.constLast() != line)
        m_history.append(line);
    if (m_history.size() > MaxHistory)
        m_history.removeFirst();
    m_position = int(m_history.size());
    m_draft.clear();
    clear();
    // Emitted last, when history and field are already in their new state.
    emit entered(line);
}

void HistoryLineEdit::recall(int step)
{
    const int to = m_position + step;
    if (to < 0 || to > m_history.size())
        return;
    // The draft is saved only on leaving its place: with 3 entries, going from 3 to 2 stores it,
    // from 2 to 1 does not.
    if (m_position == m_history.size())
        m_draft = text();
    m_position = to;
    // One edit, so that Ctrl+Z takes back the recall as a whole.
    selectAll();
    insert(to == m_history.size() ? m_draft : m_history.at(to));
}
