// The data file's format: what is made reads back, and a damaged, truncated or foreign file is
// refused with a message that names it and says what is wrong; and where the file is found.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "base/DataFile.h"
#include "base/Error.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using softhyph::DataFile;
using softhyph::DataSection;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Small sections of odd sizes, so that each is followed by padding.
const std::string_view kSections[] = {
    "аба\xAD"
    "жур\r\n",
    "image", "1а1\n", "2б2\n", "кни-га\n"};

// Each call builds a new string, so a test may damage its copy without touching another's.
std::string SmallFile() {
    return softhyph::MakeDataFile(kSections);
}

// The layout the header documents.
constexpr std::size_t kHeaderSize = 64 + 32 * 5;
// A 64-byte head is followed by one 32-byte entry for each section, so entry 3 begins at 64 + 96 =
// 160. Within an entry the tests below change the first four bytes, the section's offset at +8 and
// its length at +16.
std::size_t EntryAt(int section) {
    return 64 + 32 * static_cast<std::size_t>(section);
}

// Shifts, unlike a copy of the integer's memory, give the lowest byte first on any machine: 2 is
// written as 02 00 00 00.
void Put32(std::string& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<char>(value >> (8 * i));
}
void Put64(std::string& file, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        file[at + i] = static_cast<char>(value >> (8 * i));
}
// Goes from the highest byte down, and reads each as unsigned, or a byte from 0x80 up would spread
// its sign over the bits already gathered.
std::uint64_t Get64(const std::string& file, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(file[at + i]);
    return value;
}

// The header's checksum made right again after a change, as a file damaged with care would be.
void Reseal(std::string& file) {
    // The checksum covers the header with its own four bytes, at 32, taken as zero. They are
    // zeroed in a copy, and only the new sum goes into the file.
    std::string header = file.substr(0, kHeaderSize);
    Put32(header, 32, 0);
    Put32(file, 32, softhyph::Crc32(header));
}

TEST(DataFile, ReadsBackEachSectionOnItsOwnPage) {
    const std::string file = SmallFile();
    // The sections are views into the string, as the pointer differences below rely on, so the
    // string has to outlive the DataFile.
    const DataFile data = DataFile::Read(file, "small.dict");
    for (int i = 0; i < 5; ++i) {
        const std::string_view section = data.Section(static_cast<DataSection>(i));
        EXPECT_EQ(section, kSections[i]);
        // The offset is counted from the start of the file, not taken from the address, because a
        // string's own buffer need not begin on a page boundary.
        EXPECT_EQ((section.data() - file.data()) % 4096, 0) << "section " << i;
    }
    EXPECT_EQ(data.Size(), file.size());
    EXPECT_EQ(data.Name(), "small.dict");
    EXPECT_NO_THROW(data.CheckContents());
    // Little-endian whatever the machine: the version and the size as bytes.
    EXPECT_EQ(file.substr(0, 16), std::string("softhyph\x01\0\0\0\x04\x03\x02\x01", 16));
    EXPECT_EQ(Get64(file, 24), file.size());
}

TEST(DataFile, TheSameSectionsGiveTheSameBytes) {
    EXPECT_EQ(SmallFile(), SmallFile());
}

// One way to spoil a good file and the refusal it must bring. The name becomes part of the test's
// name, so it has to be unique and made of letters and digits.
struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    std::string message;  // after `The data file "damaged.dict" `
};

class Refused : public ::testing::TestWithParam<Damage> {};

TEST_P(Refused, WithTheFileNamedAndWhatIsWrong) {
    std::string file = SmallFile();
    GetParam().apply(file);
    try {
        DataFile::Read(file, "damaged.dict");
        // Reached only when the damaged file is accepted. Any exception other than Error is not
        // caught below and fails the test as well.
        FAIL() << "read";
    } catch (const softhyph::Error& e) {
        EXPECT_EQ(std::string(e.what()), "The data file \"damaged.dict\" " + GetParam().message);
    }
}

// The length of an undamaged file, which the messages about length quote. It holds for every file
// the tests damage because equal sections give equal bytes.
const std::size_t kFileSize = SmallFile().size();

