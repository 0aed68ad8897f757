// The streaming pass against the whole-document pass: a text read in pieces, hyphenated on any
// number of cores and written in pieces gives, byte for byte, what reading the whole text,
// Button5Click and writing the whole result give: as RTF and HTML, what WriteDocument writes; as
// text, the pass's lines with the input's own line ends (its breaks, no space added), which is
// the input with soft hyphens put in.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/Posix.h"
#include "base/TextCodec.h"
#include "base/Wait.h"
#include "dictionary/BuiltInWordList.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "formats/TextDecoder.h"
#include "formats/TextFile.h"
#include "hyphenation/BuiltInPatterns.h"
#include "intake/TextStream.h"
#include "pass/HyphenationPass.h"
#include "pass/LineRebuilder.h"
#include "pass/StreamingPass.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

constexpr OutputFormat kFormats[] = {OutputFormat::Text, OutputFormat::Rtf, OutputFormat::Html};

// The whole-document pass's output as the streaming pass is to give it. Text: each of Rx2's
// lines without the space the pass adds to a line that ends in none of space, tab and no-break
// space, followed by its source line's own break, after UTF-8's byte-order mark when the text
// has a mark.
std::string WholeDocumentPass(const std::string& bytes, OutputFormat format) {
    MemoryFormattedSource R1(ReadDocument(bytes));
    PlainView R2(R1);
    MemoryOutputEditor Rx2;
    Button5Click(BuiltInDictionary(), R1, R2, Rx2);
    const StyledDocument output = Rx2.Document();
    if (format != OutputFormat::Text)
        return WriteDocument(output, format);
    std::string text = GuessEncoding(bytes, true).markLength > 0 ? "\xEF\xBB\xBF" : "";
    std::size_t i = 0;
    ForEachLineAndBreak(
        DecodeText(bytes).text,
        [&](std::string_view source, const ForeignCharacters&, std::string_view lineBreak) {
            const StyledLine& line = output.at(i++);
            std::string_view rebuilt = line.text;
            if (!source.empty() && !source.ends_with(' ') && !source.ends_with('\t') &&
                !source.ends_with('\xA0')) {
                EXPECT_TRUE(rebuilt.ends_with(' ')) << "line " << i;
                rebuilt.remove_suffix(1);
            }
            AppendDecodedCp1251(text, rebuilt, line.foreign);
            text += lineBreak;
        });
    EXPECT_EQ(i, output.size());
    return text;
}

// The text as softhyph-cli streams it: from a file, through TextStream, in pieces of
// `pieceLength` bytes (0: as HyphenateText chooses).
std::string StreamingPass(const std::string& bytes, OutputFormat format, int jobs,
                          std::size_t pieceLength = 0) {
    const UniqueFd file(memfd_create("streamed", MFD_CLOEXEC));
    EXPECT_EQ(WriteAll(file.Get(), bytes), 0);
    const auto stream = TextStream::Open(file.Get());
    EXPECT_NE(stream, nullptr);
    stream->SetPieceLength(pieceLength);
    std::string out;
    HyphenateText(
        BuiltInDictionary(), *stream, format, [&](std::string_view piece) { out += piece; }, jobs);
    return out;
}

// Words of the list and beyond it, in every case, with the bytes that the pass treats apart:
// tabs, no-break spaces, soft hyphens, hyphens, Latin letters, digits, punctuation, characters
// outside Windows-1251, empty lines, and all three line breaks.
std::string GeneratedText(std::size_t bytes, unsigned seed, bool utf8) {
    std::mt19937 random(seed);
    const StringList& lines = BuiltInDictionary().HyphenList();
    std::string words;
    const std::vector<std::string> extras = {"\t", "\xA0", "-", "  ",   "abc",  "42", "«",
                                             "»",  ",",    ".", "\xAD", "\x98", "ё"};
    std::string text;
    while (text.size() < bytes) {
        const auto pick = random() % 20;
        if (pick < 12) {
            std::string word(lines.Line(static_cast<std::int64_t>(random() % lines.Count())));
            std::erase(word, '\xAD');
            if (!word.empty() && random() % 4 == 0)
                word[0] = static_cast<char>(static_cast<unsigned char>(word[0]) & ~0x20);
            if (random() % 5 == 0 && word.size() > 3)
                word.resize(word.size() - 1 - random() % 2);
            text += word;
            text += ' ';
        } else if (pick < 17) {
            text += extras[random() % extras.size()];
        } else {
            const char* breaks[] = {"\n", "\r\n", "\r", "\n\n\n"};
            text += breaks[random() % 4];
        }
    }
    if (!utf8)
        return text;
    // The same in UTF-8, with a character outside the code page now and then.
    std::string out;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) == 0x98)
            out += "\xE2\x98\xBA";  // ☺
        else
            AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
    }
    return out;
}

