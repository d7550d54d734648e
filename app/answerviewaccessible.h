#pragma once

#include <QAccessibleWidget>

class AnswerView;

// What a screen reader asks of the answer display: its text, read only, with the selection, where
// each character shows and which one is at a point.
class AnswerViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AnswerViewAccessible(AnswerView *view);

    // Makes the interface the one Qt hands out for every AnswerView; once is enough.
    static void install();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    AnswerView *view() const;
    QString shown() const;
};