// Each row is meant to meet one particular check. Rows that change a header field and expect a
// message about that field reseal the header, or the checksum could be what refuses them. The two
// byte order rows are not resealed, so that mark has to be judged before the checksum. The rows
// that only cut or lengthen the file's end leave the header whole.
INSTANTIATE_TEST_SUITE_P(
    DataFile, Refused,
    ::testing::Values(Damage{"Empty", [](std::string& f) { f.clear(); },
                             "is not a softhyph data file (it does not begin with \"softhyph\")."},
                      Damage{"Foreign", [](std::string& f) { f = "PK\x03\x04" + f; },
                             "is not a softhyph data file (it does not begin with \"softhyph\")."},
                      Damage{"WrongMagic", [](std::string& f) { f[7] = 'H'; },
                             "is not a softhyph data file (it does not begin with \"softhyph\")."},
                      Damage{"CutInItsHeader", [](std::string& f) { f.resize(100); },
                             "is truncated: it has 100 bytes, fewer than its header."},
                      Damage{"BigEndian", [](std::string& f) { Put32(f, 12, 0x04030201); },
                             "is in big-endian byte order; data files are little-endian."},
                      Damage{"WrongByteOrderMark", [](std::string& f) { Put32(f, 12, 0x01020305); },
                             "has a damaged header (its byte order mark is wrong)."},
                      Damage{"WrongVersion",
                             [](std::string& f) {
                                 // The version is at 8, after the eight letters of the magic.
                                 Put32(f, 8, 2);
                                 Reseal(f);
                             },
                             "is of format version 2; this program reads version 1."},
                      Damage{"HeaderChecksum", [](std::string& f) { f[40] = 1; },
                             "has a damaged header (its checksum does not match)."},
                      Damage{"HeaderBitFlipped", [](std::string& f) { f[EntryAt(2) + 9] ^= 4; },
                             "has a damaged header (its checksum does not match)."},
                      Damage{"AnotherLayout",
                             [](std::string& f) {
                                 Put32(f, 20, 6);
                                 Reseal(f);
                             },
                             "has a header of another layout."},
                      Damage{"Truncated", [](std::string& f) { f.resize(f.size() - 1); },
                             "is truncated: it has " + std::to_string(kFileSize - 1) +
                                 " bytes of " + std::to_string(kFileSize) + "."},
                      Damage{"TooLong", [](std::string& f) { f += '\0'; },
                             "is too long: it has " + std::to_string(kFileSize + 1) + " bytes of " +
                                 std::to_string(kFileSize) + "."},
                      Damage{"SectionPastTheEnd",
                             [](std::string& f) {
                                 // A length of 1 MiB is far more than the whole of this small
                                 // file.
                                 Put64(f, EntryAt(3) + 16, 1 << 20);
                                 Reseal(f);
                             },
                             "is damaged: its TeX patterns section lies past the end of the file."},
                      Damage{
                          "SectionOffsetPastTheEnd",
                          [](std::string& f) {
                              // The offset is 2^64 - 3 and the section has 12 bytes, so their sum
                              // wraps round to 9. A bounds check that only added the two would
                              // find the section inside the file.
                              Put64(f, EntryAt(4) + 8, ~std::uint64_t{0} - 2);
                              Reseal(f);
                          },
                          "is damaged: its TeX exceptions section lies past the end of the file."},
                      Damage{"SectionMisaligned",
                             [](std::string& f) {
                                 // Eight bytes further on, the section no longer begins on a
                                 // multiple of 4096.
                                 Put64(f, EntryAt(1) + 8, Get64(f, EntryAt(1) + 8) + 8);
                                 Reseal(f);
                             },
                             "is damaged: its index image section is out of place."},
                      Damage{"SectionsOverlap",
                             [](std::string& f) {
                                 // The offset taken from the section before is itself a multiple
                                 // of 4096 and inside the file, so alignment and bounds alone
                                 // would not refuse it.
                                 Put64(f, EntryAt(2) + 8, Get64(f, EntryAt(1) + 8));
                                 Reseal(f);
                             },
                             "is damaged: its hyphen-ru patterns section is out of place."},
                      Damage{"SectionMissing",
                             [](std::string& f) {
                                 // With the first four bytes of its entry zero, the word list
                                 // counts as missing, though its offset, length and contents are
                                 // untouched.
                                 Put32(f, EntryAt(0), 0);
                                 Reseal(f);
                             },
                             "has a damaged header (its word list section is missing)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFile, ContentsAreCheckedInFullOnlyWhenAsked) {
    std::string file = SmallFile();
    // The offset is read from the entry of section 3, the TeX patterns, and the change below turns
    // its first byte from 2 to 9.
    const std::size_t patterns = Get64(file, EntryAt(3) + 8);
    file[patterns] = '9';
    const DataFile data = DataFile::Read(file, "damaged.dict");  // the header is whole
    EXPECT_EQ(data.Section(DataSection::TexPatterns), "9б2\n");
    try {
        // Read leaves the contents unchecked, so a caller that needs them whole has to make this
        // call.
        data.CheckContents();
        FAIL() << "checked";
    } catch (const softhyph::Error& e) {
        EXPECT_STREQ(e.what(),
                     "The data file \"damaged.dict\" is damaged: its TeX patterns section does "
                     "not match its checksum.");
    }
}

TEST(DataFile, MapsAFileAndRefusesWhatIsNone) {
    const softhyph::support::TempFolder folder;
    const std::string path = (folder.Path() / "small.dict").string();
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before it is mapped.
    std::ofstream(path, std::ios::binary) << SmallFile();
    {
        const DataFile data = DataFile::Map(path);
        const DataFile copy = data;  // the mapping lasts while a copy does
        EXPECT_EQ(copy.Section(DataSection::TexExceptions), kSections[4]);
        EXPECT_EQ(copy.Name(), path);
    }
    // Gives the message of the refusal, or the word mapped where there was none, so that a file
    // wrongly accepted shows up as a plain difference of strings.
    const auto refusal = [](const std::string& path) -> std::string {
        try {
            DataFile::Map(path);
        } catch (const softhyph::Error& e) {
            return e.what();
        }
        return "mapped";
    };
    const std::string missing = (folder.Path() / "missing.dict").string();
    EXPECT_EQ(refusal(missing),
              "The data file \"" + missing + "\" cannot be opened: No such file or directory.");
    // Linux lets a folder be opened for reading, so a successful open does not yet prove that the
    // path is a file.
    EXPECT_EQ(refusal(folder.Path().string()),
              "The data file \"" + folder.Path().string() + "\" is not a file.");
    const std::string empty = (folder.Path() / "empty.dict").string();
    // The braces matter: with parentheses this would declare a stream named empty instead of
    // creating the file. mmap refuses a length of zero, yet the message expected here is the one
    // for a foreign file.
    std::ofstream{empty};
    EXPECT_THAT(refusal(empty), HasSubstr("is not a softhyph data file"));
}

// The kilobytes of the mapping that begins at `address` that the process has resident, as
// /proc/self/smaps counts them; -1 where it lists no such mapping.
long ResidentKilobytes(const void* address) {
    std::ifstream maps("/proc/self/smaps");
    char begin[32];
    // smaps begins a mapping's first line with its start address in hexadecimal and a hyphen, so
    // only the exact start of a mapping is found, not an address within it.
    std::snprintf(begin, sizeof begin, "%lx-", reinterpret_cast<unsigned long>(address));
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        if (line.find('-') != std::string::npos && line.find(':') == std::string::npos)
            inside = false;
        // rfind with position 0 tests for a prefix. The Rss line comes after the mapping's first
        // line, so the first one met once inside is the right one. stol skips the blanks before
        // the number and stops at the unit.
        if (line.rfind(begin, 0) == 0)
            inside = true;
        else if (inside && line.rfind("Rss:", 0) == 0)
            return std::stol(line.substr(4));
    }
    return -1;
}

TEST(DataFile, AMappingHoldsOnlyThePagesItReads) {
    // A file just written in one piece, as the build and dpkg write it, is cached in folios of up
    // to 2 MiB where the file system makes large ones; a fault must not bring in a whole one.
    const std::string big(std::size_t{16} << 20, 'x');
    // Two sections of 16 MiB leave room to read at places megabytes apart, so that the pages
    // brought in around one read do not serve another.
    const std::string_view sections[] = {big, big, "1а1\n", "2б2\n", "кни-га\n"};
    const softhyph::support::TempFolder folder;
    const std::string path = (folder.Path() / "large.dict").string();
    std::ofstream(path, std::ios::binary) << softhyph::MakeDataFile(sections);
    const DataFile data = DataFile::Map(path);
    const std::string_view words = data.Section(DataSection::WordList);
    const std::string_view image = data.Section(DataSection::IndexImage);
    // The word list begins on the file's second page, so one page back is the start of the
    // mapping, the address that smaps lists.
    const char* const start = words.data() - 4096;  // the header's page, which Map reads
    // Storing into a volatile keeps the compiler from dropping the reads, which are there only to
    // fault their pages in.
    volatile char read = words[std::size_t{5} << 20];
    read = image[std::size_t{9} << 20];
    (void)read;
    // Three places read, each at most the 64 KiB the kernel maps around a fault.
    EXPECT_GT(ResidentKilobytes(start), 0);
    // The limit is 192 KiB, while a single 2 MiB folio mapped whole would already count 2048.
    EXPECT_LE(ResidentKilobytes(start), 3 * 64);
    // These reads come after the measurement because they bring in pages of their own.
    EXPECT_EQ(words.substr(std::size_t{7} << 20, 4), "xxxx");
    EXPECT_EQ(data.Section(DataSection::TexExceptions), "кни-га\n");
}

// SOFTHYPH_DATA as a test sets it, and as it was again afterwards.
class DataVariable {
  public:
    // Takes a null value to mean unset, which is not the same as an empty one. The old value is
    // copied before the change, since setenv and unsetenv may invalidate the pointer getenv
    // returned.
    explicit DataVariable(const char* value) {
        if (const char* was = std::getenv("SOFTHYPH_DATA"))
            was_ = was;
        if (value != nullptr)
            setenv("SOFTHYPH_DATA", value, 1);
        else
            unsetenv("SOFTHYPH_DATA");
    }
    ~DataVariable() {
        if (was_)
            setenv("SOFTHYPH_DATA", was_->c_str(), 1);
        else
            unsetenv("SOFTHYPH_DATA");
    }

  private:
    // Empty when the variable was not set at all, so that the destructor removes it again instead
    // of leaving it set to an empty string.
    std::optional<std::string> was_;
};

TEST(DataFileFound, ByTheVariableAloneWhenItIsSet) {
    const DataVariable given("/nowhere/mine.dict");
    // The whole list is compared: neither the installed path nor a place near the program may
    // follow the variable's value as a fallback.
    EXPECT_THAT(softhyph::DataFileCandidates("/usr/share/softhyph/softhyph-ru.dict"),
                ElementsAre("/nowhere/mine.dict"));
    // Named even where it is missing, for DataFile::Map to say so.
    EXPECT_EQ(softhyph::FindDataFile("/usr/share/softhyph/softhyph-ru.dict"), "/nowhere/mine.dict");
}

TEST(DataFileFound, BesideTheProgramThenUnderItsPrefixThenWhereInstalled) {
    // An empty value has to count as unset, or the empty string would be taken for the file's
    // path.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        const DataVariable none(unset);
        // The link leads to the running test program, so the folder does not depend on the working
        // directory or on how the program was started.
        const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
        // For a program in /usr/bin the places are, in order, /usr/bin/softhyph-ru.dict,
        // /usr/share/softhyph/softhyph-ru.dict and the path passed in.
        EXPECT_THAT(softhyph::DataFileCandidates("/opt/x/softhyph-ru.dict"),
                    ElementsAre((folder / "softhyph-ru.dict").string(),
                                (folder.parent_path() / "share/softhyph/softhyph-ru.dict").string(),
                                "/opt/x/softhyph-ru.dict"));
#ifndef SOFTHYPH_EMBED_DATA  // which links none beside the programs
        // The build puts one beside every test program. Where none is found is said by
        // tests/package/install-test, which runs a program that finds none.
        EXPECT_EQ(softhyph::FindDataFile("/opt/x/softhyph-ru.dict"),
                  (folder / "softhyph-ru.dict").string());
#endif
    }
}

}  // namespace
