#pragma once

// The data file, softhyph-ru.dict: the built-in word list, its index image and the hyphenation
// patterns in one file, made when the program is built and installed once, in
// /usr/share/softhyph/, for both programs to map read-only, so that its pages are shared by
// every process that uses them and the programs themselves stay small.
//
// Layout: every number little-endian, whatever machine made or reads the file, so that one file
// serves every architecture (a big-endian machine reverses the index image's numbers in a copy,
// IndexImage.h).
//
//   offset  size
//        0     8  magic "softhyph"
//        8     4  format version, 1
//       12     4  byte order mark: 0x01020304, which a reader of the other order sees reversed
//       16     4  header size: 64 + 32 per section
//       20     4  section count: 5, in the order of DataSection
//       24     8  file size
//       32     4  CRC-32 of the header, with these four bytes taken as zero
//       36     4  section alignment: 4096
//       40    24  zero
//       64  32 each, a section: kind (its DataSection + 1), CRC-32 of its bytes, offset, size
//                  (the two 64-bit), 8 bytes zero
//   then each section at a multiple of 4096 bytes, in order, zero bytes between
//
// A page-aligned section can be used where it lies: the index image is read in place
// (Dictionary::InPlace), and a lookup touches only the pages it reads.
//
// Map keeps a process to the pages it reads, whatever the page cache holds. At a fault the
// kernel maps the whole cached folio that holds the page, when the folio lies within the mapping
// and within one 2 MiB page table; and a file written in large pieces (the build writes it in
// one) or read ahead in large pieces is cached in folios of up to 2 MiB, so that a short line,
// which reads a few dozen pages, had up to 8 MB of the file resident. So the mapping starts one
// page past a 2 MiB boundary, where no folio of 2 MiB fits (nor a huge page mapping): a fault
// then maps the 64 KiB around it. (A file cached in folios of 256 KiB to 1 MiB, which a copy
// written in pieces of that size makes, still maps them whole.)
//
// What is checked when a file is read (DataFile::Read): the magic, the byte order, the version,
// the header's own checksum, the file's size against the header's (a truncated file), and that
// each section lies in the file, aligned and in order. Those cost microseconds and read one page.
// The sections' checksums are not checked then: hashing 56 MB takes some 20 ms and reads every
// page of the file into every process, which is what mapping it avoids. CheckContents does,
// where it is asked for (softhyph-cli --check-data, the tests, the build that makes the file);
// a damaged section that passes the header's checks is still refused by what reads it (the index
// image's own checks, the pattern readers) wherever its damage breaks their structure.
//
//   DataFile data = DataFile::Map("/usr/share/softhyph/softhyph-ru.dict");
//   data.Section(DataSection::WordList)   // the list's bytes, valid while `data` or a copy lives
//
// A file that fails a check is refused with an Error that names it and says what is wrong:
//   The data file "/tmp/x.dict" is truncated: it has 4096 bytes of 59904000.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace softhyph {

enum class DataSection : int { WordList, IndexImage, HyphenRu, TexPatterns, TexExceptions, Count };
inline constexpr std::size_t kDataSections = static_cast<std::size_t>(DataSection::Count);

// The file's name where it is installed and beside the programs in the build tree.
inline constexpr std::string_view kDataFileName = "softhyph-ru.dict";

// The bytes of a data file holding `sections`, in the order of DataSection.
std::string MakeDataFile(std::span<const std::string_view, kDataSections> sections);

class DataFile {
  public:
    struct Entry {
        std::uint32_t kind;
        std::uint32_t checksum;
        std::uint64_t offset;
        std::uint64_t size;
    };

    // `bytes`, which must outlive the result and its copies, read as the data file `name` (in
    // messages), with the checks above; an Error otherwise.
    static DataFile Read(std::string_view bytes, std::string name);
    // The file at `path` mapped read-only for the life of the result and its copies, and read.
    static DataFile Map(const std::string& path);

    std::string_view Section(DataSection section) const;
    const std::string& Name() const { return name_; }
    std::size_t Size() const { return bytes_.size(); }

    // Every section against its checksum: an Error naming the file and the first damaged
    // section.
    void CheckContents() const;

  private:
    struct Mapping;
    std::shared_ptr<const Mapping> mapping_;  // null when the bytes are someone else's
    std::string name_;
    std::string_view bytes_;
    std::array<Entry, kDataSections> entries_{};
};

// CRC-32 (the polynomial of zlib, gzip and PNG) of `bytes`.
std::uint32_t Crc32(std::string_view bytes);

// Where the data file is looked for, in this order:
//   1. $SOFTHYPH_DATA, a file's path, if set and not empty; then nowhere else;
//   2. beside the executable (the folder of /proc/self/exe): the build tree, where each
//      program's, test's and benchmark's folder has it;
//   3. beside the shared library that holds this code, if it is one;
//   4. ../share/softhyph/ from the executable's folder: an installation under any prefix;
//   5. `installed`, the path the build configured for the installation, where a program that
//      is not under the prefix finds it (a Python process, /usr/bin/python3, loading the
//      library of a build installed under /usr/local).
std::vector<std::string> DataFileCandidates(const std::string& installed);

// The first of the candidates that exists, else an Error that says where it looked.
std::string FindDataFile(const std::string& installed);

}  // namespace softhyph
