/*
 * Keeps a message as a program text with nested arguments, or as fixed words, and builds the
 * string only when a language is given, so one message can be shown in several languages.
 */
#include "i18n/phrase.h"

namespace I18n {

Phrase::Phrase(ProgramText text, std::vector<Phrase> arguments)
    : m_text(text)
    , m_arguments(std::move(arguments))
{ }

Phrase::Phrase(const QString &words)
    : m_words(words)
{ }

QString Phrase::in(Language language) const
{
    if (!m_text)
        return m_words;
    const QString pattern = programText(language, *m_text);
    QString result;
    result.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Only one digit counts, so %10 is argument 1 followed by a 0; a marker with no argument
        // stays as written.
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
            const std::size_t index = std::size_t(pattern[i + 1].unicode() - u'1');
            if (index < m_arguments.size()) {
                // The inserted words are not scanned again, so a %1 inside them stays as it is.
                result += m_arguments[index].in(language);
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

QString linesIn(const Phrases &phrases, Language language)
{
    QStringList lines;
    for (const Phrase &phrase : phrases)
        lines << phrase.in(language);
    return lines.join(u'\n');
}

} // namespace I18n
