#pragma once

// Liang's hyphenation patterns, as TeX and libhyphen use them, over Windows-1251 bytes, and the
// readers of the two files that hold Russian ones.
//
// A pattern is written in TeX notation: letters with a digit between some of them, "." standing
// for a word's edge; ".аб1р" puts level 1 between б and р at the start of a word. To hyphenate a
// word, every pattern that occurs in ".word." raises each of its positions to its digit; an odd
// final level marks a break. Patterns with equal letters merge by the higher digit, which is the
// same as applying each of them.
//
//   LiangPatterns patterns({Pattern::Parse(".аб1р")});
//   patterns.Levels("абрис", levels);   // levels == {0, 0, 1, 0, 0, 0}: a break before р
//
// Degenerate input: an empty word has the one level of its edge (0); a set of no patterns gives
// level 0 everywhere. The readers throw Error, naming the file and the line, on any line they do
// not understand: a line passed over would change the breaks without anyone noticing.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace softhyph {

struct Pattern {
    // Throws Error, saying what is wrong, on a text that is not small Russian letters (and the
    // hyphen-minus) with single digits between them, or that has an edge mark anywhere but at an
    // end.
    static Pattern Parse(std::string_view text);

    std::string letters;
    std::vector<std::uint8_t> digits;  // letters.size() + 1 of them, digits[i] before letters[i]
};

class LiangPatterns {
  public:
    explicit LiangPatterns(const std::vector<Pattern>& patterns);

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

// Words whose breaks are given outright, keyed by the lowercase word (Windows-1251): breaks[i] is
// 1 where a break stands before word[i].
using HyphenationExceptions = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

struct HyphenDicPatterns {
    std::vector<Pattern> patterns;
    // Words of the file's TeX \hyphenation block. libhyphen takes them for patterns without digits,
    // which change nothing, and TeX's exceptions file holds the same words; so they are passed
    // over, only counted.
    std::size_t skipped_exceptions = 0;
};

// A libhyphen pattern file (hyph_ru_RU.dic): its first line names its encoding (KOI8-R, UTF-8 or
// CP1251), the rest are Liang patterns, with keyword lines (LEFTHYPHENMIN 2 and the like), '%'
// comments and blank lines among them. `name` names the file in errors.
HyphenDicPatterns ReadHyphenDic(const std::string& name, std::string_view bytes);

// hyph-utf8's plain pattern list (hyph-ru.pat.txt): UTF-8, one pattern a line.
std::vector<Pattern> ReadTexPatterns(const std::string& name, std::string_view bytes);

// hyph-utf8's plain exceptions list (hyph-ru.hyp.txt): UTF-8, one lowercase word a line, '-' at
// each break.
HyphenationExceptions ReadTexExceptions(const std::string& name, std::string_view bytes);

}  // namespace softhyph
