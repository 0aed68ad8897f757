/*
 * Checks the conversion between UTF-8 and Windows-1251 in both directions. Encoding splits a text
 * in two: `bytes` has one byte per character, and `foreign` holds, in order, the code points the
 * code page lacks, each marked in `bytes` by 0x98. Decoding needs both halves to give the text
 * back. Bytes that are not valid UTF-8 travel the same way, so a round trip returns malformed
 * input unchanged.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include "formats/TextCodec.h"

namespace softhyph {
namespace {

// The code page table against glibc's: every byte but the unassigned 0x98 decodes to the same
// character, and that character encodes back to the byte.
TEST(TextCodec, AgreesWithIconvOnEveryByte) {
    const iconv_t cd = iconv_open("UTF-8", "CP1251");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int byte = 0; byte < 256; ++byte) {
        // iconv reports an error for the unassigned byte, and the ASSERT_NE below would end the
        // test there.
        if (byte == kForeignByte)
            continue;
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1))
            << byte;
        // iconv moves outPtr past what it wrote, so this range is the whole UTF-8 character,
        // however many bytes it takes.
        const std::string viaIconv(out, outPtr);
        const std::string bytes(1, static_cast<char>(byte));
        EXPECT_EQ(DecodeCp1251(bytes), viaIconv) << "byte " << byte;
        EXPECT_EQ(EncodeCp1251(viaIconv).bytes, bytes) << "byte " << byte;
    }
    iconv_close(cd);
}

TEST(TextCodec, KeepsCharactersOutsideTheCodePageBesideTheBytes) {
    const std::string text = "Кот é ☺ 😀 \u00AD€";
    const Cp1251Text encoded = EncodeCp1251(text);
    // é, ☺ and 😀 each leave a 0x98; the soft hyphen and the euro sign have bytes of their own,
    // 0xAD and 0x88, and add nothing to `foreign`.
    EXPECT_EQ(encoded.bytes, "\xCA\xEE\xF2 \x98 \x98 \x98 \xAD\x88");
    EXPECT_EQ(encoded.foreign, (std::vector<char32_t>{0xE9, 0x263A, 0x1F600}));
    EXPECT_EQ(DecodeCp1251(encoded.bytes, encoded.foreign), text);
}

TEST(TextCodec, MalformedUtf8EntersAsEscapedBytesAndLeavesAsThem) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<char32_t> escaped;
        std::size_t first;
    };
    // Each bad byte becomes 0xDC00 plus its value, 0x80 giving 0xDC80, and is counted by itself:
    // an encoded surrogate makes three entries. `first` is a byte offset in the input, so after
    // "Кот " it is 3 * 2 + 1 = 7.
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
    // With no `foreign` list given, the 0x98 has no character to stand for.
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
        EXPECT_EQ(invalid.count == 0, c.valid) << c.name;
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
    }
}

}  // namespace
}  // namespace softhyph