// `text` (Windows-1251) in UTF-16 with a byte-order mark; each 0x98 becomes a character beyond
// the first plane (a surrogate pair), and each 0x81 a unit whose low byte is a LF's, U+0D0A.
std::string Utf16Of(const std::string& text, bool bigEndian) {
    std::string utf16 = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const auto unit = [&](char32_t v) {
        const char high = static_cast<char>(v >> 8), low = static_cast<char>(v & 0xFF);
        utf16 += bigEndian ? high : low;
        utf16 += bigEndian ? low : high;
    };
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const char32_t u = byte == 0x98 ? 0x1F600 : byte == 0x81 ? 0x0D0A : Cp1251ToUnicode(byte);
        if (u >= 0x10000) {
            unit(0xD800 + ((u - 0x10000) >> 10));
            unit(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            unit(u);
        }
    }
    return utf16;
}

struct Case {
    const char* name;
    std::string bytes;
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"empty", ""},
        {"one line without a break", "Абажур и книгами."},
        {"only breaks", "\n\r\n\r\r\n\n"},
        {"a final CR", "абажур\r"},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF"
         "абажур книгами\r\n"},
        {"UTF-16 little-endian", std::string("\xFF\xFE\x30\x04\x31\x04\x30\x04\x36\x04\x43\x04"
                                             "\x40\x04\n\x00\x3D\xD8\x00\xDE",
                                             20)},
        {"UTF-16 with a cut surrogate", std::string("\xFE\xFF\x04\x30\xD8\x3D", 6)},
        {"Windows-1251", "\xC0\xE1\xE0\xE6\xF3\xF0 \xE8 \xEA\xED\xE8\xE3\xE0\xEC\xE8.\r\n"},
        {"generated, Windows-1251, across many pieces", GeneratedText(5 << 20, 1, false)},
        {"generated, UTF-8, across many pieces", GeneratedText(4 << 20, 2, true)},
    };
    cases.push_back(
        {"300 KB of empty lines, then text", std::string(300'000, '\n') + "Абажур и книгами.\n"});
    // Pieces that can end only at a CR, or at no break at all.
    std::string crOnly = GeneratedText(3 << 20, 6, false);
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    cases.push_back({"only CR breaks", crOnly});
    std::string oneLine = GeneratedText(3 << 20, 7, false);
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
    cases.push_back({"one line of 3 MB", oneLine});
    // UTF-16, with pairs and breaks across its pieces.
    const std::string utf16 = Utf16Of(GeneratedText(2 << 20, 8, false), false);
    cases.push_back({"UTF-16 across many pieces", utf16});
    // A UTF-8 text whose last byte breaks it: Windows-1251 as a whole.
    std::string broken = GeneratedText(3 << 20, 3, true);
    broken += '\xFF';
    cases.push_back({"UTF-8 but for its last byte", broken});
    return cases;
}

TEST(StreamingPass, GivesWhatTheWholeDocumentPassGives) {
    for (const Case& c : Cases()) {
        for (const OutputFormat format : kFormats) {
            const std::string whole = WholeDocumentPass(c.bytes, format);
            EXPECT_TRUE(StreamingPass(c.bytes, format, 1) == whole)
                << c.name << ", format " << static_cast<int>(format);
        }
    }
}

// "·" for each soft hyphen.
std::string WithSoftHyphens(std::string_view visible) {
    std::string text;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        if (visible.substr(i).starts_with("·")) {
            text += "\u00AD";
            ++i;
        } else {
            text += visible[i];
        }
    }
    return text;
}

// softhyph-cli's text output is a filter's: the input given back with soft hyphens put in, its
// line ends as they were, at any number of jobs and with the pieces cut after any byte.
TEST(StreamingPass, GivesTheTextBackWithSoftHyphensPutIn) {
    const struct {
        const char* name;
        std::string input;
        std::string output;  // UTF-8, "·" for a soft hyphen
    } cases[] = {
        {"LF", "абажур\nи книгами\n", "аба·жур\nи кни·га·ми\n"},
        {"CR LF", "абажур\r\nи книгами\r\n", "аба·жур\r\nи кни·га·ми\r\n"},
        {"CR", "абажур\rи книгами\r", "аба·жур\rи кни·га·ми\r"},
        {"mixed", "абажур\r\nкнигами\n\rабажур\r\r\nкнигами\n",
         "аба·жур\r\nкни·га·ми\n\rаба·жур\r\r\nкни·га·ми\n"},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF"
         "абажур\r\n",
         "\xEF\xBB\xBF"
         "аба·жур\r\n"},
        {"UTF-16LE with a byte-order mark",
         Utf16Of("\xE0\xE1\xE0\xE6\xF3\xF0\r\n\xEA\xED\xE8\xE3\xE0\xEC\xE8\n", false),
         "\xEF\xBB\xBF"
         "аба·жур\r\nкни·га·ми\n"},
        {"UTF-16BE with a byte-order mark, no break at the end",
         Utf16Of("\xE0\xE1\xE0\xE6\xF3\xF0\r\xEA\xED\xE8\xE3\xE0\xEC\xE8", true),
         "\xEF\xBB\xBF"
         "аба·жур\rкни·га·ми"},
        {"a last line without a break", "абажур\nкнигами.", "аба·жур\nкни·га·ми."},
        {"one word without a break", "абажур", "аба·жур"},
        {"empty", "", ""},
        {"only breaks", "\n\r\n\r\n\n", "\n\r\n\r\n\n"},
        {"a line of only spaces", "абажур\n   \nкнигами\n", "аба·жур\n   \nкни·га·ми\n"},
        {"a single space", " ", " "},
        {"a line ending in a tab", "абажур\t\nи\tкнигами\t", "аба·жур\t\nи\tкни·га·ми\t"},
        {"a line ending in spaces", "абажур \nкнигами  \n", "аба·жур \nкни·га·ми  \n"},
        {"a line ending in a no-break space", "абажур\u00A0\n", "аба·жур\u00A0\n"},
        {"a soft hyphen at a line's end", "абажур\u00AD\n", "аба·жур\u00AD\n"},
    };
    for (const auto& c : cases) {
        const std::string expected = WithSoftHyphens(c.output);
        // Pieces of every length up to the whole text, and as HyphenateText chooses.
        for (std::size_t pieceLength = 0; pieceLength <= c.input.size() + 1; ++pieceLength)
            for (const int jobs : {1, 4})
                EXPECT_EQ(StreamingPass(c.input, OutputFormat::Text, jobs, pieceLength), expected)
                    << c.name << ", pieces of " << pieceLength << ", " << jobs << " jobs";
        EXPECT_EQ(StreamingPass(c.input, OutputFormat::Text, 1),
                  WholeDocumentPass(c.input, OutputFormat::Text))
            << c.name;
    }
}

