// The pattern files built into the program are the ones the word list was made by: hyphenated
// with them, every entry of the built-in list, its soft hyphens removed, gets its breaks back.
// And they are Debian's files, byte for byte, where Debian's packages are installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dictionary/BuiltInWordList.h"
#include "dictionary/StringList.h"
#include "hyphenation/BuiltInPatterns.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

TEST(BuiltInPatterns, GiveEveryEntryOfTheListItsBreaks) {
    RussianHyphenator hyphenator = BuiltInPatterns().Hyphenator();
    const StringList lines{std::string(BuiltInWordList())};
    std::int64_t differ = 0;
    std::string first;
    std::string word;
    for (std::int64_t j = 0; j < lines.Count(); ++j) {
        const std::string_view line = lines.Line(j);
        if (line.size() < 2)
            continue;  // a heading or the empty last line
        word.clear();
        for (const char c : line)
            if (static_cast<unsigned char>(c) != 0xAD)
                word.push_back(c);
        if (hyphenator.Hyphenate(word) != line && ++differ == 1)
            first = support::Show(line) + " gives " + support::Show(hyphenator.Hyphenate(word));
    }
    EXPECT_EQ(differ, 0) << "first: " << first;
}

std::string Contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(BuiltInPatterns, AreDebiansPatternFiles) {
    const std::filesystem::path tex =
        "/usr/share/texlive/texmf-dist/tex/generic/hyph-utf8/patterns/txt";
    const std::pair<std::filesystem::path, const char*> files[] = {
        {"/usr/share/hyphen/hyph_ru_RU.dic", "hyph_ru_RU.dic"},
        {tex / "hyph-ru.pat.txt", "hyph-ru.pat.txt"},
        {tex / "hyph-ru.hyp.txt", "hyph-ru.hyp.txt"},
    };
    for (const auto& [debian, ours] : files) {
        if (!std::filesystem::exists(debian))
            GTEST_SKIP() << debian << " is not installed";
        EXPECT_EQ(Contents(debian), Contents(std::filesystem::path(SOFTHYPH_PATTERNS) / ours))
            << ours;
    }
}

}  // namespace
}  // namespace softhyph
