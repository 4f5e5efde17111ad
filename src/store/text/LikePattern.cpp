/*
 * Matches SQL-style like patterns against UTF-8 text, case-folded and compared in composed form. A
 * pattern is split at each "%" into segments of folded characters and "_" wildcards, and an
 * all-literal segment also gets a TextFinder. matches() composes the text first only when the
 * ComposingCheck built from the segments asks for it. matchesAsStored() then anchors the first
 * segment at the start and the last at the end, and searches the middle ones left to right.
 */
#include "store/text/LikePattern.h"

#include "store/text/ComposedUtf8.h"
#include "store/text/FoldedUtf8.h"

#include <QList>

namespace store {

namespace {

// "_" in a run: any one character.
constexpr char32_t kAnyOne = 0xFFFFFFFFu;

using utf8::Decoded;
using utf8::decode;
using utf8::fold;
using utf8::stepBack;

}  // namespace

LikePattern LikePattern::fromSql(const QString& pattern, std::optional<QChar> escape)
{
    LikePattern result;
    // Opens the first segment, so a pattern without "%" still has exactly one. Each "%" opens
    // another: "a%b%" gives three segments, the last empty.
    result.m_segments.emplace_back();
    // Composed, as the texts are compared; "%", "_" and the escape character
    // take part in no composition.
    const QList<uint> cps = pattern.normalized(QString::NormalizationForm_C).toUcs4();
    for (qsizetype i = 0; i < cps.size(); ++i) {
        char32_t cp = cps[i];
        // An escape that is the pattern's last character has nothing to make literal and falls
        // through to the other branches.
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
    for (Segment& s : result.m_segments) {
        for (const char32_t unit : s.units) {
            if (unit == kAnyOne)
                result.m_composing.addAnyCharacter();
            else
                result.m_composing.add(unit);
        }
        // A run holding "_" gets no finder, so findSegment tries matchSegmentAt at each character
        // boundary instead.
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
        s.units = utf8::composedFolded(part);
        for (const char32_t unit : s.units)
            result.m_composing.add(unit);
        s.finder.emplace(part);
        result.m_segments.push_back(std::move(s));
    }
    // No parts gives one empty segment, which matchesAsStored() accepts only for an empty text.
    if (result.m_segments.empty())
        result.m_segments.emplace_back();
    return result;
}

std::optional<std::size_t> LikePattern::matchSegmentAt(const Segment& s, std::string_view hay,
                                                       std::size_t pos) const
{
    for (const char32_t unit : s.units) {
        // Running out of text before the units end is a miss. Each unit, "_" included, takes one
        // decoded character, and an invalid byte counts as one.
        if (pos >= hay.size())
            return std::nullopt;
        const Decoded d = decode(hay, pos);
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
        return s.finder->findAsStored(hay.substr(0, limit), from);
    // Includes p == limit so that an empty run can hit at the end. Stepping by decoded lengths
    // keeps every start on a character boundary.
    for (std::size_t p = from; p <= limit;) {
        if (const auto end = matchSegmentAt(s, hay.substr(0, limit), p))
            return TextFinder::Hit{p, *end};
        if (p == limit)
            break;
        p += decode(hay, p).length;
    }
    return std::nullopt;
}

bool LikePattern::matches(std::string_view hay) const
{
    // "_" is one character of the composed text, which may be several as
    // the text stands.
    if (m_composing.needed(hay))
        return matchesAsStored(utf8::ComposedText(hay).text());
    return matchesAsStored(hay);
}

bool LikePattern::matchesAsStored(std::string_view hay) const
{
    const Segment& first = m_segments.front();
    if (m_segments.size() == 1) {
        const auto end = matchSegmentAt(first, hay, 0);
        return end && *end == hay.size();
    }
    auto afterFirst = matchSegmentAt(first, hay, 0);
    if (afterFirst && *afterFirst < hay.size() && utf8::isUnsettled(decode(hay, *afterFirst).cp)) {
        // What follows may join the run's last character: compare the
        // start composed.
        const utf8::ComposedText start(hay.substr(0, utf8::endOfUnsettled(hay, *afterFirst)));
        if (!matchSegmentAt(first, start.text(), 0))
            afterFirst.reset();
    }
    if (!afterFirst)
        return false;

    // The last run must end the text: step back as many characters as it has.
    const Segment& last = m_segments.back();
    // For a last run "ab" against "xxab", two steps back from 4 give 2. If the first run ended
    // after 2, the runs would overlap and the match fails.
    std::size_t lastStart = hay.size();
    for (std::size_t i = 0; i < last.units.size(); ++i) {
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
    // Each middle run takes its earliest hit after the previous one and must end by lastStart. The
    // earliest hit leaves the most text for the runs still to come.
    for (std::size_t i = 1; i + 1 < m_segments.size(); ++i) {
        const auto hit = findSegment(m_segments[i], hay, pos, lastStart);
        if (!hit || hit->end > lastStart)
            return false;
        pos = hit->end;
    }
    return true;
}

}  // namespace store
