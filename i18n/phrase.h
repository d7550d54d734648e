#pragma once

#include "i18n/languages.h"
#include "i18n/programtexts.h"

#include <QString>

#include <optional>
#include <vector>

namespace I18n {

// A message for the user that is put into words only when the language is known: one of the added
// texts with its arguments, or words that stand as they are (a path, a number, the system's own
// reason). Arguments may be phrases themselves ("Cannot save %1" around the reason).
class Phrase
{
public:
    Phrase() = default;
    Phrase(ProgramText text, std::vector<Phrase> arguments = {});
    // Implicit, so that a path or a number can stand as an argument.
    Phrase(const QString &words);

    bool isEmpty() const { return !m_text && m_words.isEmpty(); }
    // The words in `language`; every %1..%9 of the text is replaced in one pass, so an argument
    // holding "%2" (a file name, say) stays as it is.
    QString in(Language language) const;

private:
    std::optional<ProgramText> m_text;
    QString m_words;
    std::vector<Phrase> m_arguments;
};

using Phrases = std::vector<Phrase>;

// Each phrase in `language`, one a line.
QString linesIn(const Phrases &phrases, Language language);

} // namespace I18n
