/*
 * Finds a folded, composed needle in UTF-8 text. The constructor prepares three things from the
 * needle: the fallback table for a linear scan, the longest caseless run as a byte anchor, and,
 * when there is no usable anchor, the lead bytes of every case form of the first character.
 * forEachHit first runs forEachHitFast, which counts the characters it compares. If that count
 * passes workAllowed(), the search starts again from the same place with forEachHitLinear. Each
 * hit must pass readsAlike() before the caller sees it. find() and findAll() compose the haystack
 * first when needsComposing() says so, and map the hits back to original offsets.
 */
#include "store/text/TextFinder.h"

#include "store/text/ComposedUtf8.h"
#include "store/text/FoldedUtf8.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace store {

namespace {

using utf8::Decoded;
using utf8::decode;
using utf8::fold;
using utf8::foldedCodePoints;
using utf8::kInvalidBase;
using utf8::stepBack;

// A value at or above kInvalidBase carries one raw byte and is written back as that byte. Any
// other value is encoded as UTF-8. For example, U+00E9 is below 0x800, so it becomes 0xC0|3 = 0xC3
// followed by 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp >= kInvalidBase) {
        out += char(cp - kInvalidBase);
    } else if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// For each folded character, the other characters that fold to it
// ("k" <- "K", KELVIN SIGN). Built once, on first use.
const std::unordered_map<char32_t, std::vector<char32_t>>& otherCases()
{
    // Every code point below 0x20000 whose simple folding differs from itself is filed under its
    // folding. A character that no other character folds to gets no entry.
    static const auto table = [] {
        std::unordered_map<char32_t, std::vector<char32_t>> map;
        for (char32_t c = 0; c < 0x20000; ++c) {
            // Surrogate code units are not characters and have no folding of their own.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char32_t f = QChar::toCaseFolded(c);
            if (f != c)
                map[f].push_back(c);
        }
        return map;
    }();
    return table;
}

// Only meaningful for an already folded character. For example, 'k' has entries ('K' and KELVIN
// SIGN), while a digit has none.
bool hasCase(char32_t folded)
{
    return otherCases().count(folded) != 0;
}

}  // namespace

