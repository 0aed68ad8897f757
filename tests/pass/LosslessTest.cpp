// Nothing is lost on the way through: any text comes out of the window's pass with exactly its
// characters, soft hyphens added and only the documented changes made (each non-empty line that
// does not end in a space, a tab or a no-break space gets one space; line ends become LF), and
// out of softhyph-cli's text route as itself, in UTF-8, with soft hyphens added and nothing else.
// Tabs, no-break spaces, bytes that are not UTF-8 and texts in the legacy Cyrillic code pages
// included.

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/mman.h>

#include <random>
#include <string>
#include <vector>

#include "base/Posix.h"
#include "base/TextCodec.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "intake/TextStream.h"
#include "pass/HyphenationPass.h"
#include "pass/TextPieces.h"

namespace softhyph {
namespace {

constexpr std::string_view kSoftHyphen = "\xC2\xAD";

const Dictionary& BuiltIn() {
    static const Dictionary& dictionary = BuiltInDictionary();
    return dictionary;
}

std::string Encoded(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

// What the pass may do to a text, soft hyphens aside: the bytes as they are, line ends made LF,
// and a space after each non-empty line that ends in none of space, tab and no-break space.
std::string Prepared(std::string_view text) {
    std::string out, line;
    const auto endLine = [&] {
        if (!line.empty() && !line.ends_with(' ') && !line.ends_with('\t') &&
            !line.ends_with("\u00A0"))
            line.push_back(' ');
        out += line;
        out.push_back('\n');
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            endLine();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line.push_back(text[i]);
        }
    }
    if (!line.empty())
        endLine();
    return out;
}

std::string Hyphenated(std::string_view input) {
    StyledDocument document = ReadDocument(input);
    MemoryPlainSource R2(document);
    MemoryFormattedSource R1(std::move(document));
    MemoryOutputEditor Rx2;
    Button5Click(BuiltIn(), R1, R2, Rx2);
    return WriteDocument(Rx2.Document(), OutputFormat::Text);
}

// The text as softhyph-cli writes it: from a file, in pieces of `pieceLength` bytes (0: as
// HyphenateText chooses), on `jobs` jobs.
std::string Streamed(std::string_view input, int jobs = 1, std::size_t pieceLength = 0) {
    const UniqueFd file(memfd_create("lossless", MFD_CLOEXEC));
    EXPECT_EQ(WriteAll(file.Get(), input), 0);
    const auto stream = TextStream::Open(file.Get());
    EXPECT_NE(stream, nullptr);
    stream->SetPieceLength(pieceLength);
    std::string out;
    HyphenateText(
        BuiltIn(), *stream, OutputFormat::Text, [&](std::string_view piece) { out += piece; },
        jobs);
    return out;
}

// Whether `output` is `expected` with soft hyphens put in, nothing else; counts them.
bool IsWithSoftHyphens(std::string_view output, std::string_view expected, std::size_t& added) {
    std::size_t i = 0;
    for (std::size_t o = 0; o < output.size();) {
        if (i < expected.size() && output[o] == expected[i]) {
            ++i, ++o;
        } else if (output.substr(o).starts_with(kSoftHyphen)) {
            ++added, o += kSoftHyphen.size();
        } else {
            return false;
        }
    }
    return i == expected.size();
}

// Texts of every kind of character, with words the list holds (so that soft hyphens go in)
// among them.
std::string RandomText(std::mt19937& random, const std::vector<std::u32string>& pieces) {
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1), count(0, 40);
    std::u32string text;
    for (std::size_t n = count(random); n > 0; --n)
        text += pieces[pick(random)];
    return Encoded(text);
}

const std::vector<std::u32string> kAnyPieces = {
    U"абажур", U"книгами",  U"Компьютерная", U"программа", U"по-русски", U"всё",    U"Ёлка",
    U"éàüß",   U"Ελληνικά", U"中文字",       U"😀🎉",        U"∑≈≠∞",      U"\u00AD", U"\u00A0",
    U"\t",     U" ",        U"  ",           U"\n",        U"«»—–",      U"1990",   U"hello",
    U"\uFFFD", U"\u0098",   U"\U0010FFFF",   U"\u2011",    U"\r\n",      U"\t\t",   U"10\u00A0000",
};

TEST(Lossless, AnyTextComesOutWithItsCharactersAndSoftHyphensAdded) {
    std::mt19937 random(11);
    int withSoftHyphens = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string input = RandomText(random, kAnyPieces);
        const std::string output = Hyphenated(input);
        std::size_t added = 0;
        ASSERT_TRUE(IsWithSoftHyphens(output, Prepared(input), added))
            << "input: " << input << "\noutput: " << output;
        withSoftHyphens += added > 0;
        // Short pieces, now and then on several jobs: lines end on either side of a piece's end.
        const std::string streamed = Streamed(input, round % 4 == 0 ? 4 : 1, 1 + round % 17);
        std::size_t streamedAdded = 0;
        ASSERT_TRUE(IsWithSoftHyphens(streamed, input, streamedAdded))
            << "input: " << input << "\nstreamed: " << streamed;
        EXPECT_EQ(streamedAdded, added) << "input: " << input;
    }
    EXPECT_GT(withSoftHyphens, 1000) << "the texts should give the dictionary something to do";
}

