#pragma once

// Reading the generator's inputs. Every reader hands back Windows-1251 text and throws
// std::runtime_error, naming the file and line, on anything it does not understand: a silently
// skipped line would change the word list without anyone noticing.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Patterns.h"

namespace softhyph::wordlist {

std::string ReadFile(const std::string& path);

// The lines of `text`, cut at LF; a last line without LF counts unless it is empty.
std::vector<std::string_view> SplitLines(std::string_view text);

// Words whose breaks are given outright, keyed by the lowercase word: breaks[i] is 1 where a break
// stands before word[i].
using Exceptions = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

struct HyphenRuPatterns {
    std::vector<Pattern> patterns;
    // Words of the file's TeX \hyphenation block. libhyphen takes them for patterns without digits,
    // which change nothing, and TeX's exceptions file holds the same words; so they are passed
    // over, only counted.
    std::size_t skipped_exceptions = 0;
};

// A libhyphen pattern file: its first line names its encoding, the rest are Liang patterns,
// with keyword lines (LEFTHYPHENMIN 2 and the like), '%' comments and blank lines among them.
HyphenRuPatterns ReadHyphenDic(const std::string& path);

// hyph-utf8's plain pattern list: UTF-8, one pattern a line.
std::vector<Pattern> ReadTexPatterns(const std::string& path);

// hyph-utf8's plain exceptions list: UTF-8, one lowercase word a line, '-' at each break.
Exceptions ReadTexExceptions(const std::string& path);

}  // namespace softhyph::wordlist
