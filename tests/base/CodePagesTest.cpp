/*
 * Checks the code page tables in two ways: the KOI8-R decoder against iconv, one byte at a time,
 * and the recoding of whole strings to windows-1251 against bytes written out by hand.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "base/CodePages.h"

namespace softhyph {
namespace {

// KOI8-R is a table of the program's own: it must be glibc's, byte for byte.
TEST(CodePages, Koi8RAgreesWithIconvOnEveryByte) {
    // Naming the byte order in UTF-32LE keeps iconv from putting a byte order mark before the
    // character.
    const iconv_t cd = iconv_open("UTF-32LE", "KOI8-R");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    const CodePageDecoder& koi8 = DecoderForCodePage(kKoi8RCodePage);
    for (int byte = 0; byte < 256; ++byte) {
        char in[1] = {static_cast<char>(byte)};
        unsigned char out[4] = {};
        // iconv moves these pointers and counts on, so each byte starts with fresh ones.
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1))
            << byte;
        // The top byte is widened first, since as an int its shift by 24 could reach the sign bit.
        const char32_t viaIconv =
            out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
        EXPECT_EQ(koi8.unicode[byte], viaIconv) << "byte " << byte;
    }
    iconv_close(cd);
}

TEST(CodePages, RecodeASingleByteTextToWindows1251) {
    struct Case {
        const char* name;
        int codePage;
        std::string bytes;
        std::string cp1251;
    };
    // A character that windows-1251 lacks becomes 0x98, the byte that code page leaves unassigned.
    // The replacement goes byte by byte: the pair 82 A0 of code page 932 gives two of them.
    const Case cases[] = {
        {"empty", kKoi8RCodePage, "", ""},
        {"ascii stays", kKoi8RCodePage, "a-1.", "a-1."},
        {"koi8-r letters", kKoi8RCodePage, "\xEB\xCF\xD4 \xC0\xDF",
         "\xCA\xEE\xF2 \xFE\xFA"},  // Кот юъ
        {"koi8-r yo", kKoi8RCodePage, "\xA3\xB3", "\xB8\xA8"},
        {"koi8-r no-break space", kKoi8RCodePage, "\x9A", "\xA0"},
        {"koi8-r box drawing has no byte", kKoi8RCodePage, "\x80\xBE", "\x98\x98"},
        {"windows-1251 stays", 1251, "\x80\x98\xFF", "\x80\x98\xFF"},
        {"a double-byte code page has nothing above ascii", 932, "a\x82\xA0", "a\x98\x98"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecodedToCp1251(c.bytes, c.codePage), c.cp1251) << c.name;
}

}  // namespace
}  // namespace softhyph
