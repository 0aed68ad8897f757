// Writes a Russian text of about the given size in megabytes (default 40), made from the
// built-in word list, as UTF-8 to standard output: the input of the side-by-side comparison
// with libhyphen (compare-with-libhyphen).

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/TextGenerator.h"
#include "dictionary/BuiltInWordList.h"
#include "editors/TextFile.h"

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 40.0;
    const softhyph::Dictionary dictionary{std::string(softhyph::BuiltInWordList())};
    softhyph::bench::TextShape shape;
    // About 7 bytes of Windows-1251 a word; UTF-8 doubles the letters.
    shape.words = static_cast<std::size_t>(megabytes * 1e6 / 12.5);
    shape.styledShare = 0;
    const std::string text = softhyph::WriteText(softhyph::bench::GenerateText(dictionary, shape));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