TextFinder::TextFinder(const QString& needle) : m_folded(utf8::composedFolded(needle))
{
    for (const char32_t c : m_folded)
        m_composing.add(c);
    // Knuth-Morris-Pratt failure table. For the needle "aab" it is [0, 1, 0]: at position 1, 'a'
    // matches 'a', so k becomes 1; at position 2, 'b' fails against 'a', k falls to 0, and 'b'
    // fails again.
    m_fallback.assign(m_folded.size(), 0);
    for (std::size_t i = 1, k = 0; i < m_folded.size(); ++i) {
        while (k > 0 && m_folded[i] != m_folded[k])
            k = m_fallback[k - 1];
        if (m_folded[i] == m_folded[k])
            ++k;
        m_fallback[i] = k;
    }

    // The longest run of characters without case can be searched for as bytes.
    std::size_t bestFrom = 0, bestTo = 0, bestBytes = 0;
    // Runs are ranked by their UTF-8 byte length, not by their character count. Because the
    // comparison is strict, a tie keeps the earlier run. For example, in "ab 12" the run " 12"
    // (units 2 to 5, 3 bytes) becomes the anchor.
    for (std::size_t i = 0; i < m_folded.size();) {
        if (hasCase(m_folded[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        std::string bytes;
        while (j < m_folded.size() && !hasCase(m_folded[j]))
            appendUtf8(bytes, m_folded[j++]);
        if (bytes.size() > bestBytes) {
            bestFrom = i;
            bestTo = j;
            bestBytes = bytes.size();
            m_anchor = std::move(bytes);
        }
        i = j;
    }
    const bool wholeNeedle = bestFrom == 0 && bestTo == m_folded.size();
    // An anchor of one byte is used only when it is the whole needle, such as "5", because then
    // memchr alone finds every hit. Any other needle falls through to the lead-byte search.
    if (bestBytes >= 2 || (wholeNeedle && bestBytes > 0)) {
        m_anchorFrom = bestFrom;
        m_anchorTo = bestTo;
        return;
    }
    // An empty anchor is what makes forEachHitFast take the lead-byte branch. An empty needle ends
    // here with no lead bytes at all.
    m_anchor.clear();
    if (m_folded.empty())
        return;
    // The folded first character comes first, then every character that folds to it.
    std::vector<char32_t> firstForms{m_folded[0]};
    if (const auto it = otherCases().find(m_folded[0]); it != otherCases().end())
        firstForms.insert(firstForms.end(), it->second.begin(), it->second.end());
    for (const char32_t cp : firstForms) {
        std::string bytes;
        appendUtf8(bytes, cp);
        // Only the first byte is kept, so forms that share it collapse into one entry. For
        // example, U+00C4 and U+00E4 both begin with 0xC3. No more than kMaxLeadBytes entries are
        // kept.
        const auto lead = static_cast<unsigned char>(bytes[0]);
        if (std::find(m_leadBytes.begin(), m_leadBytes.end(), lead) == m_leadBytes.end()
            && m_leadBytes.size() < kMaxLeadBytes)
            m_leadBytes.push_back(lead);
    }
}

// Decodes one character per needle unit in [unitFrom, unitTo), folds it, and compares it with
// m_folded. Returns the byte offset just past the last character. Returns nullopt on a mismatch or
// at the end of the haystack. An empty range returns `pos` unchanged.
std::optional<std::size_t> TextFinder::matchForward(std::string_view hay, std::size_t pos, std::size_t unitFrom,
                                                    std::size_t unitTo, std::size_t& work) const
{
    for (std::size_t u = unitFrom; u < unitTo; ++u) {
        if (pos >= hay.size())
            return std::nullopt;
        ++work;
        const Decoded d = decode(hay, pos);
        if (fold(d.cp) != m_folded[u])
            return std::nullopt;
        pos += d.length;
    }
    return pos;
}

// Steps back one character per unit, matching units unitCount-1 down to 0. Returns the byte offset
// where unit 0 begins. The anchor search uses it to extend a hit leftwards.
std::optional<std::size_t> TextFinder::matchBackward(std::string_view hay, std::size_t pos, std::size_t unitCount,
                                                     std::size_t& work) const
{
    for (std::size_t u = unitCount; u-- > 0;) {
        if (pos == 0)
            return std::nullopt;
        ++work;
        const std::size_t q = stepBack(hay, pos);
        if (fold(decode(hay, q).cp) != m_folded[u])
            return std::nullopt;
        pos = q;
    }
    return pos;
}

std::size_t TextFinder::workAllowed(std::size_t scanned) const
{
    // Ordinary text fails a check within a character or two; the allowance
    // for the needle's own length lets a few real hits be checked in full.
    constexpr std::size_t kPerByte = 4;
    constexpr std::size_t kHitsInFull = 8;
    constexpr std::size_t kSlack = 4096;
    // For example, a 3-unit needle with no anchor, after 1000 bytes scanned, is allowed 4*1000 +
    // 8*3 + 4096 = 8120 comparisons.
    return kPerByte * scanned + kHitsInFull * (m_folded.size() + m_anchor.size()) + kSlack;
}

template <typename OnHit>
bool TextFinder::forEachHitFast(std::string_view hay, std::size_t from, OnHit&& onHit) const
{
    // There is nothing to search, and the (empty) result is reported as complete.
    if (from >= hay.size())
        return true;
    std::size_t work = 0;

    if (!m_anchor.empty()) {
        // The anchor's bytes, compared at each place its first byte stands.
        const char* base = hay.data();
        const std::size_t n = hay.size(), length = m_anchor.size();
        for (std::size_t start = from; start + length <= n;) {
            // The anchor can still fit only at starts up to n - length. For example, with n = 10,
            // length = 3 and start = 0, memchr looks at 8 bytes, and a find at offset 7 still ends
            // inside the text.
            const void* found = std::memchr(base + start, m_anchor[0], n - length + 1 - start);
            if (!found)
                return true;
            const auto a = std::size_t(static_cast<const char*>(found) - base);
            // The next search resumes one byte later, so overlapping anchors are found too.
            start = a + 1;
            work += length;
            if (std::memcmp(base + a, m_anchor.data(), length) == 0) {
                const auto begin = matchBackward(hay, a, m_anchorFrom, work);
                // The backward extension may reach before `from`. Such a hit is dropped, so every
                // reported hit begins at or after `from`.
                if (begin && *begin >= from) {
                    if (const auto end = matchForward(hay, a + length, m_anchorTo, m_folded.size(), work)) {
                        if (!onHit(Hit{*begin, *end}))
                            return true;
                    }
                }
            }
            // The allowance grows with the bytes passed since `from`, not with the whole haystack.
            if (work > workAllowed(a - from))
                return false;
        }
        return true;
    }

    // Every character has case: look for each way of writing the first one,
    // nearest first. Each way's next place is kept, so that a long run of
    // hits never searches the same bytes twice.
    const char* base = hay.data();
    const std::size_t n = hay.size();
    // A character has at most a handful of case forms; no allocation per call.
    std::array<std::size_t, kMaxLeadBytes> next{};
    // next[i] is the first offset at or after `start` holding lead byte i, or n when there is
    // none.
    auto seek = [&](std::size_t i, std::size_t start) {
        const void* hit = start < n ? std::memchr(base + start, m_leadBytes[i], n - start) : nullptr;
        next[i] = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : n;
    };
    for (std::size_t i = 0; i < m_leadBytes.size(); ++i)
        seek(i, from);
    for (;;) {
        // The lead bytes are distinct, so no two entries below n hold the same offset, and each
        // candidate place is tried once.
        const auto nearest = std::min_element(next.begin(), next.begin() + m_leadBytes.size());
        const std::size_t pos = *nearest;
        if (pos >= n)
            return true;
        // A matching byte alone proves little. matchForward decodes and folds whole characters
        // from there.
        if (const auto end = matchForward(hay, pos, 0, m_folded.size(), work)) {
            if (!onHit(Hit{pos, *end}))
                return true;
        }
        if (work > workAllowed(pos - from))
            return false;
        // Only the entry that was just used moves on. The others keep the places they already
        // found.
        seek(std::size_t(nearest - next.begin()), pos + 1);
    }
}

template <typename OnHit>
void TextFinder::forEachHitLinear(std::string_view hay, std::size_t from, OnHit&& onHit) const
{
    // Callers never pass an empty needle. That matters here because `starts` has m slots and is
    // indexed modulo m.
    const std::size_t m = m_folded.size();
    // Where each of the last m characters began, round and round: a hit
    // ends at the current place and begins m characters back.
    std::vector<std::size_t> starts(m);
    std::size_t matched = 0;
    std::size_t count = 0;
    for (std::size_t pos = from; pos < hay.size();) {
        const Decoded d = decode(hay, pos);
        const char32_t c = fold(d.cp);
        starts[count % m] = pos;
        ++count;
        pos += d.length;
        while (matched > 0 && m_folded[matched] != c)
            matched = m_fallback[matched - 1];
        if (m_folded[matched] == c)
            ++matched;
        if (matched == m) {
            // After `count` characters, the hit covers characters count-m to count-1, and the
            // first of these is stored at slot (count-m)%m. For example, with m = 2 and count = 5,
            // the start of character 3 sits in slot 1.
            if (!onHit(Hit{starts[(count - m) % m], pos}))
                return;
            // The search goes on from the longest border of the match, so overlapping hits are
            // still reported. For example, "aa" in "aaa" gives hits at 0 and 1.
            matched = m_fallback[m - 1];
        }
    }
}

bool TextFinder::readsAlike(std::string_view hay, Hit hit) const
{
    // When the character after the hit is not unsettled, nothing can join the hit's last
    // character.
    if (hit.end >= hay.size() || !utf8::isUnsettled(decode(hay, hit.end).cp))
        return true;
    // What follows may join the hit's last character: the hit stands only
    // if the text there, composed, still begins with the needle.
    const std::size_t end = utf8::endOfUnsettled(hay, hit.end);
    // Only the hit and the unsettled run after it are composed. The needle must then match from
    // offset 0. For example, "e" followed by a combining accent composes into another character
    // and fails.
    const utf8::ComposedText composed(hay.substr(hit.begin, end - hit.begin));
    std::size_t work = 0;
    return matchForward(composed.text(), 0, 0, m_folded.size(), work).has_value();
}

bool TextFinder::needsComposing(std::string_view hay, std::size_t from) const
{
    return from < hay.size() && m_composing.needed(hay.substr(from));
}

template <typename OnHit>
void TextFinder::forEachHit(std::string_view hay, std::size_t from, OnHit&& onHit) const
{
    // A hit that reads otherwise is skipped, and the search continues. Any other hit goes to
    // `onHit`, whose answer decides whether to continue.
    const auto checked = [&](Hit hit) { return !readsAlike(hay, hit) || onHit(hit); };
    // The linear pass starts again from the same `from`.
    if (!forEachHitFast(hay, from, checked))
        forEachHitLinear(hay, from, checked);
}

std::optional<TextFinder::Hit> TextFinder::findAsStored(std::string_view hay, std::size_t from) const
{
    if (m_folded.empty())
        return from <= hay.size() ? std::optional<Hit>(Hit{from, from}) : std::nullopt;
    std::optional<Hit> first;
    // Giving up comes before any hit: the first hit ends the search.
    forEachHit(hay, from, [&](Hit hit) {
        first = hit;
        return false;
    });
    return first;
}

std::optional<TextFinder::Hit> TextFinder::find(std::string_view hay, std::size_t from) const
{
    if (m_folded.empty() || !needsComposing(hay, from))
        return findAsStored(hay, from);
    // The whole haystack is composed, and `from` is translated into composed offsets. The hit is
    // mapped back to original offsets.
    const utf8::ComposedText composed(hay);
    const std::optional<Hit> hit = findAsStored(composed.text(), composed.composedFrom(from));
    if (!hit)
        return std::nullopt;
    return Hit{composed.originalBegin(hit->begin), composed.originalEnd(hit->end)};
}

std::vector<TextFinder::Hit> TextFinder::findAll(std::string_view hay) const
{
    std::vector<Hit> hits;
    // An empty needle yields no hits, unlike find(), which returns an empty hit.
    if (m_folded.empty())
        return hits;
    const auto keep = [&](Hit hit) {
        hits.push_back(hit);
        return true;
    };
    const auto all = [&](std::string_view text) {
        const auto checked = [&](Hit hit) { return !readsAlike(text, hit) || keep(hit); };
        if (!forEachHitFast(text, 0, checked)) {
            // The linear pass rescans from 0 and would report the hits kept so far a second time.
            hits.clear();
            forEachHitLinear(text, 0, checked);
        }
    };
    if (!needsComposing(hay, 0)) {
        all(hay);
        return hits;
    }
    const utf8::ComposedText composed(hay);
    all(composed.text());
    // Offsets in the composed text become offsets in `hay`.
    for (Hit& hit : hits)
        hit = Hit{composed.originalBegin(hit.begin), composed.originalEnd(hit.end)};
    return hits;
}

}  // namespace store
