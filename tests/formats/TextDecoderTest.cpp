// Choosing a text's encoding, and decoding it piece by piece with nothing lost.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <random>

#include "formats/TextDecoder.h"
#include "formats/TextFile.h"

namespace softhyph {
namespace {

using namespace std::string_literals;

// Plain Russian prose, in characters every Cyrillic code page has.
constexpr std::string_view kProse =
    "Иван Петрович долго стоял у окна и смотрел, как над рекой поднимается туман. "
    "Потом он сел за стол, раскрыл тетрадь и начал писать письмо старому другу, "
    "которого не видел уже много лет. Он писал о погоде, о детях, о работе в школе "
    "и о том, что весной они наконец поедут к морю.\n";

// `utf8` in the encoding iconv calls `name`.
std::string Recoded(std::string_view utf8, const char* name) {
    const iconv_t converter = ::iconv_open(name, "UTF-8");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << name;
    std::string out(utf8.size() * 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* to = out.data();
    std::size_t inLeft = utf8.size();
    std::size_t outLeft = out.size();
    EXPECT_NE(::iconv(converter, &in, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1));
    ::iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}

struct CodePageCase {
    const char* name;
    const char* iconvName;
    Encoding encoding;
};

class LegacyCodePage : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(LegacyCodePage, IsRecognisedAndDecoded) {
    const std::string bytes = Recoded(kProse, GetParam().iconvName);
    EXPECT_EQ(GuessEncoding(bytes, true).encoding, GetParam().encoding);
    TextReading reading;
    const StyledDocument lines = ReadText(bytes, std::nullopt, &reading);
    EXPECT_EQ(reading.invalid.count, 0u);
    EXPECT_EQ(WriteText(lines), kProse);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LegacyCodePage,
    ::testing::Values(CodePageCase{"Windows1251", "CP1251", Encoding::Windows1251},
                      CodePageCase{"Koi8R", "KOI8-R", Encoding::Koi8R},
                      CodePageCase{"Ibm866", "IBM866", Encoding::Ibm866},
                      CodePageCase{"Iso8859_5", "ISO-8859-5", Encoding::Iso8859_5},
                      CodePageCase{"MacCyrillic", "MACCYRILLIC", Encoding::MacCyrillic},
                      CodePageCase{"Utf16LeWithoutMark", "UTF-16LE", Encoding::Utf16Le},
                      CodePageCase{"Utf16BeWithoutMark", "UTF-16BE", Encoding::Utf16Be}),
    [](const auto& info) { return info.param.name; });

TEST(GuessEncoding, UsesAMarkAndOtherwiseTheBytes) {
    EXPECT_EQ(GuessEncoding("", true).encoding, Encoding::Utf8);
    EXPECT_EQ(GuessEncoding("plain ASCII", true).encoding, Encoding::Utf8);
    EXPECT_EQ(GuessEncoding("\xFF\xFE\x1A\x04"s, true).markLength, 2u);
    EXPECT_EQ(GuessEncoding("\xEF\xBB\xBF\xFF", true).encoding, Encoding::Utf8);
    // A few invalid bytes do not make UTF-8 something else.
    EXPECT_EQ(GuessEncoding("Иван и Ирина читают книгу \xff\n", true).encoding, Encoding::Utf8);
    // A character cut at the end of a sample that is not the whole input is not invalid.
    EXPECT_EQ(GuessEncoding("Кот \xD0", false).encoding, Encoding::Utf8);
    // A short Windows-1251 text, which no detector can place: the program's own code page.
    EXPECT_EQ(GuessEncoding("\xCA\xEE\xF2", true).encoding, Encoding::Windows1251);
}

TEST(EncodingNamed, TakesTheUsualSpellings) {
    EXPECT_EQ(EncodingNamed("UTF-8"), Encoding::Utf8);
    EXPECT_EQ(EncodingNamed("koi8_r"), Encoding::Koi8R);
    EXPECT_EQ(EncodingNamed("CP866"), Encoding::Ibm866);
    EXPECT_EQ(EncodingNamed("iso-8859-5"), Encoding::Iso8859_5);
    EXPECT_EQ(EncodingNamed("latin1"), std::nullopt);
    EXPECT_EQ(EncodingNamed(""), std::nullopt);
    // The names a web page may also give.
    EXPECT_EQ(EncodingNamed("x-cp1251"), Encoding::Windows1251);
    EXPECT_EQ(EncodingNamed("unicode-1-1-utf-8"), Encoding::Utf8);
}

// Decoded in pieces cut anywhere, a text gives what it gives whole: a character cut by a boundary
// is completed by the next piece, and the invalid bytes are the same, at the same offsets.
TEST(TextDecoder, PiecesCutAnywhereDecodeAsTheWhole) {
    const std::string utf8 = std::string(kProse) + "é 😀 \xff a\xD0" + "б \xE2\x82";
    const std::string inputs[] = {
        utf8, "\xFF\xFE"s + Recoded("Кот и пёс 😀", "UTF-16LE") + "\x3D\xD8\x41"s,
        Recoded(kProse, "KOI8-R")};
    const Encoding encodings[] = {Encoding::Utf8, Encoding::Utf16Le, Encoding::Koi8R};
    std::mt19937 random(7);
    for (std::size_t k = 0; k < 3; ++k) {
        const DecodedText whole = DecodeText(inputs[k], encodings[k]);
        for (int round = 0; round < 200; ++round) {
            const std::size_t mark = MarkLength(inputs[k], encodings[k]);
            TextDecoder decoder(encodings[k]);
            Cp1251Text text;
            for (std::size_t at = mark; at < inputs[k].size();) {
                const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 5)(random);
                decoder.Decode(std::string_view(inputs[k]).substr(at, length), text);
                at += length;
            }
            decoder.Finish(text);
            ASSERT_EQ(text.bytes, whole.text.bytes) << k;
            ASSERT_EQ(text.foreign, whole.text.foreign) << k;
            ASSERT_EQ(decoder.Invalid().count, whole.invalid.count) << k;
            ASSERT_EQ(decoder.Invalid().first + mark, whole.invalid.first) << k;
        }
    }
    // The 0xFF, the 0xD0 that no continuation follows, and the two bytes of the cut tail.
    EXPECT_EQ(DecodeText(utf8).invalid.count, 4u);
}

TEST(TextDecoder, AnOddByteOfUtf16IsKept) {
    const DecodedText decoded = DecodeText("\xFF\xFE\x1A\x04\x41"s);
    EXPECT_EQ(decoded.invalid.count, 1u);
    EXPECT_EQ(decoded.invalid.first, 4u);
    EXPECT_EQ(WriteText(ReadText("\xFF\xFE\x1A\x04\xE9"s)), "К\xE9\n");
}

// A UTF-16 surrogate without its other half stands for no character: its two bytes enter as
// escaped bytes, are counted as invalid, and the text output writes them back as they were,
// whole or in pieces cut anywhere.
struct LoneSurrogateCase {
    const char* name;
    std::string input;
    std::string written;  // the text output of the decoded text
    std::size_t count;
    std::size_t first;
};

class LoneSurrogates : public ::testing::TestWithParam<LoneSurrogateCase> {};

TEST_P(LoneSurrogates, AreKeptAsTheirBytes) {
    const LoneSurrogateCase& c = GetParam();
    const DecodedText whole = DecodeText(c.input);
    EXPECT_EQ(DecodeCp1251(whole.text.bytes, whole.text.foreign), c.written);
    EXPECT_EQ(whole.invalid.count, c.count);
    if (c.count > 0) {
        EXPECT_EQ(whole.invalid.first, c.first);
    }
    const std::size_t mark = MarkLength(c.input, whole.encoding);
    for (std::size_t cut = mark; cut <= c.input.size(); ++cut) {
        TextDecoder decoder(whole.encoding);
        Cp1251Text text;
        decoder.Decode(std::string_view(c.input).substr(mark, cut - mark), text);
        decoder.Decode(std::string_view(c.input).substr(cut), text);
        decoder.Finish(text);
        EXPECT_EQ(text.bytes, whole.text.bytes) << "cut at " << cut;
        EXPECT_EQ(text.foreign, whole.text.foreign) << "cut at " << cut;
        EXPECT_EQ(decoder.Invalid().count, c.count) << "cut at " << cut;
        if (c.count > 0) {
            EXPECT_EQ(decoder.Invalid().first + mark, c.first) << "cut at " << cut;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextDecoder, LoneSurrogates,
    ::testing::Values(
        LoneSurrogateCase{"LittleEndianHighAlone",
                          "\xFF\xFE\x1A\x04\x00\xD8"
                          "A\x00"s,
                          "К\x00\xD8"
                          "A"s,
                          2, 4},
        LoneSurrogateCase{"LittleEndianLowAlone",
                          "\xFF\xFE\x00\xDC"
                          "A\x00"s,
                          "\x00\xDC"
                          "A"s,
                          2, 2},
        LoneSurrogateCase{"BigEndianHighAlone",
                          "\xFE\xFF\x04\x1A\xD8\x3D\x00"
                          "A"s,
                          "К\xD8\x3D"
                          "A",
                          2, 4},
        LoneSurrogateCase{"BigEndianLowAlone",
                          "\xFE\xFF\xDE\x00\x00"
                          "A"s,
                          "\xDE\x00"
                          "A"s,
                          2, 2},
        LoneSurrogateCase{"HighAtTheEnd",
                          "\xFF\xFE"
                          "A\x00\x3D\xD8"s,
                          "A\x3D\xD8", 2, 4},
        LoneSurrogateCase{"HighAndAnOddByteAtTheEnd",
                          "\xFF\xFE"
                          "A\x00\x3D\xD8"
                          "B"s,
                          "A\x3D\xD8"
                          "B",
                          3, 4},
        LoneSurrogateCase{"HighBeforeAPair", "\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE"s, "\x3D\xD8😀", 2,
                          2},
        LoneSurrogateCase{"TwoLowsInARow", "\xFE\xFF\xDE\x00\xDC\x01"s, "\xDE\x00\xDC\x01"s, 4, 2},
        LoneSurrogateCase{"PairsAreNoneOfThem", "\xFF\xFE\x3D\xD8\x00\xDE"s, "😀", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InvalidBytesNote, GivesTheCountAndTheFirstOffset) {
    TextReading reading;
    (void)ReadText("Кот \xFF\xFE", std::nullopt, &reading);
    EXPECT_EQ(InvalidBytesNote("\"a.txt\"", reading), "");
    (void)ReadText("Иван и Ирина читают книгу \xff\n", std::nullopt, &reading);
    EXPECT_EQ(InvalidBytesNote("\"a.txt\"", reading),
              "\"a.txt\": 1 byte is not UTF-8 (the first at offset 47); it is kept as in the "
              "file, and shown as U+FFFD in the view, RTF and HTML.");
}

}  // namespace
}  // namespace softhyph