// UTF-8 with a few bytes that belong to no character: the text output writes each back (from
// softhyph-cli's text route: the input itself, byte for byte, soft hyphens aside).
TEST(Lossless, InvalidBytesComeBackAsTheyWent) {
    std::mt19937 random(12);
    const std::string strays[] = {"\xFF",     "\x80",         "\xC3",
                                  "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(strays) - 1);
    int withSoftHyphens = 0;
    for (int round = 0; round < 1000; ++round) {
        // Enough Russian for the few invalid bytes to leave no doubt that the text is UTF-8.
        std::string input =
            "Компьютерная программа абажур книгами, Компьютерная программа "
            "абажур книгами " +
            RandomText(random, kAnyPieces);
        for (int k = 0; k < 2; ++k) {
            // Between characters: one inside a character would make its own bytes invalid too.
            std::size_t at = std::uniform_int_distribution<std::size_t>(0, input.size())(random);
            while (at < input.size() && (static_cast<unsigned char>(input[at]) & 0xC0) == 0x80)
                ++at;
            input.insert(at, strays[pick(random)]);
        }
        input += strays[pick(random)];  // the last character cut short, say
        const std::string output = Hyphenated(input);
        std::size_t added = 0;
        ASSERT_TRUE(IsWithSoftHyphens(output, Prepared(input), added))
            << "input: " << input << "\noutput: " << output;
        withSoftHyphens += added > 0;
        const std::string streamed = Streamed(input);
        ASSERT_TRUE(IsWithSoftHyphens(streamed, input, added))
            << "input: " << input << "\nstreamed: " << streamed;
    }
    EXPECT_GT(withSoftHyphens, 900);
}

std::string Recoded(std::string_view text, const char* to, const char* from) {
    const iconv_t converter = ::iconv_open(to, from);
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    char* put = out.data();
    std::size_t inLeft = text.size();
    std::size_t outLeft = out.size();
    const std::size_t done = ::iconv(converter, &in, &inLeft, &put, &outLeft);
    ::iconv_close(converter);
    EXPECT_NE(done, static_cast<std::size_t>(-1)) << to << " from " << from;
    out.resize(out.size() - outLeft);
    return out;
}

// A text in each legacy code page comes out as the same text in UTF-8, soft hyphens added (from
// softhyph-cli's text route: the text's own line ends, in UTF-8).
TEST(Lossless, TextsInTheLegacyCodePagesComeOutWithTheirCharacters) {
    const std::vector<std::u32string> russian = {
        U"абажур ",      U"книгами ", U"Компьютерная ", U"программа ", U"по-русски ", U"всё ",
        U"Ёлка ",        U"дом\t",    U"и\u00A0",       U"сад, ",      U"река. ",     U"\n",
        U"поднимается ", U"туман ",   U"письмо ",       U"другу ",     U"(школа) ",   U"1990 ",
    };
    std::mt19937 random(13);
    for (const char* page : {"CP1251", "KOI8-R", "IBM866", "ISO-8859-5", "MACCYRILLIC"}) {
        int withSoftHyphens = 0;
        for (int round = 0; round < 200; ++round) {
            // Long enough to tell the code pages apart.
            std::string utf8 =
                "Иван Петрович долго стоял у окна и смотрел, как над рекой "
                "поднимается туман; потом он сел писать письмо старому другу. ";
            utf8 += RandomText(random, russian);
            const std::string input = Recoded(utf8, page, "UTF-8");
            const std::string output = Hyphenated(input);
            std::size_t added = 0;
            ASSERT_TRUE(IsWithSoftHyphens(output, Prepared(utf8), added))
                << page << "\ninput: " << utf8 << "\noutput: " << output;
            withSoftHyphens += added > 0;
            const std::string streamed = Streamed(input);
            ASSERT_TRUE(IsWithSoftHyphens(streamed, utf8, added))
                << page << "\ninput: " << utf8 << "\nstreamed: " << streamed;
        }
        EXPECT_GT(withSoftHyphens, 190) << page;
    }
}

}  // namespace
}  // namespace softhyph
