/*
 * Answers an assistive tool's questions about an AnswerView by translating between the flat
 * character offsets such a tool counts in and the view's own positions. Offsets coming in go
 * through positionAt() of the view's lines, positions going out through offsetOf(). Nothing is
 * stored here: each call reads the view afresh, and changes of selection go back to it through
 * setSelection(). install() has to run before Qt is first asked for a view's interface, since Qt
 * keeps the one it made for an object.
 */
#include "app/answerviewaccessible.h"

#include "app/answerview.h"

#include <QScrollBar>

AnswerViewAccessible::AnswerViewAccessible(AnswerView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

void AnswerViewAccessible::install()
{
    // The initialiser of a local static runs once, so further calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            // Qt asks with the object's class name, then with those of its base classes; null lets
            // it go on to other factories.
            if (className == QLatin1String("AnswerView") && object->isWidgetType())
                return new AnswerViewAccessible(static_cast<AnswerView *>(object));
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

AnswerView *AnswerViewAccessible::view() const { return static_cast<AnswerView *>(widget()); }

// The characters as shown: a control by the letters of its name, as a reader of the screen sees it.
QString AnswerViewAccessible::shown() const { return view()->lines().shownText(); }

void *AnswerViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The text interface is a second base class with its own address inside the object, so the
    // cast has to happen before the pointer becomes void.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AnswerViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The role given to the constructor is that of editable text; this flag tells the reader that
    // nothing can be typed.
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString AnswerViewAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return shown();
    return QAccessibleWidget::text(kind);
}

void AnswerViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // There is one selection at most, at index 0; anything else gets the empty range 0 to 0.
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    *startOffset = view()->lines().offsetOf(view()->selectionStart());
    *endOffset = view()->lines().offsetOf(view()->selectionEnd());
}

int AnswerViewAccessible::selectionCount() const { return view()->hasSelection() ? 1 : 0; }

// With room for one selection only, adding one replaces the present one.
void AnswerViewAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void AnswerViewAccessible::removeSelection(int selectionIndex)
{
    // Anchor and caret on the same position are what hasSelection() takes for no selection.
    if (selectionIndex == 0)
        view()->setSelection(view()->selectionEnd(), view()->selectionEnd());
}

void AnswerViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const AnswerLines &lines = view()->lines();
    view()->setSelection(lines.positionAt(startOffset), lines.positionAt(endOffset));
}

int AnswerViewAccessible::cursorPosition() const
{
    return view()->lines().offsetOf(view()->hasSelection() ? view()->selectionEnd() : view()->selectionStart());
}

void AnswerViewAccessible::setCursorPosition(int position)
{
    const AnswerLines::Position at = view()->lines().positionAt(position);
    view()->setSelection(at, at);
    view()->ensureVisible(at);
}

QString AnswerViewAccessible::text(int startOffset, int endOffset) const
{
    // mid() wants a length, not an end: offsets 3 and 8 give the 5 characters from 3 to 7.
    return shown().mid(startOffset, endOffset - startOffset);
}

int AnswerViewAccessible::characterCount() const { return view()->lines().characterCount(); }

QRect AnswerViewAccessible::characterRect(int offset) const
{
    const QRect onViewport = view()->characterRect(view()->lines().positionAt(offset));
    return QRect(view()->viewport()->mapToGlobal(onViewport.topLeft()), onViewport.size());
}

int AnswerViewAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint onViewport = view()->viewport()->mapFromGlobal(point);
    // A point off the viewport is turned away here, before positionAt() would have to find a place
    // for it.
    if (!view()->viewport()->rect().contains(onViewport))
        return -1;
    return view()->lines().offsetOf(view()->positionAt(onViewport));
}

void AnswerViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The start is scrolled to last, so it is the end in sight where the range is taller than the
    // display.
    view()->ensureVisible(view()->lines().positionAt(endIndex));
    view()->ensureVisible(view()->lines().positionAt(startIndex));
}

QString AnswerViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}
