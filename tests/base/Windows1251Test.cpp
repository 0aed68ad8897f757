#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include "base/TextCodec.h"
#include "base/Windows1251.h"

namespace softhyph {
namespace {

// The case pairs must be those of the code page: every byte lowers to the byte of the Unicode
// small letter of its character, when the code page has that letter, and stays otherwise.
TEST(Windows1251, LowersByEveryCasePairOfTheCodePage) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_NE(utf8, static_cast<locale_t>(nullptr));
    int pairs = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = Cp1251ToUnicode(static_cast<unsigned char>(byte));
        const auto lower = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
        const unsigned char expected = lower != c && UnicodeToCp1251(lower) != kForeignByte
                                           ? UnicodeToCp1251(lower)
                                           : static_cast<unsigned char>(byte);
        EXPECT_EQ(cp1251::ToLower(static_cast<unsigned char>(byte)), expected) << "byte " << byte;
        pairs += expected != byte;
    }
    freelocale(utf8);
    EXPECT_EQ(pairs, 26 + 32 + 15);  // Latin, А..Я, and the capitals outside the main block
}

}  // namespace
}  // namespace softhyph
