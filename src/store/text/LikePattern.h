#pragma once

#include "store/text/TextFinder.h"

#include <QChar>
#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace store {

// A `like` pattern: literal characters, "%" for any run of characters (also
// none) and, in SQL, "_" for any one character.
class LikePattern {
public:
    // A pattern in SQL's form. `escape`, when given, makes the character after
    // it literal.
    static LikePattern fromSql(const QString& pattern, std::optional<QChar> escape = std::nullopt);

    // A pattern whose wildcards are already known: `parts` are the literal
    // texts between "%" signs; there are parts.size() - 1 of them.
    static LikePattern fromParts(const std::vector<QString>& parts);

    bool matches(std::string_view utf8) const;

private:
    bool matchesAsStored(std::string_view utf8) const;

    // A run between two "%": literal characters and "_" (any one character).
    struct Segment {
        std::vector<char32_t> units;  // folded characters; kAnyOne for "_"
        bool hasAnyOne = false;
        std::optional<TextFinder> finder;  // when the run is all literal
    };
    std::optional<std::size_t> matchSegmentAt(const Segment& s, std::string_view hay, std::size_t pos) const;
    std::optional<TextFinder::Hit> findSegment(const Segment& s, std::string_view hay, std::size_t from,
                                               std::size_t limit) const;

    std::vector<Segment> m_segments;  // one more than the number of "%"
    utf8::ComposingCheck m_composing;  // what a text must be composed for
};

}  // namespace store
