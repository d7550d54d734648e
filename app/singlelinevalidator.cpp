#include "app/singlelinevalidator.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace {

// QLineEdit draws a line feed as a blank; a loaded one shows as this mark instead.
constexpr char16_t kLineFeedMark = u'\u240A';

// What an edit changed: the old text's [start, oldEnd) became the new text's [start, newEnd).
struct Change {
    qsizetype start;
    qsizetype oldEnd;
    qsizetype newEnd;
};

// QLineEdit validates with the cursor after the edit, which ends what was typed or pasted: among
// repeated characters only the cursor tells which are new. Undo and redo may leave the cursor
// before what they put back; then the change lies between what the texts share at start and end.
Change changeBetween(const QString &old, const QString &input, int pos)
{
    const qsizetype kept = input.size() - pos;
    if (pos >= 0 && kept >= 0 && kept <= old.size() && QStringView(input).mid(pos) == QStringView(old).right(kept)) {
        const qsizetype oldEnd = old.size() - kept;
        const qsizetype shared = std::min<qsizetype>(pos, oldEnd);
        qsizetype start = 0;
        while (start < shared && input[start] == old[start])
            ++start;
        return {start, oldEnd, pos};
    }
    const qsizetype shortest = std::min(input.size(), old.size());
    qsizetype head = 0;
    while (head < shortest && input[head] == old[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shortest - head && input[input.size() - 1 - tail] == old[old.size() - 1 - tail])
        ++tail;
    return {head, old.size() - tail, input.size() - tail};
}

} // namespace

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
        else if (u >= 0x20 && u != 0x7F && u != kLineFeedMark)
            result.append(c);
    }
    return result;
}

SingleLineValidator::SingleLineValidator(QLineEdit *field, int limit, Accepts accepts)
    : QValidator(field)
    , m_field(field)
    , m_limit(limit)
    , m_accepts(accepts)
    , m_shown(field->text())
{
    // QLineEdit cuts whatever it is given at 32767 characters; the limits here are the typing
    // limits, and a loaded text stands whole.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setValidator(this);
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_shown = text; });
}

void SingleLineValidator::load(const QString &text)
{
    QString shown = text;
    // A mark already in the text would come back as a line feed; Windows-1252 sends it as '?'.
    shown.replace(kLineFeedMark, u'?');
    shown.replace(u'\n', kLineFeedMark);
    m_shown = shown;
    m_field->setText(shown);
}

QString SingleLineValidator::text() const
{
    // Typing never brings a mark in (singleLine), so each one is a loaded line feed.
    return m_field->text().replace(kLineFeedMark, u'\n');
}

QValidator::State SingleLineValidator::validate(QString &input, int &pos) const
{
    if (input == m_shown)
        return Acceptable;
    const auto [start, oldEnd, newEnd] = changeBetween(m_shown, input, pos);
    const QString typed = input.mid(start, newEnd - start);

    QString inserted = singleLine(typed);
    if (m_accepts == Accepts::PhoneNumber) {
        const bool plusFits = start == 0 && !QStringView(input).mid(newEnd).startsWith(u'+');
        QString number;
        for (const QChar c : std::as_const(inserted)) {
            if ((c >= u'0' && c <= u'9') || c == u' ' || (c == u'+' && plusFits && number.isEmpty()))
                number.append(c);
        }
        inserted = number;
    }
    if (m_limit != NoLimit) {
        const qsizetype bound = std::max<qsizetype>(m_limit, m_shown.size());
        const qsizetype kept = m_shown.size() - (oldEnd - start);
        inserted.truncate(std::max<qsizetype>(0, bound - kept));
    }
    if (inserted == typed)
        return Acceptable; // the cursor stays where the edit left it
    input = input.left(start) + inserted + input.mid(newEnd);
    pos = int(start + inserted.size());
    return Acceptable;
}
