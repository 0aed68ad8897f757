#pragma once

// Liang's hyphenation patterns, as TeX and libhyphen use them, over Windows-1251 bytes.
//
// A pattern is written in TeX notation: letters with a digit between some of them, "." standing
// for a word's edge; ".аб1р" puts level 1 between б and р at the start of a word. To hyphenate a
// word, every pattern that occurs in ".word." raises each of its positions to its digit; an odd
// final level marks a break. Patterns with equal letters merge by the higher digit, which is the
// same as applying each of them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace softhyph::wordlist {

struct Pattern {
    // Throws std::runtime_error, saying what is wrong, on a text that is not small letters with
    // single digits between them, or that has an edge mark anywhere but at an end.
    static Pattern Parse(std::string_view text);

    std::string letters;
    std::vector<std::uint8_t> digits;  // letters.size() + 1 of them, digits[i] before letters[i]
};

class PatternSet {
  public:
    explicit PatternSet(const std::vector<Pattern>& patterns);

    // levels[i] for i in 0 .. word.size(): the level between word[i - 1] and word[i]. The word must
    // be in the patterns' case (lower); levels[0] and levels[word.size()] lie at its edges.
    void Levels(std::string_view word, std::vector<std::uint8_t>& levels) const;

    std::size_t Size() const { return pattern_count_; }

  private:
    static constexpr std::int32_t kNone = -1;

    std::int32_t Child(std::int32_t node, unsigned char byte) const;

    // A trie over the patterns' letters; each node's children are a row of `symbol_count_`
    // entries, indexed by the byte's symbol number.
    std::int16_t symbol_of_[256];
    std::int32_t symbol_count_ = 0;
    std::vector<std::int32_t> children_;
    // For each node, where its pattern's digits start in `digits_` (kNone: no pattern ends there).
    // A pattern of n letters owns n + 1 digits.
    std::vector<std::int32_t> digits_at_;
    std::vector<std::uint8_t> digits_;
    std::size_t pattern_count_ = 0;
};

}  // namespace softhyph::wordlist
