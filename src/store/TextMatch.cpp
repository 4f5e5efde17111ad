/*
 * Finds text without regard to case, and matches SQL LIKE patterns, over UTF-8 bytes; both sides
 * are compared as case-folded code points. TextFinder folds its needle once and chooses how to
 * search. It byte-searches the longest run of characters that have no other case form and checks
 * the rest of the needle backward and forward from there. When no such run is usable, it scans
 * with memchr for each lead byte the first character can take. LikePattern splits a pattern at '%'
 * into segments, gives each segment without '_' a TextFinder, and matches() pins the first segment
 * to the start, the last to the end and finds the middle ones left to right.
 */
#include "store/TextMatch.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace store {

namespace {

// Marks a '_' unit. It lies above every decoded value (at most kInvalidBase + 0xFF), so comparison
// code must test for it before comparing.
constexpr char32_t kAnyOne = 0xFFFFFFFFu;

// A byte that does not start a valid UTF-8 sequence stands for itself, as a
// code point above the Unicode range, so that it matches only itself.
constexpr char32_t kInvalidBase = 0x110000u;

struct Decoded {
    char32_t cp;
    unsigned length;
};

// The lead byte sets how many continuation bytes follow. A bad lead, a sequence cut short, or a
// bad continuation yields the lead byte alone. For example, C3 A9 gives 0x03, then (0x03 << 6) |
// 0x29 = 0xE9, with length 2.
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
    // The last continuation byte sits at p + more and must lie inside the text.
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

// The start of the character that ends just before p (p > 0), read the same
// way decode() reads forward.
std::size_t stepBack(std::string_view s, std::size_t p)
{
    std::size_t q = p - 1;
    // Walks back over at most three continuation bytes, then keeps q only when decode from q ends
    // exactly at p. For "aé" with p = 3, q goes from 2 to 1, and decode gives length 2 = 3 - 1.
    for (int k = 0; k < 3 && q > 0 && (static_cast<unsigned char>(s[q]) & 0xC0) == 0x80; ++k)
        --q;
    return decode(s, q).length == p - q ? q : p - 1;
}

char32_t fold(char32_t cp)
{
    // ASCII folds inline; the invalid-byte values above the Unicode range stay as they are.
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (cp > 0x10FFFF)
        return cp;
    return QChar::toCaseFolded(cp);
}

void appendUtf8(std::string& out, char32_t cp)
{
    // An invalid-byte value is written back as its original byte, so an anchor built from it finds
    // the same byte in the text.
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
    static const auto table = [] {
        std::unordered_map<char32_t, std::vector<char32_t>> map;
        // A character that has no other form folding to it gets no entry, which is what hasCase
        // tests.
        for (char32_t c = 0; c < 0x20000; ++c) {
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

bool hasCase(char32_t folded)
{
    return otherCases().count(folded) != 0;
}

std::vector<char32_t> foldedCodePoints(const QString& text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (const uint cp : text.toUcs4())
        out.push_back(fold(cp));
    return out;
}

}  // namespace

TextFinder::TextFinder(const QString& needle) : m_folded(foldedCodePoints(needle))
{
    // The longest run of characters without case can be searched for as bytes.
    std::size_t bestFrom = 0, bestTo = 0, bestBytes = 0;
    // Each run is a maximal stretch of units without case. Its bytes are the needle's own
    // characters, because a character that folds to a different code point would give its folded
    // form a case entry.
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
    // A single-byte anchor is used only when it is the whole needle. For "ab12cd" the anchor is
    // "12", covering units 2 to 4.
    if (bestBytes >= 2 || (wholeNeedle && bestBytes > 0)) {
        m_anchorFrom = bestFrom;
        m_anchorTo = bestTo;
        return;
    }
    m_anchor.clear();
    if (m_folded.empty())
        return;
    // The first character's folded form plus every form that folds to it. For "k" these are 'k',
    // 'K' and KELVIN SIGN, giving three lead bytes, capped at kMaxLeadBytes.
    std::vector<char32_t> firstForms{m_folded[0]};
    if (const auto it = otherCases().find(m_folded[0]); it != otherCases().end())
        firstForms.insert(firstForms.end(), it->second.begin(), it->second.end());
    for (const char32_t cp : firstForms) {
        std::string bytes;
        appendUtf8(bytes, cp);
        const auto lead = static_cast<unsigned char>(bytes[0]);
        if (std::find(m_leadBytes.begin(), m_leadBytes.end(), lead) == m_leadBytes.end()
            && m_leadBytes.size() < kMaxLeadBytes)
            m_leadBytes.push_back(lead);
    }
}

std::optional<std::size_t> TextFinder::matchForward(std::string_view hay, std::size_t pos, std::size_t unitFrom,
                                                    std::size_t unitTo) const
{
    // Compares units [unitFrom, unitTo) from byte pos and returns the byte just past the last one.
    for (std::size_t u = unitFrom; u < unitTo; ++u) {
        if (pos >= hay.size())
            return std::nullopt;
        const Decoded d = decode(hay, pos);
        if (fold(d.cp) != m_folded[u])
            return std::nullopt;
        pos += d.length;
    }
    return pos;
}

std::optional<std::size_t> TextFinder::matchBackward(std::string_view hay, std::size_t pos,
                                                     std::size_t unitCount) const
{
    // Compares units unitCount-1 down to 0, stepping back from pos, and returns the byte where
    // unit 0 starts.
    for (std::size_t u = unitCount; u-- > 0;) {
        if (pos == 0)
            return std::nullopt;
        const std::size_t q = stepBack(hay, pos);
        if (fold(decode(hay, q).cp) != m_folded[u])
            return std::nullopt;
        pos = q;
    }
    return pos;
}

template <typename OnHit>
void TextFinder::forEachHit(std::string_view hay, std::size_t from, OnHit&& onHit) const
{
    if (from >= hay.size())
        return;

    if (!m_anchor.empty()) {
        for (std::size_t a = hay.find(m_anchor, from); a != std::string_view::npos;
             a = hay.find(m_anchor, a + 1)) {
            const auto begin = matchBackward(hay, a, m_anchorFrom);
            // The part of the needle before the anchor must match, and it may not start before
            // `from`.
            if (!begin || *begin < from)
                continue;
            if (const auto end = matchForward(hay, a + m_anchor.size(), m_anchorTo, m_folded.size())) {
                if (!onHit(Hit{*begin, *end}))
                    return;
            }
        }
        return;
    }

    // Every character has case: look for each way of writing the first one,
    // nearest first. Each way's next place is kept, so that a long run of
    // hits never searches the same bytes twice.
    const char* base = hay.data();
    const std::size_t n = hay.size();
    // A character has at most a handful of case forms; no allocation per call.
    std::array<std::size_t, kMaxLeadBytes> next{};
    auto seek = [&](std::size_t i, std::size_t start) {
        const void* hit = start < n ? std::memchr(base + start, m_leadBytes[i], n - start) : nullptr;
        next[i] = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : n;
    };
    for (std::size_t i = 0; i < m_leadBytes.size(); ++i)
        seek(i, from);
    for (;;) {
        // Only the lead-byte slots in use take part. After a check, only the slot that was nearest
        // moves past pos.
        const auto nearest = std::min_element(next.begin(), next.begin() + m_leadBytes.size());
        const std::size_t pos = *nearest;
        if (pos >= n)
            return;
        if (const auto end = matchForward(hay, pos, 0, m_folded.size())) {
            if (!onHit(Hit{pos, *end}))
                return;
        }
        seek(std::size_t(nearest - next.begin()), pos + 1);
    }
}

std::optional<TextFinder::Hit> TextFinder::find(std::string_view hay, std::size_t from) const
{
    // An empty needle matches with no width at `from`, and not at all past the end.
    if (m_folded.empty())
        return from <= hay.size() ? std::optional<Hit>(Hit{from, from}) : std::nullopt;
    std::optional<Hit> first;
    forEachHit(hay, from, [&](Hit hit) {
        first = hit;
        return false;
    });
    return first;
}

std::vector<TextFinder::Hit> TextFinder::findAll(std::string_view hay) const
{
    std::vector<Hit> hits;
    if (m_folded.empty())
        return hits;
    forEachHit(hay, 0, [&](Hit hit) {
        hits.push_back(hit);
        return true;
    });
    return hits;
}

LikePattern LikePattern::fromSql(const QString& pattern, std::optional<QChar> escape)
{
    LikePattern result;
    result.m_segments.emplace_back();
    const QList<uint> cps = pattern.toUcs4();
    for (qsizetype i = 0; i < cps.size(); ++i) {
        char32_t cp = cps[i];
        // An escape makes the next character a plain one. An escape at the very end is read like
        // any other character. "a%b_c" gives the segments "a" and "b", any one, "c".
        if (escape && cp == escape->unicode() && i + 1 < cps.size()) {
            result.m_segments.back().units.push_back(fold(cps[++i]));
        } else if (cp == '%') {
            result.m_segments.emplace_back();
        } else if (cp == '_') {
            result.m_segments.back().units.push_back(kAnyOne);
            result.m_segments.back().hasAnyOne = true;
        } else {
            result.m_segments.back().units.push_back(fold(cp));
        }
    }
    // Segments with '_' get no finder; findSegment then tries each character start in turn.
    for (Segment& s : result.m_segments) {
        if (!s.hasAnyOne) {
            QString literal;
            for (const char32_t cp : s.units)
                literal += QString::fromUcs4(&cp, 1);
            s.finder.emplace(literal);
        }
    }
    return result;
}

LikePattern LikePattern::fromParts(const std::vector<QString>& parts)
{
    LikePattern result;
    for (const QString& part : parts) {
        Segment s;
        s.units = foldedCodePoints(part);
        s.finder.emplace(part);
        result.m_segments.push_back(std::move(s));
    }
    // Parts act as if joined by '%'. With no parts there is one empty segment, which matches only
    // empty text.
    if (result.m_segments.empty())
        result.m_segments.emplace_back();
    return result;
}

std::optional<std::size_t> LikePattern::matchSegmentAt(const Segment& s, std::string_view hay,
                                                       std::size_t pos) const
{
    for (const char32_t unit : s.units) {
        if (pos >= hay.size())
            return std::nullopt;
        const Decoded d = decode(hay, pos);
        // A '_' unit takes one character of any kind, even an invalid byte.
        if (unit != kAnyOne && fold(d.cp) != unit)
            return std::nullopt;
        pos += d.length;
    }
    return pos;
}

std::optional<TextFinder::Hit> LikePattern::findSegment(const Segment& s, std::string_view hay,
                                                        std::size_t from, std::size_t limit) const
{
    if (s.finder)
        return s.finder->find(hay.substr(0, limit), from);
    for (std::size_t p = from; p <= limit;) {
        if (const auto end = matchSegmentAt(s, hay.substr(0, limit), p))
            return TextFinder::Hit{p, *end};
        if (p == limit)
            break;
        // Steps by whole characters, as decode reads them.
        p += decode(hay, p).length;
    }
    return std::nullopt;
}

bool LikePattern::matches(std::string_view hay) const
{
    const Segment& first = m_segments.front();
    if (m_segments.size() == 1) {
        // Without '%' the single segment must cover the whole text.
        const auto end = matchSegmentAt(first, hay, 0);
        return end && *end == hay.size();
    }
    const auto afterFirst = matchSegmentAt(first, hay, 0);
    if (!afterFirst)
        return false;

    // The last run must end the text: step back as many characters as it has.
    const Segment& last = m_segments.back();
    std::size_t lastStart = hay.size();
    for (std::size_t i = 0; i < last.units.size(); ++i) {
        // Stepping back one character per unit of the last segment must stay after the first
        // segment. For 'ab%b' on "ab", lastStart is 2 and afterFirst is 2, so the result is false.
        if (lastStart <= *afterFirst)
            return false;
        lastStart = stepBack(hay, lastStart);
    }
    if (lastStart < *afterFirst)
        return false;
    const auto lastEnd = matchSegmentAt(last, hay, lastStart);
    if (!lastEnd || *lastEnd != hay.size())
        return false;

    std::size_t pos = *afterFirst;
    for (std::size_t i = 1; i + 1 < m_segments.size(); ++i) {
        // Each middle segment takes its leftmost hit after the one before it.
        const auto hit = findSegment(m_segments[i], hay, pos, lastStart);
        if (!hit || hit->end > lastStart)
            return false;
        pos = hit->end;
    }
    return true;
}

}  // namespace store
