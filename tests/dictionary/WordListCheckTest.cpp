// The checks a word list from outside must pass: each rule broken is named with its line.

#include <gtest/gtest.h>

#include <string>

#include "base/Error.h"
#include "dictionary/WordListCheck.h"

namespace softhyph {
namespace {

using namespace std::string_literals;

// Turns the outcome of CheckWordList into one comparable string: the text of the Error it throws,
// or an empty string when it returns normally. An exception of another type is not caught here and
// fails the test.
std::string Refusal(std::string_view text) {
    try {
        CheckWordList(text);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// `count` distinct letter groups of one line each after the heading А, then the empty closing
// line. Their two characters are letters and digits (and, second, punctuation), none of which a
// lowering maps onto another.
std::string ListOfGroups(int count) {
    std::string firsts, seconds;
    // The counter is an int because a char cannot count past 0xFF to end the loop.
    for (int c = 0xE0; c <= 0xFF; ++c)
        firsts += static_cast<char>(c), seconds += static_cast<char>(c);
    for (char c = '0'; c <= '9'; ++c)
        firsts += c, seconds += c;
    // The twelve characters from ! to the comma stop just short of the hyphen-minus. With them
    // there are 42 first and 54 second characters, enough for 2268 distinct pairs.
    for (char c = '!'; c <= ','; ++c)
        seconds += c;
    std::string list = "\xC0\r\n";
    for (int k = 0; k < count; ++k)
        list += {firsts.at(static_cast<std::size_t>(k) / seconds.size()),
                 seconds[static_cast<std::size_t>(k) % seconds.size()], '\xE0', '\r', '\n'};
    return list + "\r\n";
}

struct Case {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    // Raw Windows-1251 bytes in a std::string, which can carry a NUL inside.
    std::string list;
    const char* refusal;  // empty: accepted
};

class WordListRule : public ::testing::TestWithParam<Case> {};

TEST_P(WordListRule, IsCheckedWithItsLine) {
    EXPECT_EQ(Refusal(GetParam().list), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, WordListRule,
    ::testing::Values(
        Case{"Sound",
             "\xC0\r\n\xE0\xE1\xE0\xAD\xE6\xF3\xF0\r\n\xC1\r\n\xE1\xE0\xAD\xE1\xE0\r\n\r\n", ""},
        Case{"LeadingSoftHyphen", "\xC0\r\n\xAD\xE0\xE1\xE0\xE6\xF3\xF0\r\n\r\n",
             "line 2: the entry begins with a soft hyphen"},
        Case{"TrailingSoftHyphen", "\xC0\r\n\xE0\xE1\xE0\xE6\xF3\xF0\xAD\r\n\r\n",
             "line 2: the entry ends with a soft hyphen"},
        Case{"TwoSoftHyphensInARow", "\xC0\r\n\xE0\xE1\xE0\xAD\xAD\xE6\xF3\xF0\r\n\r\n",
             "line 2: the entry holds two soft hyphens in a row"},
        Case{"SoftHyphenBesideAHyphen", "\xC0\r\n\xEA\xF2\xEE-\xAD\xF2\xEE\r\n\r\n",
             "line 2: the entry has a soft hyphen beside a hyphen-minus"},
        Case{"AGroupInTwoRuns", "\xC0\r\n\xE0\xE1\xE0\r\n\xE0\xE2\xE0\r\n\xC0\xE1\xE2\r\n\r\n",
             "line 4: the letter group \"\xE0\xE1\" begins again here (it began on line 2): the "
             "lookup finds only the lines of its first run"},
        Case{"AHeadingOpensNoGroup", "\xC0\r\n\xE0\xE1\r\n\xC1\r\n\xE1\xE0\r\n\xC0\r\n\r\n", ""},
        Case{"TheMostGroups", ListOfGroups(549), ""},
        Case{"OneGroupTooMany", ListOfGroups(550),
             "line 551: the word list opens 550 letter groups, more than the 549 that the lookup "
             "searches; the first one beyond begins here"},
        Case{"FarTooMany", ListOfGroups(2100),
             "line 551: the word list opens 2100 letter groups, more than the 549 that the lookup "
             "searches; the first one beyond begins here"},
        Case{"LongLine", std::string(300, '\xE0') + "\r\n\r\n",
             "line 1: the line is longer than 255 bytes: this is no word list"},
        Case{"NoEmptyLastLine", "\xE0\xE1\r\n",
             "the word list does not end with an empty line, which closes its last letter group"},
        Case{"Empty", "", "the word list is empty"},
        Case{"OnlyLineBreaks", "\r\n\r\n\n\r", "the word list holds no entry, only line breaks"},
        Case{"UndefinedByte", "\xC0\r\n\xE0\xE1\x98\xE0\r\n\r\n",
             "line 2: the byte 0x98 is no character in Windows-1251"},
        Case{"ASpace", "\xC0\r\n\xE0\xE1\xE0 \xE6\xF3\xF0\r\n\r\n",
             "line 2: the entry holds a space"},
        Case{"ANoBreakSpace", "\xC0\r\n\xE0\xE1\xE0\xA0\xE6\xF3\xF0\r\n\r\n",
             "line 2: the entry holds a space"},
        Case{"ATab", "\xC0\r\n\xE0\xE1\xE0\t\r\n\r\n",
             "line 2: the entry holds the control character 0x09"},
        Case{"ADelete", "\xC0\n\xE0\xE1\n\x7F\xE0\n\n",
             "line 3: the entry holds the control character 0x7F"},
        Case{"Nul", "\xE0\xE1\r\n\0\r\n\r\n"s,
             "a NUL byte at offset 4: this is no word list in Windows-1251 text"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace softhyph
