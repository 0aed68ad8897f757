// Nothing is lost on the way through: any Unicode text comes out of the pass with exactly its
// characters, soft hyphens added and only the documented changes made (a tab becomes two
// spaces, a no-break space a space, each non-empty line ends in one space).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "formats/TextCodec.h"
#include "pass/HyphenationPass.h"

namespace softhyph {
namespace {

const Dictionary& BuiltIn() {
    static const Dictionary& dictionary = BuiltInDictionary();
    return dictionary;
}

std::u32string Decoded(std::string_view utf8) {
    const Cp1251Text text = EncodeCp1251(utf8);
    std::u32string out;
    std::size_t next = 0;
    for (const char c : text.bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte == kForeignByte ? text.foreign[next++] : Cp1251ToUnicode(byte));
    }
    return out;
}

std::string Encoded(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

// What the pass may do to a text, soft hyphens aside.
std::u32string Prepared(const std::u32string& text) {
    std::u32string out, line;
    const auto endLine = [&] {
        if (!line.empty() && line.back() != U' ')
            line.push_back(U' ');
        out += line;
        out.push_back(U'\n');
        line.clear();
    };
    for (const char32_t c : text) {
        if (c == U'\n')
            endLine();
        else if (c == U'\t')
            line += U"  ";
        else
            line.push_back(c == 0xA0 ? U' ' : c);
    }
    if (!line.empty())
        endLine();
    return out;
}

// Texts of every kind of character, with words the list holds (so that soft hyphens go in)
// among them.
std::string RandomText(std::mt19937& random) {
    static const std::vector<std::u32string> pieces = {
        U"абажур", U"книгами",  U"Компьютерная", U"программа", U"по-русски", U"всё",    U"Ёлка",
        U"éàüß",   U"Ελληνικά", U"中文字",       U"😀🎉",        U"∑≈≠∞",      U"\u00AD", U"\u00A0",
        U"\t",     U" ",        U"  ",           U"\n",        U"«»—–",      U"1990",   U"hello",
        U"\uFFFD", U"\u0098",   U"\U0010FFFF",   U"\u2011",
    };
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1), count(0, 40);
    std::u32string text;
    for (std::size_t n = count(random); n > 0; --n)
        text += pieces[pick(random)];
    return Encoded(text);
}

TEST(Lossless, AnyTextComesOutWithItsCharactersAndSoftHyphensAdded) {
    std::mt19937 random(11);
    int withSoftHyphens = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string input = RandomText(random);
        StyledDocument document = ReadDocument(input);
        MemoryPlainSource R2(document);
        MemoryFormattedSource R1(std::move(document));
        MemoryOutputEditor Rx2;
        Button5Click(BuiltIn(), R1, R2, Rx2);
        const std::u32string output = Decoded(WriteDocument(Rx2.Document(), OutputFormat::Text));
        const std::u32string expected = Prepared(Decoded(input));

        // The output is the expected text with soft hyphens put in, nothing else.
        std::size_t i = 0, added = 0;
        bool same = true;
        for (const char32_t c : output) {
            if (i < expected.size() && c == expected[i])
                ++i;
            else if (c == 0xAD)
                ++added;
            else
                same = false;
        }
        ASSERT_TRUE(same && i == expected.size())
            << "input: " << input << "\noutput: " << Encoded(output);
        withSoftHyphens += added > 0;
    }
    EXPECT_GT(withSoftHyphens, 1000) << "the texts should give the dictionary something to do";
}

}  // namespace
}  // namespace softhyph
