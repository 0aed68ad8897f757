#pragma once

// Reading the generator's inputs: whole files, and their lines. The readers of the pattern files
// are the core's (hyphenation/LiangPatterns.h), the same the program uses.

#include <string>
#include <string_view>
#include <vector>

#include "base/Lines.h"

namespace softhyph::wordlist {

std::string ReadFile(const std::string& path);

// The lines of a text, shared with the core's pattern readers.
using softhyph::SplitLines;

}  // namespace softhyph::wordlist
