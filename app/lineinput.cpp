/*
 * Holds a line edit to a single line of limited length by correcting each change instead of
 * refusing it. validate() compares the new text with m_shown, cleans and shortens only the
 * inserted part, and textChanged then brings m_shown up to date.
 */
#include "lineinput.h"

#include <QLineEdit>

#include <algorithm>

QString singleLine(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool inLineBreak = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n') {
            if (!inLineBreak)
                result.append(u' ');
            inLineBreak = true;
            continue;
        }
        inLineBreak = false;
        if (u == u'\t')
            result.append(u' ');
        else if (u >= 0x20 && u != 0x7F)
            result.append(c);
    }
    return result;
}

LineInput::LineInput(QLineEdit *field, int limit, Accepts accepts)
    : QValidator(field)
    , m_field(field)
    , m_limit(limit)
    , m_accepts(accepts)
    , m_shown(field->text())
{
    field->setValidator(this);
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_shown = text; });
}

void LineInput::load(const QString &text)
{
    // Set before setText(), so that validate() finds the text unchanged and lets a stored one
    // through whole, even beyond the limit.
    m_shown = text;
    m_field->setText(text);
}

QValidator::State LineInput::validate(QString &input, int &pos) const
{
    if (input == m_shown)
        return Acceptable;
    // The change is what lies between the parts the text kept at its start and at its end.
    const qsizetype shortest = std::min(input.size(), m_shown.size());
    qsizetype head = 0;
    while (head < shortest && input[head] == m_shown[head])
        ++head;
    // The tail may not overlap the head: when "aa" grows to "aaa", head is 2 and tail 0, so one
    // "a" counts as inserted.
    qsizetype tail = 0;
    while (tail < shortest - head && input[input.size() - 1 - tail] == m_shown[m_shown.size() - 1 - tail])
        ++tail;

    QString inserted = singleLine(input.mid(head, input.size() - head - tail));
    if (m_accepts == Accepts::PhoneNumber) {
        const bool plusFits = head == 0 && !input.right(tail).startsWith(u'+');
        QString number;
        for (const QChar c : std::as_const(inserted)) {
            if ((c >= u'0' && c <= u'9') || c == u' ' || (c == u'+' && plusFits && number.isEmpty()))
                number.append(c);
        }
        inserted = number;
    }
    if (m_limit != NoLimit) {
        // A longer text already shown may keep its length but not grow: with limit 20 and 25
        // characters shown, the bound is 25.
        const qsizetype bound = std::max<qsizetype>(m_limit, m_shown.size());
        inserted.truncate(std::max<qsizetype>(0, bound - head - tail));
    }
    input = input.left(head) + inserted + input.right(tail);
    pos = int(head + inserted.size());
    return Acceptable;
}
