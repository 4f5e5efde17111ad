#include "store/text/ComposedUtf8.h"

#include "store/text/FoldedUtf8.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <unordered_map>

namespace store::utf8 {

namespace {

constexpr char32_t kCodePoints = 0x110000;
// The Hangul syllables, composed from their letters by rule.
constexpr char32_t kHangulFirst = 0xAC00;
constexpr char32_t kHangulLast = 0xD7A3;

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

void appendUtf8(std::string& out, char32_t cp)
{
    const QByteArray bytes = QString::fromUcs4(&cp, 1).toUtf8();
    out.append(bytes.constData(), std::size_t(bytes.size()));
}

QString single(char32_t cp)
{
    return QString::fromUcs4(&cp, 1);
}

// Whether `text` holds `part`: a look for its first byte, which is rare
// for the characters looked for here, then the rest.
bool holds(std::string_view text, const std::string& part)
{
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (end - at >= std::ptrdiff_t(part.size())) {
        at = static_cast<const char*>(std::memchr(at, part[0], std::size_t(end - at)));
        if (!at || end - at < std::ptrdiff_t(part.size()))
            return false;
        if (std::memcmp(at, part.data(), part.size()) == 0)
            return true;
        ++at;
    }
    return false;
}

std::string spelled(char32_t cp)
{
    std::string out;
    appendUtf8(out, cp);
    return out;
}

void addOnce(std::vector<std::string>& list, const std::string& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// Built once, from the toolkit's Unicode tables.
struct Tables {
    Bits unsettled;
    // Characters a text may come to hold, once composed, in ways too many to
    // look for: combining marks, characters that join the one before, and
    // what they fold to.
    Bits anywhere;
    // For any other character composing may make where a text does not hold
    // it, the UTF-8 of the unsettled characters without which it cannot: a
    // composed letter needs one of its marks (or a character that becomes
    // one), a character made by replacing others needs one of those.
    std::unordered_map<char32_t, std::vector<std::string>> needs;
    // How far a byte lets a scan for unsettled characters step on: 1 for
    // ASCII and bytes inside a character, 3 for the lead of a three-byte
    // character of a block without unsettled characters, 0 to look closer.
    std::array<unsigned char, 256> skip{};

    Tables()
    {
        std::array<bool, 256> leadOfUnsettled{};
        Bits joinsThePrevious;
        // Hangul vowels and final consonants join the syllable before them.
        for (char32_t cp = 0x1161; cp <= 0x1175; ++cp)
            joinsThePrevious.set(cp);
        for (char32_t cp = 0x11A8; cp <= 0x11C2; ++cp)
            joinsThePrevious.set(cp);
        std::vector<char32_t> composedLetters;
        // The characters composing replaces, with what they become.
        std::vector<std::pair<char32_t, std::vector<char32_t>>> replaced;
        for (char32_t cp = 0; cp < kCodePoints; ++cp) {
            if ((cp >= 0xD800 && cp <= 0xDFFF) || (cp >= kHangulFirst && cp <= kHangulLast))
                continue;
            if (QChar::combiningClass(cp) != 0)
                unsettled.set(cp);
            if (QChar::decompositionTag(cp) != QChar::Canonical)
                continue;
            const QList<uint> parts = QChar::decomposition(cp).toUcs4();
            if (parts.size() == 2)
                joinsThePrevious.set(parts[1]);
            const QString composed = single(cp).normalized(QString::NormalizationForm_C);
            if (composed == single(cp)) {
                composedLetters.push_back(cp);
                continue;
            }
            // Composing replaces it: unsettled, unless its folding already
            // reads as what it becomes (the Kelvin sign folds to k).
            std::vector<char32_t> becomes = foldedCodePoints(composed);
            if (becomes.size() == 1 && becomes.front() == fold(cp))
                continue;
            unsettled.set(cp);
            replaced.emplace_back(cp, std::move(becomes));
        }
        for (char32_t cp = 0; cp < kCodePoints; ++cp) {
            if (joinsThePrevious.test(cp))
                unsettled.set(cp);
            if (unsettled.test(cp)) {
                anywhere.set(cp);
                anywhere.set(fold(cp));
                leadOfUnsettled[leadByte(cp)] = true;
            }
        }
        // An unsettled character, and the replaced marks that decompose into
        // it (a replaced character that starts with a letter brings its own).
        std::unordered_map<char32_t, std::vector<std::string>> spellings;
        for (const auto& [cp, becomes] : replaced) {
            for (const char32_t c : becomes)
                addOnce(needs[c], spelled(cp));
            const QList<uint> parts = single(cp).normalized(QString::NormalizationForm_D).toUcs4();
            if (parts.isEmpty() || !unsettled.test(parts.front()))
                continue;
            for (const uint part : parts)
                addOnce(spellings[part], spelled(cp));
        }
        for (const char32_t letter : composedLetters) {
            std::vector<std::string>& needed = needs[fold(letter)];
            for (const uint part : single(letter).normalized(QString::NormalizationForm_D).toUcs4()) {
                if (!unsettled.test(part))
                    continue;
                addOnce(needed, spelled(part));
                for (const std::string& other : spellings[part])
                    addOnce(needed, other);
            }
        }
        // A Hangul syllable needs its vowel or its final consonant.
        for (char32_t syllable = kHangulFirst; syllable <= kHangulLast; ++syllable) {
            const char32_t index = syllable - kHangulFirst;
            std::vector<std::string>& needed = needs[syllable];
            needed.push_back(spelled(0x1161 + index % 588 / 28));
            if (index % 28 != 0)
                needed.push_back(spelled(0x11A7 + index % 28));
        }
        for (unsigned b = 0; b < 256; ++b)
            skip[b] = b < 0xC0 ? 1 : (b >= 0xE0 && b < 0xF0 && !leadOfUnsettled[b]) ? 3 : 0;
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

void ComposingCheck::add(char32_t folded)
{
    const Tables& t = tables();
    if (t.anywhere.test(folded)) {
        m_unsettled = true;
        return;
    }
    if (const auto it = t.needs.find(folded); it != t.needs.end()) {
        for (const std::string& needed : it->second)
            addOnce(m_needed, needed);
    }
    // Past a few, one look for any unsettled character costs less.
    if (m_needed.size() > kMostLooks) {
        m_needed.clear();
        m_unsettled = true;
    }
}

bool ComposingCheck::needed(std::string_view text) const
{
    if (m_unsettled)
        return hasUnsettled(text);
    return std::any_of(m_needed.begin(), m_needed.end(), [&](const std::string& needed) {
        return holds(text, needed);
    });
}

bool hasUnsettled(std::string_view text)
{
    const Tables& t = tables();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (p < n) {
        // Most characters cannot be unsettled: ASCII and whole blocks (the
        // Han ideographs among them) are stepped over by their lead byte.
        const unsigned char lead = bytes[p];
        const unsigned skip = t.skip[lead];
        if (skip == 1) {
            ++p;
            continue;
        }
        if (skip == 3 && p + 2 < n && (bytes[p + 1] & 0xC0) == 0x80 && (bytes[p + 2] & 0xC0) == 0x80) {
            p += 3;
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
        const std::size_t end = endOfUnsettled(original, p);
        m_text.append(original.substr(copied, begin - copied));
        const QByteArray composed = QString::fromUtf8(original.data() + begin, qsizetype(end - begin))
                                        .normalized(QString::NormalizationForm_C)
                                        .toUtf8();
        m_pieces.push_back({begin, end, m_text.size(), m_text.size() + std::size_t(composed.size())});
        m_text.append(composed.constData(), std::size_t(composed.size()));
        copied = end;
        p = end;
        lastSettled = std::string_view::npos;
    }
    m_text.append(original.substr(copied));
}

std::size_t ComposedText::originalBegin(std::size_t p) const
{
    const auto after = std::upper_bound(m_pieces.begin(), m_pieces.end(), p,
                                        [](std::size_t at, const Piece& piece) { return at < piece.composedBegin; });
    if (after == m_pieces.begin())
        return p;
    const Piece& piece = *std::prev(after);
    return p < piece.composedEnd ? piece.originalBegin : piece.originalEnd + (p - piece.composedEnd);
}

std::size_t ComposedText::originalEnd(std::size_t p) const
{
    const auto after = std::lower_bound(m_pieces.begin(), m_pieces.end(), p,
                                        [](const Piece& piece, std::size_t at) { return piece.composedBegin < at; });
    if (after == m_pieces.begin())
        return p;
    const Piece& piece = *std::prev(after);
    return p <= piece.composedEnd ? piece.originalEnd : piece.originalEnd + (p - piece.composedEnd);
}

std::size_t ComposedText::composedFrom(std::size_t p) const
{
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
