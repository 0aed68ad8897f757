#pragma once

// Russian text for benchmarks, made from the built-in word list the way documents have it:
// words by Zipf's law, a capital after each full stop, punctuation, numbers, a Latin word now
// and then, one word in ten not in the list (a changed ending or letters at random), and some
// words styled. The same seed gives the same text.

#include <cstddef>
#include <random>

#include "dictionary/Dictionary.h"
#include "formats/StyledText.h"

namespace softhyph::bench {

struct TextShape {
    std::size_t words = 150'000;
    std::size_t wordsPerLine = 80;  // a paragraph
    double styledShare = 0.1;       // of words in bold, italic, underline or strikeout
    unsigned seed = 1;
};

StyledDocument GenerateText(const Dictionary& dictionary, const TextShape& shape);

}  // namespace softhyph::bench
