#pragma once

#include "store/text/ComposedUtf8.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace store {

// Case-insensitive matching of texts held as UTF-8, for every script: two
// characters are equal when their simple Unicode case foldings are, and
// canonically equivalent texts are equal ("é" as one character or as "e" and
// a combining accent): texts are compared composed (ComposedUtf8.h). The
// same matcher serves the views' `like` filters, SQL's like() and the
// editor's search marks, so that they always agree.

// Finds a literal text. Built once per search; finding is fast enough to scan
// a whole notebook: an exact byte search where case cannot matter, otherwise
// a byte search for a part of the text that has no case, or for the ways the
// first character can be written, and a check around each hit. Checks that
// keep failing late (a text of one repeated letter searched in a run of it)
// would cost the length of the searched text at every place; once they cost
// more than a few times what was scanned, the search starts again as one
// pass over the folded characters (Knuth-Morris-Pratt), so that finding
// stays linear in the haystack for any needle.
class TextFinder {
public:
    explicit TextFinder(const QString& needle);

    struct Hit {
        std::size_t begin;
        std::size_t end;
    };
    // The first hit that starts at or after `from`. A hit in a piece of text
    // that had to be composed covers the whole piece as it stands.
    std::optional<Hit> find(std::string_view haystack, std::size_t from = 0) const;
    // The same in a text that needs no composing for this needle: composed
    // already, or checked by the caller (a like pattern checks once for all
    // its runs).
    std::optional<Hit> findAsStored(std::string_view haystack, std::size_t from = 0) const;
    // Every hit, in order, overlapping ones included: one for each place
    // where the text starts (none for an empty text). One pass over the
    // haystack, however many hits.
    std::vector<Hit> findAll(std::string_view haystack) const;

private:
    // Whether the text must be composed before it is searched.
    bool needsComposing(std::string_view hay, std::size_t from) const;
    // False when what follows a hit joins its last character, so that the
    // text there reads otherwise once composed.
    bool readsAlike(std::string_view hay, Hit hit) const;
    // Each hit in the text as it stands, checked by readsAlike().
    template <typename OnHit>
    void forEachHit(std::string_view hay, std::size_t from, OnHit&& onHit) const;
    // Calls `onHit` with each hit that starts at or after `from`, in order,
    // for as long as it returns true. False when it gave up because its
    // checks cost too much; then the hits it reported may be incomplete and
    // the linear search must take over from `from`.
    template <typename OnHit>
    bool forEachHitFast(std::string_view hay, std::size_t from, OnHit&& onHit) const;
    // The same in one pass over the folded characters, linear in the haystack.
    template <typename OnHit>
    void forEachHitLinear(std::string_view hay, std::size_t from, OnHit&& onHit) const;
    // `work` counts the characters compared.
    std::optional<std::size_t> matchForward(std::string_view hay, std::size_t pos, std::size_t unitFrom,
                                            std::size_t unitTo, std::size_t& work) const;
    std::optional<std::size_t> matchBackward(std::string_view hay, std::size_t pos, std::size_t unitCount,
                                             std::size_t& work) const;
    // How much checking a fast search may do after scanning `scanned` bytes.
    std::size_t workAllowed(std::size_t scanned) const;

    std::vector<char32_t> m_folded;  // the needle, composed and folded
    utf8::ComposingCheck m_composing;  // what a text must be composed for
    // For each prefix of the folded needle, the length of its longest proper
    // prefix that is also its suffix: where the linear search goes on after
    // a mismatch.
    std::vector<std::size_t> m_fallback;
    std::string m_anchor;            // UTF-8 of a run of the needle that has no case
    std::size_t m_anchorFrom = 0;    // that run, as units [m_anchorFrom, m_anchorTo)
    std::size_t m_anchorTo = 0;
    // First bytes of every way to write the first unit. Unicode puts at most
    // four characters in one case class, so a few places are enough.
    static constexpr std::size_t kMaxLeadBytes = 8;
    std::vector<unsigned char> m_leadBytes;
};

}  // namespace store
