#pragma once

#include <QString>

#include <vector>

namespace store {
class TextFinder;
}

// A stretch of a text: [begin, end) in UTF-16 code units, as a QString and
// an editor count positions.
struct TextRange {
    int begin = 0;
    int end = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Every place where the finder's text occurs in `text`, overlapping ones
// included, in order. The finder works on UTF-8 bytes; the ranges count
// UTF-16 units, whatever the lengths of the characters in between (surrogate
// pairs, letters whose other case is longer or shorter in UTF-8).
std::vector<TextRange> findOccurrences(const store::TextFinder& finder, const QString& text);
