// Writes a Russian text of about the given size in megabytes (default 40), made from the
// built-in word list, as UTF-8 to standard output: the input of the side-by-side comparison
// with libhyphen (compare-with-libhyphen).

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/TextGenerator.h"
#include "dictionary/BuiltInWordList.h"
#include "formats/TextFile.h"

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 40.0;
    const softhyph::Dictionary& dictionary = softhyph::BuiltInDictionary();
    softhyph::bench::TextShape shape;
    shape.styledShare = 0;
    // The words' length follows the list: measure it on a sample, then make the whole.
    shape.words = 20'000;
    const double bytesPerWord =
        static_cast<double>(
            softhyph::WriteText(softhyph::bench::GenerateText(dictionary, shape)).size()) /
        static_cast<double>(shape.words);
    shape.words = static_cast<std::size_t>(megabytes * 1e6 / bytesPerWord);
    const std::string text = softhyph::WriteText(softhyph::bench::GenerateText(dictionary, shape));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
