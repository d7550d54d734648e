/*
 * Converts between Windows-1252 bytes and UTF-16 text one character at a time; both directions use
 * the same 32-entry table, so encoding undoes decoding for every byte.
 */
#include "i18n/cp1252.h"

#include <array>

namespace {

// Characters of bytes 0x80-0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char encodeChar(char16_t c)
{
    // U+0080 to U+009F must not pass here: byte 0x80, for example, decodes to the euro sign and
    // not to U+0080.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // The position gives the byte: 0x20AC at index 0 becomes 0x80, and 0x2122 at index 25 becomes
    // 0x99.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

QChar decodeByte(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(char16_t(byte));
}

} // namespace

namespace Cp1252 {

QString decode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes)
        text.append(decodeByte(static_cast<unsigned char>(b)));
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate without its partner goes on to encodeChar, which also gives one '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes.append('?'); // one character outside the BMP, one '?'
            ++i;
            continue;
        }
        bytes.append(encodeChar(c));
    }
    return bytes;
}

} // namespace Cp1252
