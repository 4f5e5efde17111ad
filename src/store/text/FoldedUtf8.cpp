/*
 * Decodes UTF-8 one character at a time, steps back over it the same way, and folds case. A
 * malformed or truncated sequence decodes as a single byte mapped above the Unicode range. That
 * keeps decode and stepBack agreeing on lengths and keeps such bytes distinct from real
 * characters.
 */
#include "store/text/FoldedUtf8.h"

#include <QChar>
#include <QList>

namespace store::utf8 {

Decoded decode(std::string_view s, std::size_t p)
{
    const auto b = static_cast<unsigned char>(s[p]);
    if (b < 0x80)
        return {b, 1};
    unsigned more;
    char32_t cp;
    if ((b & 0xE0) == 0xC0) {
        more = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        more = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        more = 3;
        cp = b & 0x07;
    } else {
        return {kInvalidBase + b, 1};
    }
    // A lead byte needs all its continuation bytes inside s. A three-byte lead at the last-but-one
    // byte lacks one, so it reads as one invalid byte.
    if (p + more >= s.size())
        return {kInvalidBase + b, 1};
    for (unsigned i = 1; i <= more; ++i) {
        const auto c = static_cast<unsigned char>(s[p + i]);
        if ((c & 0xC0) != 0x80)
            return {kInvalidBase + b, 1};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, more + 1};
}

std::size_t stepBack(std::string_view s, std::size_t p)
{
    std::size_t q = p - 1;
    for (int k = 0; k < 3 && q > 0 && (static_cast<unsigned char>(s[q]) & 0xC0) == 0x80; ++k)
        --q;
    // Takes the found start only if decode() reads exactly up to p. Otherwise the byte before p
    // counts alone, as decode() would read a stray continuation byte.
    return decode(s, q).length == p - q ? q : p - 1;
}

char32_t fold(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    // Invalid-byte values are returned untouched and never passed to the toolkit.
    if (cp > 0x10FFFF)
        return cp;
    return QChar::toCaseFolded(cp);
}

std::vector<char32_t> foldedCodePoints(const QString& text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (const uint cp : text.toUcs4())
        out.push_back(fold(cp));
    return out;
}

}  // namespace store::utf8
