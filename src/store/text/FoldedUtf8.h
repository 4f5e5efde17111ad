#pragma once

#include <QString>

#include <cstddef>
#include <string_view>
#include <vector>

// How the matcher (TextFinder, LikePattern) reads UTF-8 bytes and folds case; one
// reading for the finder and the like patterns, so that they agree.
namespace store::utf8 {

// A byte that does not start a valid UTF-8 sequence stands for itself, as a
// code point above the Unicode range, so that it matches only itself.
constexpr char32_t kInvalidBase = 0x110000u;

struct Decoded {
    char32_t cp;
    unsigned length;
};

// The character that starts at byte p (p < s.size()).
Decoded decode(std::string_view s, std::size_t p);
// The start of the character that ends just before p (p > 0), read the same
// way decode() reads forward.
std::size_t stepBack(std::string_view s, std::size_t p);
// The simple case folding of a character; bytes that stand for themselves
// stay as they are.
char32_t fold(char32_t cp);
// A text's characters, folded.
std::vector<char32_t> foldedCodePoints(const QString& text);

}  // namespace store::utf8
