/*
 * Classifies every code point once, on first use, into bit sets over all of Unicode: the unsettled
 * characters, and the folded characters that may appear only after composing. It also records the
 * UTF-8 lead bytes that can begin an unsettled character. hasUnsettled and endOfUnsettled scan
 * UTF-8 text against these sets. ComposedText copies a text, replacing each run of unsettled
 * characters (with the settled character before it) by its NFC form, and keeps pieces that map
 * places between the two texts.
 */
#include "store/ComposedUtf8.h"

#include "store/FoldedUtf8.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdint>

namespace store::utf8 {

namespace {

constexpr char32_t kCodePoints = 0x110000;

// One bit per code point, so 0x110000 / 64 gives 17408 words; set and test ignore anything beyond
// that.
class Bits {
public:
    Bits() : m_words(kCodePoints / 64) {}
    void set(char32_t cp)
    {
        if (cp < kCodePoints)
            m_words[cp / 64] |= std::uint64_t(1) << (cp % 64);
    }
    bool test(char32_t cp) const { return cp < kCodePoints && (m_words[cp / 64] >> (cp % 64) & 1) != 0; }

private:
    std::vector<std::uint64_t> m_words;
};

// The first byte of cp's UTF-8 encoding; for U+0301 it is 0xC0 | (0x301 >> 6) = 0xCC. Continuation
// bytes (0x80 to 0xBF) never come out of it.
unsigned char leadByte(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<unsigned char>(cp);
    if (cp < 0x800)
        return static_cast<unsigned char>(0xC0 | (cp >> 6));
    if (cp < 0x10000)
        return static_cast<unsigned char>(0xE0 | (cp >> 12));
    return static_cast<unsigned char>(0xF0 | (cp >> 18));
}

QString single(char32_t cp)
{
    return QString::fromUcs4(&cp, 1);
}

// Built once, from the toolkit's Unicode tables.
struct Tables {
    Bits unsettled;
    Bits fromComposing;
    std::array<bool, 256> leadOfUnsettled{};

