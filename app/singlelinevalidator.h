#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// What typed or pasted text may bring into a single-line field: each run of CR/LF and each TAB
// becomes one space, every other control character (0x00-0x1F, 0x7F) is dropped, and so is the
// mark that stands for a loaded line feed.
QString singleLine(const QString &text);

// Keeps a single-line field single-line and within its typing limit, whichever way the user
// changes it (keys, paste, drag and drop, undo). Only what the user inserts is cleaned, and the
// cursor stays where the edit left it, moved back only by what cleaning dropped. Text that the
// program loads with load() stands as it is, however long, and each of its characters can be
// deleted or typed over; a line feed in it shows as a mark and is a line feed again in text().
// With a limit, an insertion keeps its start up to the limit, and a field holding a longer text
// never grows by typing. A phone number field takes digits and blanks, and a "+" at its start.
class SingleLineValidator : public QValidator
{
public:
    static constexpr int NoLimit = 0;
    enum class Accepts { Text, PhoneNumber };

    SingleLineValidator(QLineEdit *field, int limit = NoLimit, Accepts accepts = Accepts::Text);

    // Puts the program's text into the field, unchanged but for its line feeds' marks.
    void load(const QString &text);
    // What the field holds, as it is sent and stored.
    QString text() const;

    State validate(QString &input, int &pos) const override;

private:
    QLineEdit *m_field;
    int m_limit;
    Accepts m_accepts;
    QString m_shown; // the field's text before the change under validation
};
