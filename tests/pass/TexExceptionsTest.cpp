// TeX's hyph-ru exceptions (hyph-ru.hyp.txt) are 184 words whose breaks its authors set by hand,
// where the patterns would go wrong (ас-бест, вздрем-нешь, вцспс). softhyph breaks each of them
// the same, in the thorough mode all of them, and by the list alone all but the ones the list
// does not hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dictionary/BuiltInWordList.h"
#include "hyphenation/BuiltInPatterns.h"
#include "pass/LineRebuilder.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;
using support::Show;

// The exception words, in UTF-8, with their breaks written "·".
std::vector<std::string> ExceptionWords() {
    std::ifstream file(std::filesystem::path(SOFTHYPH_PATTERNS) / "hyph-ru.hyp.txt");
    std::vector<std::string> words;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '%')
            continue;
        std::string word;
        for (const char c : line) {
            if (c == '-')
                word.append("\u00B7");
            else
                word.push_back(c);
        }
        words.push_back(word);
    }
    return words;
}

// How softhyph breaks `word` (its breaks "·") on a line of its own.
std::string Hyphenated(LineRebuilder& rebuild, std::string word) {
    for (std::size_t at; (at = word.find("\u00B7")) != std::string::npos;)
        word.erase(at, 2);
    return Show(rebuild.Exact(Cp(word)));
}

std::vector<std::string> Differing(const HyphenationSettings& settings) {
    LineRebuilder rebuild(BuiltInDictionary(), settings);
    std::vector<std::string> differ;
    for (const std::string& word : ExceptionWords()) {
        const std::string got = Hyphenated(rebuild, word);
        if (got != word)
            differ.push_back(word + " gives " + got);
    }
    return differ;
}

TEST(TexExceptions, AreAllHere) {
    EXPECT_EQ(ExceptionWords().size(), 184u);
}

TEST(TexExceptions, TheThoroughModeBreaksEveryOneAsTeX) {
    EXPECT_EQ(Differing(HyphenationSettings(&BuiltInPatterns())), std::vector<std::string>{});
}

TEST(TexExceptions, TheListAloneBreaksAllItHoldsAsTeX) {
    // неостра is no word of the list (hunspell-ru lacks it), so the list leaves it whole.
    EXPECT_EQ(Differing({}), std::vector<std::string>{"не·ост·ра gives неостра"});
}

}  // namespace
}  // namespace softhyph