    Tables()
    {
        Bits joinsThePrevious;
        // Hangul vowels and final consonants join the syllable before them.
        for (char32_t cp = 0x1161; cp <= 0x1175; ++cp)
            joinsThePrevious.set(cp);
        for (char32_t cp = 0x11A8; cp <= 0x11C2; ++cp)
            joinsThePrevious.set(cp);
        for (char32_t cp = 0xAC00; cp <= 0xD7A3; ++cp)
            fromComposing.set(cp);
        for (char32_t cp = 0; cp < kCodePoints; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            if (QChar::combiningClass(cp) != 0)
                unsettled.set(cp);
            if (QChar::decompositionTag(cp) != QChar::Canonical)
                continue;
            const QList<uint> parts = QChar::decomposition(cp).toUcs4();
            // In a two-part canonical decomposition the second part is what joins the first.
            if (parts.size() == 2)
                joinsThePrevious.set(parts[1]);
            const QString composed = single(cp).normalized(QString::NormalizationForm_C);
            if (composed == single(cp)) {
                // A composed letter: a text may hold it decomposed.
                fromComposing.set(cp);
                fromComposing.set(fold(cp));
                continue;
            }
            // Composing replaces it: unsettled, unless its folding already
            // reads as what it becomes (the Kelvin sign folds to k).
            const std::vector<char32_t> becomes = foldedCodePoints(composed);
            if (becomes.size() == 1 && becomes.front() == fold(cp))
                continue;
            unsettled.set(cp);
            for (const char32_t c : becomes)
                fromComposing.set(c);
        }
        // A second pass is needed because a joining character may be met before the character
        // whose decomposition names it. Each unsettled character and its fold become possible
        // results of composing, and its lead byte is recorded for hasUnsettled.
        for (char32_t cp = 0; cp < kCodePoints; ++cp) {
            if (joinsThePrevious.test(cp))
                unsettled.set(cp);
            if (unsettled.test(cp)) {
                fromComposing.set(cp);
                fromComposing.set(fold(cp));
                leadOfUnsettled[leadByte(cp)] = true;
            }
        }
    }
};

const Tables& tables()
{
    static const Tables built;
    return built;
}

}  // namespace

bool isUnsettled(char32_t cp)
{
    return tables().unsettled.test(cp);
}

bool mayComeFromComposing(char32_t folded)
{
    return tables().fromComposing.test(folded);
}

bool hasUnsettled(std::string_view text)
{
    const Tables& t = tables();
    for (std::size_t p = 0; p < text.size();) {
        // Most bytes start no character that could be unsettled: ASCII, the
        // bytes inside a character, and the lead bytes of whole blocks
        // (the Han ideographs among them).
        if (!t.leadOfUnsettled[static_cast<unsigned char>(text[p])]) {
            ++p;
            continue;
        }
        const Decoded d = decode(text, p);
        if (t.unsettled.test(d.cp))
            return true;
        p += d.length;
    }
    return false;
}

std::size_t endOfUnsettled(std::string_view text, std::size_t p)
{
    while (p < text.size()) {
        const Decoded d = decode(text, p);
        if (!isUnsettled(d.cp))
            break;
        p += d.length;
    }
    return p;
}

ComposedText::ComposedText(std::string_view original)
{
    m_text.reserve(original.size());
    std::size_t copied = 0;
    std::size_t lastSettled = std::string_view::npos;
    for (std::size_t p = 0; p < original.size();) {
        const Decoded d = decode(original, p);
        if (!isUnsettled(d.cp)) {
            lastSettled = p;
            p += d.length;
            continue;
        }
        // The piece takes in the character before, which a mark may join.
        const std::size_t begin = lastSettled != std::string_view::npos && lastSettled >= copied ? lastSettled : p;
        // For "e" followed by U+0301 at offset 0 (bytes 65 CC 81), the piece runs from 0 to 3 and
        // composes to C3 A9, giving the piece {0, 3, 0, 2}.
        const std::size_t end = endOfUnsettled(original, p);
        m_text.append(original.substr(copied, begin - copied));
        const QByteArray composed = QString::fromUtf8(original.data() + begin, qsizetype(end - begin))
                                        .normalized(QString::NormalizationForm_C)
                                        .toUtf8();
        m_pieces.push_back({begin, end, m_text.size(), m_text.size() + std::size_t(composed.size())});
        m_text.append(composed.constData(), std::size_t(composed.size()));
        copied = end;
        p = end;
        // The next piece starts at its own mark unless a settled character comes in between.
        lastSettled = std::string_view::npos;
    }
    m_text.append(original.substr(copied));
}

std::size_t ComposedText::originalBegin(std::size_t p) const
{
    // Finds the last piece starting at or before p. A place inside it maps to the piece's original
    // start, and a place after it shifts by the change in length. With the piece {3, 6, 3, 5}, p =
    // 4 gives 3, and p = 7 gives 6 + (7 - 5) = 8.
    const auto after = std::upper_bound(m_pieces.begin(), m_pieces.end(), p,
                                        [](std::size_t at, const Piece& piece) { return at < piece.composedBegin; });
    if (after == m_pieces.begin())
        return p;
    const Piece& piece = *std::prev(after);
    return p < piece.composedEnd ? piece.originalBegin : piece.originalEnd + (p - piece.composedEnd);
}

std::size_t ComposedText::originalEnd(std::size_t p) const
{
    // Uses the last piece starting strictly before p, so an end at a piece's composed start stays
    // before it. With {3, 6, 3, 5}, p = 4 and p = 5 both give 6.
    const auto after = std::lower_bound(m_pieces.begin(), m_pieces.end(), p,
                                        [](const Piece& piece, std::size_t at) { return piece.composedBegin < at; });
    if (after == m_pieces.begin())
        return p;
    const Piece& piece = *std::prev(after);
    return p <= piece.composedEnd ? piece.originalEnd : piece.originalEnd + (p - piece.composedEnd);
}

std::size_t ComposedText::composedFrom(std::size_t p) const
{
    // A place inside a piece maps past it to its composed end, since a piece is entered only
    // whole. With {3, 6, 3, 5}, p = 4 gives 5, and p = 8 gives 5 + 2 = 7.
    const auto after = std::lower_bound(m_pieces.begin(), m_pieces.end(), p,
                                        [](const Piece& piece, std::size_t at) { return piece.originalBegin < at; });
    if (after == m_pieces.begin())
        return p;
    const Piece& piece = *std::prev(after);
    return p < piece.originalEnd ? piece.composedEnd : piece.composedEnd + (p - piece.originalEnd);
}

std::vector<char32_t> composedFolded(const QString& text)
{
    return foldedCodePoints(text.normalized(QString::NormalizationForm_C));
}

}  // namespace store::utf8
