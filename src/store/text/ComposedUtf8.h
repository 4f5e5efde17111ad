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

// What a text must be checked for before a needle can be searched in it as
// it stands: the needle's characters (composed and folded) decide. Most need
// nothing. A composed letter ("é", a Hangul syllable) may stand in the
// composed form of a text that holds it decomposed, and a character may come
// from one composing replaces (a CJK compatibility ideograph becomes the
// unified one): the text is composed first when it holds a mark of that
// letter or such a character. A combining mark, or "_" (any one composed
// character), may come from anywhere: the text is composed first when it
// holds any unsettled character. In every case a hit as the text stands is
// checked composed where an unsettled character follows it.
class ComposingCheck {
public:
    void add(char32_t folded);
    void addAnyCharacter() { m_unsettled = true; }
    // Whether `text` must be composed before it is searched.
    bool needed(std::string_view text) const;

private:
    static constexpr std::size_t kMostLooks = 4;
    bool m_unsettled = false;             // any unsettled character
    std::vector<std::string> m_needed;    // UTF-8 of the characters that call for composing
};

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
