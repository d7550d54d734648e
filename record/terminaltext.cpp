/*
 * Turns text, raw bytes and JSON into a form in which unprintable characters appear as escapes,
 * and writes the result to a stream. escaped() works by code point and escapedBytes() by byte,
 * sharing appendShown() for ASCII. JSON has its own loop because its backslashes must stay single.
 * Lines and JSON are built up as one string and then handed to writeText().
 */
#include "record/terminaltext.h"

namespace TerminalText {
namespace {

// A line or paragraph separator counts as printable to Qt, but some terminals and viewers break
// the line there.
bool printable(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return QChar::isPrint(c) && category != QChar::Separator_Line && category != QChar::Separator_Paragraph;
}

void appendCode(QString &out, QStringView prefix, char32_t value, int digits)
{
    out += prefix;
    // Pads with zeros to `digits`, in lower case: 0x1B with two digits becomes \x1b.
    out += QStringLiteral("%1").arg(uint(value), digits, 16, QChar(u'0'));
}

void appendShown(QString &out, char32_t c)
{
    switch (c) {
    case U'\\':
        out += u"\\\\";
        return;
    case U'\r':
        out += u"\\r";
        return;
    case U'\n':
        out += u"\\n";
        return;
    case U'\t':
        out += u"\\t";
        return;
    default:
        break;
    }
    if (printable(c))
        out += QStringView(QChar::fromUcs4(c));
    else if (c < 0x80)
        appendCode(out, u"\\x", c, 2);
    else if (c <= 0xFFFF)
        appendCode(out, u"\\u", c, 4);
    else
        appendCode(out, u"\\U", c, 8);
}

} // namespace

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        appendShown(out, c); // a lone surrogate is no printable character: \uHHHH
    }
    return out;
}

QString escapedBytes(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        // Where char is signed, 0xFC would otherwise widen to 0xFFFFFFFC. Bytes from 0x80 up are
        // not decoded as UTF-8: C3 BC gives \xc3\xbc.
        const auto value = char32_t(std::uint8_t(byte));
        if (value < 0x80)
            appendShown(out, value);
        else
            appendCode(out, u"\\x", value, 2);
    }
    return out;
}

namespace {

QString shownJsonText(const QByteArray &json)
{
    const QString text = QString::fromUtf8(json);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        char32_t c = unit.unicode();
        const bool pair = unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(unit, text[i + 1]);
        if (printable(c)) {
            out += unit;
            if (pair)
                out += text[++i];
            continue;
        }
        // JSON escapes UTF-16 units: a code point beyond U+FFFF as its two surrogates.
        appendCode(out, u"\\u", unit.unicode(), 4);
        if (pair)
            appendCode(out, u"\\u", text[++i].unicode(), 4);
    }
    return out;
}

} // namespace

QByteArray shownJson(const QByteArray &json) { return shownJsonText(json).toUtf8(); }

void writeLines(std::FILE *stream, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += escaped(line) + u'\n';
    writeText(stream, text);
}

void writeJson(std::FILE *stream, const QByteArray &json) { writeText(stream, shownJsonText(json) + u'\n'); }

void writeBytes(std::FILE *stream, const QByteArray &bytes)
{
    // The explicit size lets NUL bytes through.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

QStringList linesOf(const QString &ownText)
{
    QStringList lines = ownText.split(u'\n');
    // Splitting "a\nb\n" leaves an empty third part, which would print as an extra blank line.
    if (ownText.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

} // namespace TerminalText
