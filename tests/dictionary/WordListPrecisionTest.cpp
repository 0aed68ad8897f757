// Every entry of the built-in list is a word that hunspell itself accepts with the dictionary the
// list was made from: its soft hyphens removed, each part of a hyphenated entry on its own
// (кое-какие: кое and какие). This holds the generator's expansion of the affix rules to
// hunspell's own reading of them. Skipped where hunspell-ru is not installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <hunspell/hunspell.hxx>
#include <string>

#include "dictionary/BuiltInWordList.h"
#include "dictionary/StringList.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

constexpr const char* kAff = "/usr/share/hunspell/ru_RU.aff";
constexpr const char* kDic = "/usr/share/hunspell/ru_RU.dic";

TEST(WordListPrecision, HunspellAcceptsEveryPartOfEveryEntry) {
    if (!std::filesystem::exists(kAff) || !std::filesystem::exists(kDic))
        GTEST_SKIP() << "hunspell-ru is not installed";
    Hunspell hunspell(kAff, kDic);
    const StringList lines{std::string(BuiltInWordList())};

    std::int64_t parts = 0;
    std::int64_t rejected = 0;
    std::string firstRejected;
    std::string part;
    for (std::int64_t j = 0; j < lines.Count(); ++j) {
        const std::string_view line = lines.Line(j);
        if (line.size() < 2)
            continue;  // a heading or the empty last line
        std::size_t begin = 0;
        while (begin <= line.size()) {
            std::size_t end = line.find('-', begin);
            if (end == std::string_view::npos)
                end = line.size();
            part.clear();
            for (const char c : line.substr(begin, end - begin))
                if (static_cast<unsigned char>(c) != 0xAD)
                    part.push_back(c);
            ++parts;
            if (!hunspell.spell(support::Show(part)) && ++rejected <= 20)
                firstRejected.append(" ").append(support::Show(line));
            begin = end + 1;
        }
    }
    EXPECT_GT(parts, lines.Count() - 2);
    EXPECT_EQ(rejected, 0) << "rejected, the first of them:" << firstRejected;
}

}  // namespace
}  // namespace softhyph
