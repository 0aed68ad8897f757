// The data file the build made, as the programs find it: whole, and holding the sources as they
// are, each section where it can be read in place.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "base/BuiltInData.h"
#include "base/DataFile.h"

namespace {

using softhyph::BuiltInData;
using softhyph::DataSection;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BuiltInData, IsWholeAndHoldsTheSourcesAsTheyAre) {
    const softhyph::DataFile& data = BuiltInData();
    EXPECT_NO_THROW(data.CheckContents());
    const std::string patterns = SOFTHYPH_PATTERNS;
    EXPECT_TRUE(data.Section(DataSection::WordList) == ReadFile(patterns + "/../wordlist-ru.txt"));
    EXPECT_EQ(data.Section(DataSection::HyphenRu), ReadFile(patterns + "/hyph_ru_RU.dic"));
    EXPECT_EQ(data.Section(DataSection::TexPatterns), ReadFile(patterns + "/hyph-ru.pat.txt"));
    EXPECT_EQ(data.Section(DataSection::TexExceptions), ReadFile(patterns + "/hyph-ru.hyp.txt"));
    for (int i = 0; i < static_cast<int>(DataSection::Count); ++i) {
        const auto at =
            reinterpret_cast<std::uintptr_t>(data.Section(static_cast<DataSection>(i)).data());
        EXPECT_EQ(at % 4096, 0u) << "section " << i;
    }
}

}  // namespace