// RTF is told by its content after any amount of white space, as a whole reading tells it, and
// is left to the whole reading.
TEST(StreamingPass, LeavesRtfBehindWhiteSpaceToTheWholeReading) {
    for (const std::string& bytes :
         {std::string("{\\rtf1 x}"), std::string(300'000, '\n') + "{\\rtf1 x}",
          "\xEF\xBB\xBF" + std::string(100'000, ' ') + "{\\rtf1 x}"}) {
        const UniqueFd file(memfd_create("rtf", MFD_CLOEXEC));
        ASSERT_EQ(WriteAll(file.Get(), bytes), 0);
        EXPECT_EQ(TextStream::Open(file.Get()), nullptr) << bytes.size();
    }
}

TEST(StreamingPass, GivesTheSameOutputAtEveryNumberOfJobs) {
    const std::string text = GeneratedText(6 << 20, 4, true);
    const std::string serial = StreamingPass(text, OutputFormat::Rtf, 1);
    for (const int jobs : {2, 3, 4, 8, 16, 0})
        EXPECT_TRUE(StreamingPass(text, OutputFormat::Rtf, jobs) == serial) << jobs << " jobs";
}

// Lines longer than a piece, some of them longer than all the pieces in flight may read
// together (8 MB): those wait for the pieces ahead of them and go through alone.
TEST(StreamingPass, GivesTheSameOutputAtEveryNumberOfJobsWithLongLines) {
    const auto line = [](std::size_t bytes, unsigned seed) {
        std::string text = GeneratedText(bytes, seed, false);
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        return text + "\r\n";
    };
    std::string text = GeneratedText(1 << 20, 12, false);
    for (unsigned i = 0; i < 6; ++i)
        text += line(700'000, 20 + i);
    text += line(9 << 20, 13) + GeneratedText(300'000, 14, false) + line(200'000, 15);
    const std::string serial = StreamingPass(text, OutputFormat::Text, 1);
    for (const int jobs : {2, 4, 16})
        EXPECT_TRUE(StreamingPass(text, OutputFormat::Text, jobs) == serial) << jobs << " jobs";
}

// Pieces of any length, down to a byte: a piece goes on to the next line break, and a line
// longer than a piece is looked for to its end a look-ahead at a time, its breaks (CR, LF,
// CR LF) falling on either side of the look-ahead's edge.
TEST(StreamingPass, GivesTheSameOutputWhateverThePieceLength) {
    constexpr std::size_t kLookAhead = 128 * 1024;
    std::string longLines;
    for (const char* lineBreak : {"\n", "\r", "\r\n"})
        for (std::size_t length = kLookAhead - 3; length <= kLookAhead + 2; ++length) {
            std::string line = GeneratedText(length, static_cast<unsigned>(length), false);
            std::replace(line.begin(), line.end(), '\n', ' ');
            std::replace(line.begin(), line.end(), '\r', ' ');
            line.resize(length);
            longLines += line + lineBreak;
        }
    std::string crOnly = GeneratedText(200'000, 9, false);
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    // Units whose low or high byte is a LF's or CR's, a pair cut by nothing but a break, a high
    // surrogate before a break, an odd last byte.
    std::string oddUnits = Utf16Of(GeneratedText(100'000, 16, false) + "\x81\n\x98\r\x81", true);
    oddUnits += std::string("\x0A\x00\x0D\x0A\xD8\x3D\x00\x0A\xD8\x3D\x00\x0D\x00\x41\x0A", 15);
    const Case cases[] = {
        {"long lines, broken at the look-ahead's edge", longLines},
        {"long lines ending in a CR", longLines + std::string(kLookAhead, '\xE0') + "\r"},
        {"only CR breaks", crOnly},
        {"generated, UTF-8", GeneratedText(300'000, 10, true)},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF"
         "абажур\r\nкнигами\r"},
        {"UTF-16 little-endian, long lines", Utf16Of(longLines, false)},
        {"UTF-16 big-endian, long lines", Utf16Of(longLines, true)},
        {"UTF-16 big-endian, odd units", oddUnits},
        {"UTF-16, only CR breaks", Utf16Of(crOnly, false)},
        {"UTF-16, a long line ending in a CR",
         Utf16Of(std::string(kLookAhead + 5, '\xE0') + "\r", false)},
    };
    for (const Case& c : cases) {
        const std::string whole = WholeDocumentPass(c.bytes, OutputFormat::Text);
        for (const std::size_t pieceLength : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                              std::size_t{64}, std::size_t{5000}, std::size_t{0}})
            for (const int jobs : {1, 4})
                EXPECT_TRUE(StreamingPass(c.bytes, OutputFormat::Text, jobs, pieceLength) == whole)
                    << c.name << ", pieces of " << pieceLength << ", " << jobs << " jobs";
    }
    EXPECT_TRUE(StreamingPass(longLines, OutputFormat::Rtf, 3, 7) ==
                WholeDocumentPass(longLines, OutputFormat::Rtf));
}

// RunInOrder's budget: the items being worked on or waiting to be written never weigh more
// than the budget together, and an item heavier than the budget is worked on alone; the writes
// keep the order of the reads, and the items are reused, two a job at most.
TEST(RunInOrder, KeepsWhatIsInFlightWithinItsBudget) {
    struct Item {
        int index = -1;
        std::size_t weight = 0;
    };
    constexpr std::size_t kBudget = 100;
    constexpr int kItems = 3000;
    std::mt19937 random(11);
    std::vector<std::size_t> weights;
    for (int i = 0; i < kItems; ++i) {
        const auto pick = random() % 20;
        weights.push_back(pick == 0 ? 250 : pick < 3 ? 0 : 5 + random() % 30);
    }
    for (const int jobs : {2, 4, 16}) {
        int read = 0;
        std::vector<int> written;
        std::atomic<std::size_t> working{0};
        std::atomic<int> workingItems{0};
        std::atomic<bool> overBudget{false}, heavyNotAlone{false};
        std::vector<const Item*> seen;
        std::mutex seenLock;
        RunInOrder<Item>(
            jobs,
            [&](Item& item) {
                if (read == kItems)
                    return false;
                item.index = read;
                item.weight = weights[static_cast<std::size_t>(read++)];
                return true;
            },
            [&](Item& item) {
                const std::size_t now = working += item.weight;
                const int items = ++workingItems;
                if (item.weight > kBudget ? items != 1 : now > kBudget)
                    (item.weight > kBudget ? heavyNotAlone : overBudget) = true;
                std::this_thread::sleep_for(std::chrono::microseconds(item.index * 7919 % 50));
                if (item.weight > kBudget && workingItems.load() != 1)
                    heavyNotAlone = true;
                const std::lock_guard lock(seenLock);
                if (std::find(seen.begin(), seen.end(), &item) == seen.end())
                    seen.push_back(&item);
            },
            [&](Item& item) {
                written.push_back(item.index);
                working -= item.weight;
                --workingItems;
            },
            [](const Item& item) { return item.weight; }, kBudget);
        std::vector<int> inOrder(kItems);
        std::iota(inOrder.begin(), inOrder.end(), 0);
        EXPECT_EQ(written, inOrder) << jobs << " jobs";
        EXPECT_FALSE(overBudget) << jobs << " jobs";
        EXPECT_FALSE(heavyNotAlone) << jobs << " jobs";
        EXPECT_LE(seen.size(), static_cast<std::size_t>(2 * jobs)) << jobs << " jobs";
    }
}

// A document of no item or of one is done on the calling thread, whatever the jobs: no pool is
// started for a short text. Two items or more go to the pool, and come out in order all the same.
TEST(RunInOrder, ADocumentOfOneItemStaysOnTheCallingThread) {
    for (const int items : {0, 1, 2, 3}) {
        int read = 0;
        std::vector<int> written;
        std::atomic<bool> elsewhere{false};
        const std::thread::id caller = std::this_thread::get_id();
        RunInOrder<int>(
            4,
            [&](int& item) {
                item = read;
                return read++ < items;
            },
            [&](int&) {
                if (std::this_thread::get_id() != caller)
                    elsewhere = true;
            },
            [&](int& item) { written.push_back(item); });
        std::vector<int> inOrder(static_cast<std::size_t>(items));
        std::iota(inOrder.begin(), inOrder.end(), 0);
        EXPECT_EQ(written, inOrder) << items << " items";
        if (items <= 1) {
            EXPECT_FALSE(elsewhere) << items << " items";
        }
    }
}

struct Line {
    std::string text;
    ForeignCharacters foreign;
    bool operator==(const Line&) const = default;
};

std::vector<Line> LinesOf(const Cp1251Text& text) {
    std::vector<Line> lines;
    ForEachLine(text, [&](std::string_view line, const ForeignCharacters& foreign) {
        lines.push_back({std::string(line), foreign});
    });
    return lines;
}

// What the streaming pass relies on: a text cut after its line breaks into pieces, each decoded
// by a decoder of its own, gives the lines of the whole, whatever bytes (invalid ones included)
// stand before a break.
TEST(TextPieces, DecodedApartGiveTheLinesOfTheWhole) {
    std::mt19937 random(5);
    const char alphabet[] = {'\r',   '\n',   'a',    '\x98', '\xC0', '\xD0', '\x90', '\xE2', '\x82',
                             '\xAC', '\xF0', '\x9F', '\xFF', '\xEF', '\xBB', '\xBF', '\xD8'};
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Windows1251, Encoding::Koi8R}) {
        for (int round = 0; round < 3000; ++round) {
            std::string bytes;
            const std::size_t length = random() % 40;
            for (std::size_t i = 0; i < length; ++i)
                bytes += alphabet[random() % sizeof alphabet];
            Cp1251Text whole;
            TextDecoder decoder(encoding);
            decoder.Decode(bytes, whole);
            decoder.Finish(whole);

            std::vector<Line> pieces;
            std::size_t start = 0;
            for (std::size_t i = 0; i <= bytes.size(); ++i) {
                const bool boundary =
                    i == bytes.size() ||
                    (i > 0 && (bytes[i - 1] == '\n' || (bytes[i - 1] == '\r' && bytes[i] != '\n')));
                if (!boundary || (i < bytes.size() && random() % 2 == 0))
                    continue;
                Cp1251Text text;
                TextDecoder own(encoding);
                own.Decode(std::string_view(bytes).substr(start, i - start), text);
                own.Finish(text);
                for (Line& line : LinesOf(text))
                    pieces.push_back(std::move(line));
                start = i;
            }
            ASSERT_EQ(pieces, LinesOf(whole)) << "round " << round;
        }
    }
}

// A UTF-8 piece as text the way through Windows-1251 makes it: the piece decoded, each line
// rebuilt exactly and written back, and the bytes that belong to no character counted. The UTF-8
// route copies all but the cores, and must give the same.
struct TextOut {
    std::string out;
    std::size_t invalid = 0;
    std::size_t firstInvalid = 0;
    bool operator==(const TextOut&) const = default;
};

TextOut ThroughWindows1251(LineRebuilder& rebuild, std::string_view utf8) {
    TextOut result;
    InvalidBytes invalid;
    const Cp1251Text text = EncodeCp1251(utf8, &invalid);
    ForEachLineAndBreak(text, [&](std::string_view line, const ForeignCharacters& foreign,
                                  std::string_view lineBreak) {
        if (!line.empty())
            AppendDecodedCp1251(result.out, rebuild.Exact(line, foreign), foreign);
        result.out += lineBreak;
    });
    result.invalid = invalid.count;
    result.firstInvalid = invalid.count > 0 ? invalid.first : 0;
    return result;
}

TextOut AsTextPiece(const Dictionary& dictionary, std::string_view utf8,
                    const HyphenationSettings& settings) {
    TextPiece piece;
    piece.first = true;
    piece.bytes.assign(utf8);
    HyphenateTextPiece(dictionary, OutputFormat::Text, {Encoding::Utf8, 0}, piece, settings);
    return {piece.out, piece.invalid.count, piece.invalid.count > 0 ? piece.invalid.first : 0};
}

// A list whose forms are more than soft hyphens in the key's letters (a capital inside, a letter
// the key lacks): the lines that meet them go the way through Windows-1251.
const Dictionary& OddForms() {
    static const Dictionary dictionary(support::WordListText({
        "А",
        "аба·жур",
        "абА·жур·чик",
        "К",
        "кни·га·ми",
        "П",
        "при·вет",
        "при·ве·ты·ы",
        "",
    }));
    return dictionary;
}

TEST(TextPieces, GiveUtf8TextWhatTheWayThroughWindows1251Gives) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"words and punctuation", "«Абажур», книгами — 12 pt; (Привет)!\n"},
        {"tabs and no-break spaces", "\tабажур\t\tкнигами\u00A0абажур\u00A0\n\u00A0\t\n"},
        {"letters outside А..я in a core", "всё абажурё-книгами ёж Ёлка абажур1книгами\n"},
        {"a character outside the code page in a core", "аба☺жур книгами😀абажур\n"},
        {"soft hyphens in the source", "аба\u00ADжур кни\u00AD\u00ADгами \u00AD\n"},
        {"invalid bytes", "аба\xFFжур \xD0 \xD1\x90\xD0\xC0книгами\xE2\x82 \xC0\xAF\x80\n"},
        {"a letter cut by the line's end", "книгами\xD0\nабажур\xD1"},
        {"combining marks", "абажу\u0301р кни\u0301гами\n\u0301абажур\nабажур\u0301 а\u0300\n"},
        {"a core longer than the cache keeps", std::string("абажур") + std::string(30, 'x') +
                                                   "книгами" + std::string(40, '-') + "абажур\n"},
        {"letters alone, longer than the cache keeps",
         [] {
             std::string word;
             for (int i = 0; i < 70; ++i)
                 word += "абажур";
             return word + " книгами\n";
         }()},
        {"forms of their own", "абажурчик Абажурчик приветыы привет абажур\n"},
        {"line ends", "абажур\r\nкнигами\rабажур\n\n\r\r\nкнигами"},
        {"spaces only", "   \n \n"},
        {"words the settings change", "Шекспир ШЕКСПИР закон ЗАКОН Москва научно во-вторых\n"},
        {"a ё beside a core", "всё ещё бельё Ёлки ёлки ЁЛКИ ёж Ёж ЁЖ ёШекспир Шекспирё\n"},
        {"a core of twice as many bytes as characters, not all letters",
         "научно\xD0«книгами☺абажурчик\n"},
    };
    // Thorough mode and each setting, alone and together: the answers the UTF-8 way writes are
    // the settings' too.
    const auto thorough = [](auto change) {
        HyphenationSettings settings(&BuiltInPatterns());
        change(settings);
        return settings;
    };
    const auto listOnly = [](auto change) {
        HyphenationSettings settings;
        change(settings);
        return settings;
    };
    const struct {
        const char* name;
        HyphenationSettings settings;
    } modes[] = {
        {"the list's answers", {}},
        {"thorough", thorough([](HyphenationSettings&) {})},
        {"fewest letters", listOnly([](HyphenationSettings& s) { s.minBefore = s.minAfter = 3; })},
        {"capitals hyphenated",
         listOnly([](HyphenationSettings& s) { s.capitals = WordsInCapitals::Hyphenate; })},
        {"capitalized left", listOnly([](HyphenationSettings& s) { s.leaveCapitalized = true; })},
        {"thorough, capitals left",
         thorough([](HyphenationSettings& s) { s.capitals = WordsInCapitals::Leave; })},
        {"thorough with every setting", thorough([](HyphenationSettings& s) {
             s.minBefore = 2;
             s.minAfter = 3;
             s.leaveCapitalized = true;
         })},
    };
    for (const Dictionary* dictionary : {&BuiltInDictionary(), &OddForms()}) {
        for (const auto& mode : modes) {
            LineRebuilder rebuild(*dictionary, mode.settings);
            // A line without a combining mark or a form of the list's own takes the UTF-8 way
            // under every setting, so that the rows above compare the two ways.
            const std::string plain = "Шекспир ШЕКСПИР всё бельё Ёлки научно во-вторых";
            std::string out;
            InvalidBytes invalid;
            EXPECT_TRUE(rebuild.AppendExactUtf8(plain, out, invalid, 0)) << mode.name;
            EXPECT_EQ(out, ThroughWindows1251(rebuild, plain).out) << mode.name;
            for (const auto& c : cases)
                EXPECT_EQ(AsTextPiece(*dictionary, c.text, mode.settings),
                          ThroughWindows1251(rebuild, c.text))
                    << c.name << ", " << mode.name;
            // Lines of random pieces of all of those.
            std::mt19937 random(11);
            const char* const parts[] = {
                "абажур", "книгами", "Привет", " ",         "\t",      "\u00A0",   "-", "ё",
                "\u00AD", "\u0301",  "☺",      "\xFF",      "\xD0",    "\xE2\x82", "x", "1",
                "«",      "\n",      "\r",     "абажурчик", "Шекспир", "ЗАКОН",    "Ё", "научно",
            };
            for (int round = 0; round < 2000; ++round) {
                std::string text;
                for (std::size_t i = random() % 30; i > 0; --i)
                    text += parts[random() % std::size(parts)];
                ASSERT_EQ(AsTextPiece(*dictionary, text, mode.settings),
                          ThroughWindows1251(rebuild, text))
                    << "round " << round << ", " << mode.name;
            }
        }
    }
}

}  // namespace
}  // namespace softhyph

