#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Canonically equivalent texts match alike: "é" typed as one character
// (composed, NFC) or as "e" and a combining accent (decomposed, NFD). The
// matcher compares texts in their composed form, case-folded character by
// character; almost every text is composed already, and is matched as it
// stands. Only around a character that composing could change (a combining
// mark, a character composed differently, one that composing replaces) is a
// piece of text composed first.
namespace store::utf8 {

// Whether composing the text around `cp` may change what it reads as: a
// combining mark, a character that joins the one before it, or one whose
// composed form folds differently from itself.
bool isUnsettled(char32_t cp);

// Whether `folded`, a folded character of a composed text, may stand in
// the composed form of a text where its bytes do not: a composed letter, a
// combining mark, what composing turns a character into. A search for a text
// without such characters finds every place as the text stands, and only
// checks the places followed by an unsettled character.
bool mayComeFromComposing(char32_t folded);

// Whether any character of `text` is unsettled.
bool hasUnsettled(std::string_view text);

// The end of the run of unsettled characters that starts at byte `p`: `p`
// when the character there is settled.
std::size_t endOfUnsettled(std::string_view text, std::size_t p);

// A text in composed form, with the way back to the bytes it came from.
// Composed pieces are whole: a place inside one maps to the piece's start or
// end.
class ComposedText {
public:
    explicit ComposedText(std::string_view original);

    std::string_view text() const { return m_text; }
    // Where a stretch of text() that starts (ends) at `p` starts (ends) in the original.
    std::size_t originalBegin(std::size_t p) const;
    std::size_t originalEnd(std::size_t p) const;
    // The first place of text() that comes from at or after the original's `p`.
    std::size_t composedFrom(std::size_t p) const;

private:
    struct Piece {
        std::size_t originalBegin, originalEnd, composedBegin, composedEnd;
    };
    std::string m_text;
    std::vector<Piece> m_pieces;  // in order; between them the bytes are the original's
};

// A text's characters composed and folded: the form needles are matched in.
std::vector<char32_t> composedFolded(const QString& text);

}  // namespace store::utf8
