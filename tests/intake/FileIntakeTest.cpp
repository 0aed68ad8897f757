// The text route: the hidden editors loading a file, and what they say when they cannot.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/Error.h"
#include "editors/MemoryEditors.h"
#include "intake/FileIntake.h"
#include "tests/support/Documents.h"
#include "tests/support/TempFolder.h"

namespace softhyph {
namespace {

using support::RunsOf;
using support::Utf8Lines;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Pair;

// Both editors start out holding one line, "old". A load that fails can then be told from one that
// emptied or replaced a document, which empty editors would not show.
class TextRoute : public ::testing::Test {
  protected:
    TextRoute() {
        R1.Load({StyledLine::Plain("old")});
        R2.Load({StyledLine::Plain("old")});
    }
    // The mode is the one the file is created with: the tests pass 0 for a file that cannot be
    // read and 0444 for one that cannot be written.
    std::string Write(const std::string& name, std::string_view bytes, mode_t mode = 0644) {
        return folder_.WriteFile(name, bytes, mode).string();
    }
    // The named file need not exist. An empty name gives the folder itself, with a slash at the
    // end.
    std::string Path(const std::string& name) const { return (folder_.Path() / name).string(); }

    // The file is read before LoadDocument is entered, so a file that cannot be read fails before
    // the editors are touched.
    void Load(const std::string& path) { LoadDocument(R1, R2, ReadWholeFile(path), path); }

    // Only Error is caught; another exception fails the test. An empty result means that the file
    // loaded.
    std::string ErrorLoading(const std::string& path) {
        try {
            Load(path);
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }

    MemoryFormattedSource R1;
    MemoryPlainSource R2;

  private:
    support::TempFolder folder_;
};

struct ContentCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

using namespace std::string_literals;

// The UTF-16 row needs its s suffix: the text holds zero bytes, and a plain literal would end at
// the first one, inside the line break. After the mark FF FE, the bytes 10 04 are U+0410, А.
const ContentCase kContentCases[] = {
    {"Utf8", "Абажур\nкнигами\n", {"Абажур", "книгами"}},
    {"Windows1251",
     "\xc0\xe1\xe0\xe6\xf3\xf0\r\n\xea\xed\xe8\xe3\xe0\xec\xe8",
     {"Абажур", "книгами"}},
    {"Utf16WithMark", "\xff\xfe\x10\x04\r\x00\n\x00"s, {"А"}},
    {"RtfIsReadAsRtf",
     "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1{\\b \\'e2}\\par \\'e3\\par}",
     {"Абв", "г"}},
    {"Empty", "", {}},
};

// The cases share one file name and one pair of editors, so each load has to replace the lines of
// the case before. The last case must leave no lines at all.
TEST_F(TextRoute, BothEditorsTakeTheSameLines) {
    for (const ContentCase& c : kContentCases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("document.txt", c.bytes);
        Load(path);
        EXPECT_THAT(Utf8Lines(R1.Document()), ElementsAreArray(c.lines));
        ASSERT_EQ(R2.LineCount(), R1.LineCount());
        for (std::int64_t i = 0; i < R2.LineCount(); ++i)
            EXPECT_EQ(R2.Line(i), R1.Line(i));
    }
}

TEST_F(TextRoute, R1KeepsTheStylesOfRtfWhateverTheFileIsCalled) {
    // The space after Аб stays with the plain run, and the group's bold and italic come out
    // together as "bi".
    Load(Write("Notes.Rtf", "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1 {\\b\\i \\'e2}\\par}"));
    EXPECT_THAT(RunsOf(R1.Document().at(0)), ElementsAre(Pair("Аб ", ""), Pair("в", "bi")));
}

TEST_F(TextRoute, SaysWhyAFileCannotBeOpenedAndKeepsTheEditors) {
    EXPECT_EQ(ErrorLoading(Path("missing.txt")),
              "Cannot open file \"" + Path("missing.txt") + "\". No such file or directory");
    EXPECT_EQ(ErrorLoading(Path("")), "Cannot open file \"" + Path("") + "\". Is a directory");
    EXPECT_EQ(ErrorLoading(""), "Cannot open file \"\". No such file or directory");
    EXPECT_EQ(ErrorLoading("/dev/zero"),
              "Cannot open file \"/dev/zero\". It is not a regular file");
    {
        // A relative name is reported as a full path, so the expected message holds the folder
        // although only "missing.txt" was given.
        const support::ScopedCurrentDirectory inFolder(Path(""));
        EXPECT_EQ(ErrorLoading("missing.txt"),
                  "Cannot open file \"" + Path("missing.txt") + "\". No such file or directory");
    }
    if (::geteuid() != 0) {  // root reads anything
        const std::string locked = Write("locked.txt", "x", 0);
        EXPECT_EQ(ErrorLoading(locked), "Cannot open file \"" + locked + "\". Permission denied");
    }
    // After all the refusals above, both editors still hold their first line.
    EXPECT_THAT(Utf8Lines(R1.Document()), ElementsAre("old"));
    EXPECT_EQ(R2.Line(0), "old");
}

TEST_F(TextRoute, ReadsAFileItCannotWrite) {
    const std::string path = Write("read-only.txt", "мир", 0444);
    Load(path);
    EXPECT_THAT(Utf8Lines(R1.Document()), ElementsAre("мир"));
}

// The limit counts characters and line breaks: 16,777,214 letters and one break are exactly
// the limit; one character more is refused, not cut short.
TEST_F(TextRoute, RefusesADocumentLongerThanAnEditorHolds) {
    // The byte E0 is the letter а in Windows-1251, so one byte makes one character. A run of such
    // bytes is not valid UTF-8.
    std::string bytes(static_cast<std::size_t>(kEditorTextLimit) - 1, '\xe0');
    bytes += '\n';
    Load(Write("limit.txt", bytes));
    EXPECT_EQ(R1.LineCount(), 1);

    // The new letter starts a second line: 16,777,214 letters, one break and one letter make
    // 16,777,216.
    bytes += "\xe0";
    const std::string path = Write("over.txt", bytes);
    EXPECT_EQ(ErrorLoading(path), "The document \"" + path +
                                      "\" has 16777216 characters, more than the 16777215 that "
                                      "an editor holds.");
    // Both editors keep the document before.
    EXPECT_EQ(R1.LineCount(), 1);
    // Comparing sizes, not texts, keeps a failure from printing millions of letters.
    EXPECT_EQ(R2.Line(0).size(), R1.Line(0).size());
    EXPECT_EQ(R1.Line(0).size(), static_cast<std::size_t>(kEditorTextLimit) - 1);
}

}  // namespace
}  // namespace softhyph
