/*
 * Checks the conversion between UTF-8 and windows-1251, and the functions that judge or step
 * through UTF-8. A character the code page lacks becomes the byte kForeignByte, and its code point
 * goes into a list beside the bytes; decoding takes the bytes and that list together to restore
 * the text. Bytes that are not valid UTF-8 travel in the same list as escaped values, so even
 * damaged input comes back unchanged. The tables give malformed sequences of the same kinds to the
 * encoder, the validity check and the single-character decoder, whose answers must fit together.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include "base/TextCodec.h"

namespace softhyph {
namespace {

// The code page table against glibc's: every byte but the unassigned 0x98 decodes to the same
// character, and that character encodes back to the byte.
TEST(TextCodec, AgreesWithIconvOnEveryByte) {
    // iconv_open takes the target encoding first and the source second.
    const iconv_t cd = iconv_open("UTF-8", "CP1251");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == kForeignByte)
            continue;
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1))
            << byte;
        // iconv moves outPtr past what it has written, so the two pointers bound exactly the bytes
        // of the one character, whether one, two or three.
        const std::string viaIconv(out, outPtr);
        const std::string bytes(1, static_cast<char>(byte));
        EXPECT_EQ(DecodeCp1251(bytes), viaIconv) << "byte " << byte;
        // The encoder is given iconv's text and not the decoder's, so a wrong entry in one
        // direction cannot hide behind the same mistake in the other.
        EXPECT_EQ(EncodeCp1251(viaIconv).bytes, bytes) << "byte " << byte;
    }
    iconv_close(cd);
}

TEST(TextCodec, KeepsCharactersOutsideTheCodePageBesideTheBytes) {
    const std::string text = "Кот é ☺ 😀 \u00AD€";
    const Cp1251Text encoded = EncodeCp1251(text);
    // The soft hyphen and the euro sign have bytes of their own, 0xAD and 0x88. The three
    // characters the code page lacks become 0x98 each, and the list holds them in the order of
    // those bytes, which is how decoding finds which is which.
    EXPECT_EQ(encoded.bytes, "\xCA\xEE\xF2 \x98 \x98 \x98 \xAD\x88");
    EXPECT_EQ(encoded.foreign, (std::vector<char32_t>{0xE9, 0x263A, 0x1F600}));
    EXPECT_EQ(DecodeCp1251(encoded.bytes, encoded.foreign), text);
}

TEST(TextCodec, MalformedUtf8EntersAsEscapedBytesAndLeavesAsThem) {
    struct Case {
        const char* name;
        std::string input;
        // Each bad byte is entered as 0xDC00 plus its value, so 0x80 becomes 0xDC80. Those values
        // are low surrogates, which well-formed UTF-8 cannot hold, so they are not mistaken for
        // real characters.
        std::vector<char32_t> escaped;
        // This is an offset in bytes, not characters: in the last row three Cyrillic letters of
        // two bytes and a space put the bad byte at 7.
        std::size_t first;
    };
    for (const Case& c :
         {Case{"lone continuation", "a\x80z", {0xDC80}, 1}, Case{"truncated", "a\xD0", {0xDCD0}, 1},
          Case{"overlong", "\xC0\xAF", {0xDCC0, 0xDCAF}, 0},
          Case{"surrogate", "\xED\xA0\x80", {0xDCED, 0xDCA0, 0xDC80}, 0},
          Case{"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xDCF4, 0xDC90, 0xDC80, 0xDC80}, 0},
          Case{"bad lead", "Кот \xFF", {0xDCFF}, 7}}) {
        InvalidBytes invalid;
        const Cp1251Text encoded = EncodeCp1251(c.input, &invalid);
        EXPECT_EQ(encoded.foreign, c.escaped) << c.name;
        EXPECT_EQ(invalid.count, c.escaped.size()) << c.name;
        EXPECT_EQ(invalid.first, c.first) << c.name;
        EXPECT_EQ(DecodeCp1251(encoded.bytes, encoded.foreign), c.input) << c.name;
    }
}

TEST(TextCodec, AForeignByteWithNothingBesideItLeavesAsReplacement) {
    // No list is passed here, so there is no character to put back for the byte 0x98.
    EXPECT_EQ(DecodeCp1251("a\x98"), "a\uFFFD");
}

// IsValidUtf8 stops at the first bad sequence, so it must judge as the full encoding counts.
TEST(TextCodec, ValidUtf8IsWhatEncodingFindsNoInvalidByteIn) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ascii longer than a word", "plain ascii text, longer than eight", true},
        {"russian", "\u0421\u043B\u043E\u0432\u043E \u0451\u0436", true},
        {"three and four bytes", "\u2014 \U0001F600", true},
        {"windows-1251 letters", "\xD1\xEB\xEE\xE2\xEE", false},
        {"bad byte after a word of ascii", "abcdefgh\xFF", false},
        {"sequence cut at the end", "abc\xD0", false},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"continuation alone", "\x80", false},
    };
    for (const Case& c : cases) {
        InvalidBytes invalid;
        (void)EncodeCp1251(c.bytes, &invalid);
        // Both functions are held to the same expected value, so a failure shows which of the two
        // is wrong and not just that they differ.
        EXPECT_EQ(invalid.count == 0, c.valid) << c.name;
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
    }
}

// One character at a time, as the in-place engines line source bytes up with a parser's text: a
// sequence that is not well formed is U+FFFD one byte long, a real U+FFFD three bytes long.
TEST(TextCodec, DecodesOneCharacterAtAPosition) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t at;
        char32_t character;
        std::size_t next;
    };
    const Case cases[] = {
        {"ascii", "ab", 1, U'b', 2},
        {"two bytes", "x\xD0\xBA", 1, U'к', 3},
        {"three bytes", "\xE2\x80\x94", 0, U'—', 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0, 0x1F600, 4},
        {"a real replacement character", "\xEF\xBF\xBD", 0, 0xFFFD, 3},
        {"cut by the end", "a\xD0", 1, 0xFFFD, 2},
        {"lone continuation", "\x80\x80", 0, 0xFFFD, 1},
        {"continuation missing", "\xD0z", 0, 0xFFFD, 1},
        {"overlong", "\xC0\xAF", 0, 0xFFFD, 1},
        {"surrogate", "\xED\xA0\x80", 0, 0xFFFD, 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0xFFFD, 1},
        {"no lead at all", "\xFF", 0, 0xFFFD, 1},
    };
    for (const Case& c : cases) {
        // The index goes in as the start of the character and comes out just past it: for
        // "x\xD0\xBA" it goes from 1 to 3. A malformed sequence moves it by one byte, so a loop
        // over damaged text still goes forward.
        std::size_t i = c.at;
        EXPECT_EQ(DecodeUtf8At(c.bytes, i), c.character) << c.name;
        EXPECT_EQ(i, c.next) << c.name;
    }
    // The length is told from the first byte alone. A continuation byte such as 0x80 and an
    // impossible lead such as 0xF8 count as 1 and not 0, so stepping by the result cannot stand
    // still.
    EXPECT_EQ(Utf8SequenceLength('a'), 1u);
    EXPECT_EQ(Utf8SequenceLength(0xD0), 2u);
    EXPECT_EQ(Utf8SequenceLength(0xE2), 3u);
    EXPECT_EQ(Utf8SequenceLength(0xF0), 4u);
    EXPECT_EQ(Utf8SequenceLength(0x80), 1u);
    EXPECT_EQ(Utf8SequenceLength(0xF8), 1u);
}

}  // namespace
}  // namespace softhyph
