#pragma once

// Reading the generator's inputs: whole files, and their lines. The readers of the pattern files
// are the core's (dictionary/LiangPatterns.h), the same the program uses.

#include <string>
#include <string_view>
#include <vector>

namespace softhyph::wordlist {

std::string ReadFile(const std::string& path);

// The lines of `text`, cut at LF; a last line without LF counts unless it is empty.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace softhyph::wordlist