namespace softhyph {
namespace {

// Every call the observer hears, in order.
struct HeardWords final : WordObserver {
    std::vector<std::tuple<std::int64_t, std::string, bool>> heard;
    void Word(std::int64_t position, std::string_view core, bool found) override {
        heard.emplace_back(position, std::string(core), found);
    }
};

struct PassResult {
    std::vector<std::tuple<std::string, std::vector<std::uint8_t>, ForeignCharacters>> lines;
    std::vector<std::tuple<std::int64_t, std::string, bool>> heard;
    bool operator==(const PassResult&) const = default;
};

PassResult PassAtJobs(const StyledDocument& source, int jobs,
                      const RussianPatternSets* unknownWords) {
    MemoryFormattedSource R1(source);
    PlainView R2(R1);
    MemoryOutputEditor Rx2;
    HeardWords observer;
    Button5Click(BuiltInDictionary(), R1, R2, Rx2, &observer, unknownWords, jobs);
    PassResult result;
    for (const StyledLine& line : Rx2.Document()) {
        std::vector<std::uint8_t> styles;
        for (const TFontStyles style : line.styles)
            styles.push_back(style.Bits());
        result.lines.emplace_back(line.text, styles, line.foreign);
    }
    result.heard = std::move(observer.heard);
    return result;
}

// The window's pass with its lines rebuilt on several cores: the styles carried over, the words
// reported and the output lines are those of one job, across many runs of lines.
TEST(ParallelPass, GivesWhatOneJobGivesWithStylesAndReport) {
    std::mt19937 random(9);
    StyledDocument source = ReadDocument(GeneratedText(3 << 20, 10, false));
    ASSERT_GT(source.size(), 10'000u);
    for (StyledLine& line : source) {
        // Styles in runs, changing now and then within a word or at its edge.
        TFontStyles style;
        for (TFontStyles& at : line.styles) {
            if (random() % 9 == 0)
                style = TFontStyles::FromBits(static_cast<std::uint8_t>(random() % 16));
            at = style;
        }
        line.breakStyle = style;
    }
    // With the unknown words left as they are, and with the patterns for them.
    for (const RussianPatternSets* unknownWords :
         {static_cast<const RussianPatternSets*>(nullptr), &BuiltInPatterns()}) {
        const PassResult serial = PassAtJobs(source, 1, unknownWords);
        ASSERT_FALSE(serial.heard.empty());
        for (const int jobs : {2, 4, 0})
            EXPECT_TRUE(PassAtJobs(source, jobs, unknownWords) == serial)
                << jobs << " jobs, " << (unknownWords != nullptr ? "patterns" : "no patterns");
    }
}

// A long pass on several cores looks in with whoever waits for it between its runs of lines,
// and what the wait's hook throws ends the pass.
TEST(ParallelPass, LooksInBetweenRunsAndStopsWhenTheWaitThrows) {
    const StyledDocument source(10'000, StyledLine::Plain(EncodeCp1251("книгами и абажур").bytes));
    MemoryFormattedSource R1(source);
    PlainView R2(R1);
    MemoryOutputEditor Rx2;
    int looks = 0;
    {
        const WaitHook hook([&] { ++looks; });
        Button5Click(BuiltInDictionary(), R1, R2, Rx2, nullptr, {}, 2);
    }
    EXPECT_GE(looks, 2);
    EXPECT_EQ(Rx2.Document().size(), source.size());
    const WaitHook cancel([] { throw Cancelled(); });
    EXPECT_THROW(Button5Click(BuiltInDictionary(), R1, R2, Rx2, nullptr, {}, 2), Cancelled);
    EXPECT_LT(Rx2.Document().size(), source.size());
}

}  // namespace
}  // namespace softhyph
