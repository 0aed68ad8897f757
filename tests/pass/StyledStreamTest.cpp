// The RTF stream against the whole-document pass: an RTF document read in pieces cut anywhere,
// walked by the carry-over as it comes, hyphenated in runs cut anywhere on any number of cores
// and written in pieces gives, byte for byte, what reading it whole, Button5Click over R1 and
// R2 and writing Rx2 whole give, styles included.

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Posix.h"
#include "dictionary/BuiltInWordList.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "formats/RtfReader.h"
#include "formats/TextFile.h"
#include "hyphenation/BuiltInPatterns.h"
#include "intake/RtfStream.h"
#include "pass/HyphenationPass.h"
#include "pass/LineRebuilder.h"
#include "pass/StyledStream.h"

namespace softhyph {
namespace {

constexpr OutputFormat kFormats[] = {OutputFormat::Text, OutputFormat::Rtf, OutputFormat::Html};

// How R2 is made from the document: its text in place (a file read directly), or its text
// written as plain text and read back (what the office route pastes).
enum class Plain { InPlace, AsPasted };

std::string WholeDocumentPass(const std::string& rtf, OutputFormat format, Plain plain,
                              const RussianPatternSets* unknownWords = nullptr) {
    MemoryFormattedSource R1(ReadRtf(rtf));
    MemoryPlainSource R2;
    if (plain == Plain::InPlace)
        R2.LoadInPlace(R1);
    else
        R2.Load(ReadText(WriteText(R1.Document())));
    MemoryOutputEditor Rx2;
    Button5Click(BuiltInDictionary(), R1, R2, Rx2, nullptr, unknownWords);
    return WriteDocument(Rx2.Document(), format);
}

struct Cut {
    std::size_t piece;     // the bytes the reader's source gives at a time
    std::size_t runBytes;  // the plain text of a run of lines
    int jobs;
};

std::string StreamedPass(const std::string& rtf, OutputFormat format, Plain plain, Cut cut,
                         const RussianPatternSets* unknownWords = nullptr) {
    std::string_view rest = rtf;
    RtfReader reader(
        [&](char* to, std::size_t most) {
            const std::size_t n = std::min({most, cut.piece, rest.size()});
            std::copy_n(rest.data(), n, to);
            rest.remove_prefix(n);
            return n;
        },
        cut.piece);
    std::string out;
    DocumentWriter whole(format);
    whole.Begin(out);
    HyphenateStyledStream(
        BuiltInDictionary(), [&](StyledLine& line) { return reader.Next(line); },
        [&](const StyledDocument& lines, bool first, std::string& piece) {
            DocumentWriter(format,
                           first ? DocumentWriter::At::Start : DocumentWriter::At::AfterPlainLine)
                .Add(lines, piece);
        },
        [&](std::string_view piece) { out += piece; }, cut.jobs, unknownWords,
        plain == Plain::AsPasted ? PlainCopy(PlainAsPasted) : PlainCopy(), cut.runBytes);
    whole.End(out);
    return out;
}

// The document as softhyph-cli streams it: from a file, through RtfStream.
std::string FileStreamedPass(const std::string& rtf, OutputFormat format, int jobs) {
    const UniqueFd file(memfd_create("streamed.rtf", MFD_CLOEXEC));
    EXPECT_EQ(WriteAll(file.Get(), rtf), 0);
    const auto stream = RtfStream::Open(file.Get());
    EXPECT_NE(stream, nullptr);
    std::string out;
    if (stream)
        stream->Hyphenate(
            BuiltInDictionary(), format, [&](std::string_view piece) { out += piece; }, jobs);
    return out;
}

std::string Fixture(const std::string& name) {
    const auto path =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// RTF as word processors and the writer of this program write it, and as the carry-over finds
// it hard: words of the list in every case, styles changed mid-word and across lines in groups
// and by toggles, Cyrillic as \'hh, as \uN with fallbacks, as raw bytes of a code page; Latin
// text in another font's code page; tabs, no-break spaces, soft hyphens, dashes, one-letter
// words, numbers, lines without letters, hidden text, skipped destinations, empty lines, cells,
// and every kind of line end.
std::string GeneratedRtf(std::size_t bytes, unsigned seed) {
    std::mt19937 random(seed);
    const StringList& list = BuiltInDictionary().HyphenList();
    const std::vector<std::string> controls = {
        "\\b ", "\\b0 ", "{\\i ", "}", "\\ul ", "\\ulnone ", "\\strike ", "\\strike0 ", "\\plain ",
        "{\\b\\i ", "\\par ", "\\par\\par\\par ", "\\line ", "\\\n", "\\cell ", "\\row ", "\\tab ",
        "\\~", "\\-", "\\endash ", "\\emdash ", "1990 ", "12-й ", "и ", "а ", "\\'ab", "\\'bb",
        ", ", ". ", "  ", "abc ", "{\\f1 caf\\'e9 na\\'efve} ", "\\u1055\\'3f", "\\u8470?",
        "\\uc0\\u1078 \\uc1 ", "{\\v hidden}", "\\v x\\v0 ", "{\\*\\bkmkstart a}",
        "{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt \\'f1\\'e0\\'e9\\'f2}}",
        "{\\footnote \\'f1\\'ed\\'ee\\'f1\\'ea\\'e0}", "\\u128512?", "- ", "\\'96 ", "\\'b9 ",
        // One-letter words before a line end take the style of the break after them.
        "\\'e8\\par ", "{\\b \\'e0\\par}", "{\\i \\'ff\\line}\\par "};
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset0 "
        "Times;}}\r\n{\\stylesheet{\\s1 Normal;}}\\f0 ";
    if (random() % 3 == 0)
        rtf += "\\u65279?";  // a U+FEFF, which the pasted plain copy loses
    while (rtf.size() < bytes) {
        if (random() % 5 < 3) {
            std::string word(list.Line(static_cast<std::int64_t>(random() % list.Count())));
            std::erase(word, '\xAD');
            if (!word.empty() && random() % 4 == 0)
                word[0] = static_cast<char>(static_cast<unsigned char>(word[0]) & ~0x20);
            const auto how = random() % 6;
            for (std::size_t k = 0; k < word.size(); ++k) {
                const auto c = static_cast<unsigned char>(word[k]);
                if (random() % 40 == 0)
                    rtf += random() % 2 ? "{\\b " : "\\i0 ";  // a style changed in the word
                if (c < 0x80) {
                    rtf += static_cast<char>(c);
                } else if (how == 0) {
                    rtf += "\\u" + std::to_string(Cp1251ToUnicode(c)) + "?";
                } else if (how == 1) {
                    rtf += static_cast<char>(c);  // a raw byte in the font's code page
                } else {
                    constexpr char kHex[] = "0123456789abcdef";
                    rtf += "\\'";
                    rtf += kHex[c >> 4];
                    rtf += kHex[c & 15];
                }
            }
            rtf += random() % 8 == 0 ? "\r\n" : " ";
        } else {
            rtf += controls[random() % controls.size()];
        }
    }
    rtf += "}";
    return rtf;
}

TEST(StyledStream, FixturesStreamAsTheWholeDocumentPassGivesThem) {
    for (const char* name : {"rtf/word.rtf", "rtf/libreoffice.rtf", "rtf/wordpad.rtf",
                             "office/styles.rtf", "cli/letter.rtf"}) {
        const std::string rtf = Fixture(name);
        for (const OutputFormat format : kFormats)
            for (const Plain plain : {Plain::InPlace, Plain::AsPasted}) {
                const std::string whole = WholeDocumentPass(rtf, format, plain);
                for (const Cut cut : {Cut{1, 1, 1}, Cut{3, 20, 2}, Cut{4096, kStyledRunBytes, 0}})
                    EXPECT_TRUE(StreamedPass(rtf, format, plain, cut) == whole)
                        << name << ", format " << static_cast<int>(format) << ", piece "
                        << cut.piece << ", run " << cut.runBytes << ", jobs " << cut.jobs;
            }
        EXPECT_TRUE(FileStreamedPass(rtf, OutputFormat::Rtf, 0) ==
                    WholeDocumentPass(rtf, OutputFormat::Rtf, Plain::InPlace))
            << name;
    }
}

// Every piece boundary of the reading and every run boundary of the pass, on small documents.
TEST(StyledStream, GeneratedDocumentsCutEverywhereStreamAsWhole) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const std::string rtf = GeneratedRtf(600 + seed * 40, seed);
        const Plain plain = seed % 2 ? Plain::InPlace : Plain::AsPasted;
        const OutputFormat format = kFormats[seed % 3];
        const std::string whole = WholeDocumentPass(rtf, format, plain);
        for (const Cut cut :
             {Cut{1, 1, 1}, Cut{2, 1, 3}, Cut{1 + seed % 13, 1 + seed % 50, 2}, Cut{64, 200, 0}})
            ASSERT_TRUE(StreamedPass(rtf, format, plain, cut) == whole)
                << "seed " << seed << ", piece " << cut.piece << ", run " << cut.runBytes
                << ", jobs " << cut.jobs << "\n"
                << rtf;
    }
}

TEST(StyledStream, UnknownWordsByPatternsStreamAsWhole) {
    const std::string rtf = GeneratedRtf(20'000, 99);
    for (const OutputFormat format : kFormats)
        EXPECT_TRUE(StreamedPass(rtf, format, Plain::InPlace, {7, 300, 0}, &BuiltInPatterns()) ==
                    WholeDocumentPass(rtf, format, Plain::InPlace, &BuiltInPatterns()))
            << static_cast<int>(format);
}

TEST(StyledStream, ALargeDocumentStreamsAsWholeAtEveryNumberOfJobs) {
    const std::string rtf = GeneratedRtf(6 << 20, 7);
    const std::string whole = WholeDocumentPass(rtf, OutputFormat::Rtf, Plain::InPlace);
    const std::string serial = FileStreamedPass(rtf, OutputFormat::Rtf, 1);
    EXPECT_TRUE(serial == whole);
    for (const int jobs : {2, 3, 4, 8, 16, 0})
        EXPECT_TRUE(FileStreamedPass(rtf, OutputFormat::Rtf, jobs) == serial) << jobs << " jobs";
}

// A source that fails, or an output that fails, ends the pass with its exception at every number
// of jobs, the runs before it handed on, and leaves nothing running.
TEST(StyledStream, AFailingSourceOrOutputEndsThePassWithItsError) {
    const StyledDocument lines = ReadRtf(GeneratedRtf(2 << 20, 11));
    ASSERT_GT(lines.size(), 1000u);
    const auto writer = [](const StyledDocument& run, bool first, std::string& out) {
        DocumentWriter(OutputFormat::Text,
                       first ? DocumentWriter::At::Start : DocumentWriter::At::AfterPlainLine)
            .Add(run, out);
    };
    for (const int jobs : {1, 2, 0}) {
        std::size_t given = 0;
        std::string out;
        const auto failingSource = [&](StyledLine& line) {
            if (given == lines.size() / 2)
                throw Error("cannot read the input: Input/output error");
            line = lines[given++];
            return true;
        };
        EXPECT_THROW(
            HyphenateStyledStream(
                BuiltInDictionary(), failingSource, writer,
                [&](std::string_view piece) { out += piece; }, jobs, nullptr, nullptr, 4096),
            Error)
            << jobs << " jobs";
        EXPECT_FALSE(out.empty()) << jobs << " jobs";

        given = 0;
        std::size_t written = 0;
        const auto source = [&](StyledLine& line) {
            if (given == lines.size())
                return false;
            line = lines[given++];
            return true;
        };
        EXPECT_THROW(HyphenateStyledStream(
                         BuiltInDictionary(), source, writer,
                         [&](std::string_view) {
                             if (++written == 3)
                                 throw Error("cannot write to standard output: No space left");
                         },
                         jobs, nullptr, nullptr, 4096),
                     Error)
            << jobs << " jobs";
        EXPECT_EQ(written, 3u) << jobs << " jobs";
    }
}

// The cores the walk steps over are those the rebuilder looks up.
TEST(StyledStream, ForEachCoreGivesTheCoresTheRebuilderLooksUp) {
    LineRebuilder rebuild(BuiltInDictionary());
    std::string prepared;
    for (const char* line : {"«Привет», 12 мир!", "a\tб\xA0в  ", "  ", " ", "всё 3-й\t\t",
                             "\xAB\xA0\xE0\xA0\xBB", "abc 1990"}) {
        std::vector<std::string> looked, cut;
        rebuild(
            line, {}, [] {}, [&](std::string_view core, std::size_t) { looked.emplace_back(core); },
            [](std::size_t, std::string_view, bool) {});
        ForEachCore(line, prepared, [&](std::string_view core) { cut.emplace_back(core); });
        EXPECT_EQ(cut, looked) << line;
    }
}

}  // namespace
}  // namespace softhyph
