/*
 * Carries two header details from the entries of one ZIP archive to those of a copy: the low byte
 * of the "made by" version and the flag for UTF-8 names. Both central directories are parsed into
 * records, which must list the same names in the same order; then the copy is patched in place,
 * two bytes at a time, so no size or offset in it changes. An archive that can't be parsed or
 * doesn't match leaves the copy as it is, without an error; a failed write throws.
 */
#include "inplace/ZipHeaders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "base/Posix.h"

namespace softhyph {

namespace {

// Bit 11 of an entry's general purpose flags: its name and comment are in UTF-8.
constexpr std::uint16_t kUtf8Name = 0x0800;

// ZIP numbers are little-endian, so the bytes are taken from the last down: 14 00 gives 0x0014.
// The caller makes sure that the field lies inside `bytes`; `size` is at most 4.
std::uint32_t Get(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int k = size - 1; k >= 0; --k)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return value;
}

// All `size` bytes or nothing: short reads are continued, and the end of the file counts as
// failure. pread leaves the descriptor's own position alone.
std::optional<std::string> ReadAt(int fd, std::uint64_t at, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t have = 0;
    while (have < size) {
        const ssize_t n =
            ::pread(fd, bytes.data() + have, size - have, static_cast<off_t>(at + have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        have += static_cast<std::size_t>(n);
    }
    return bytes;
}

// An entry of the central directory: where its record stands in the archive, and the fields
// kept.
struct Record {
    std::uint64_t at;
    std::uint16_t madeBy;
    std::uint16_t flags;
    std::uint32_t localHeader;
    std::string name;
};

// The central directory's records, or nothing for an archive read otherwise (ZIP64, damaged).
std::optional<std::vector<Record>> Directory(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size < 22)
        return std::nullopt;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // The end record: 22 bytes and a comment of up to 65535.
    const std::uint64_t tail = std::min<std::uint64_t>(size, 22 + 65535);
    // An archive shorter than 65557 bytes is read whole here.
    const std::optional<std::string> end = ReadAt(fd, size - tail, tail);
    if (!end)
        return std::nullopt;
    // The search runs from the back because the end record follows everything but its own comment.
    // The 22 bytes must fit before the fields are read.
    const std::size_t found = end->rfind("PK\x05\x06");
    if (found == std::string::npos || found + 22 > end->size())
        return std::nullopt;
    const std::uint32_t count = Get(*end, found + 10, 2);
    const std::uint32_t length = Get(*end, found + 12, 4);
    const std::uint32_t offset = Get(*end, found + 16, 4);
    // Fields filled with ones mean that the real values are in ZIP64 records. The sum is taken in
    // 64 bits so that it can't wrap past the size check.
    if (count == 0xFFFF || length == 0xFFFFFFFF || offset == 0xFFFFFFFF ||
        std::uint64_t{offset} + length > size)
        return std::nullopt;
    const std::optional<std::string> directory = ReadAt(fd, offset, length);
    if (!directory)
        return std::nullopt;
    std::vector<Record> records;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 46 > directory->size() || directory->compare(at, 4, "PK\x01\x02") != 0)
            return std::nullopt;
        const std::uint32_t nameLength = Get(*directory, at + 28, 2);
        // Name, extra field and comment follow the fixed 46 bytes. With a name of 8 bytes and
        // nothing else, the next record starts 54 bytes on.
        const std::uint32_t rest =
            nameLength + Get(*directory, at + 30, 2) + Get(*directory, at + 32, 2);
        if (at + 46 + rest > directory->size())
            return std::nullopt;
        // `at` is stored as a place in the file, not in the directory, since the patches are
        // written there.
        records.push_back({offset + at, static_cast<std::uint16_t>(Get(*directory, at + 4, 2)),
                           static_cast<std::uint16_t>(Get(*directory, at + 8, 2)),
                           Get(*directory, at + 42, 4), directory->substr(at + 46, nameLength)});
        at += 46 + rest;
    }
    return records;
}

// An ASCII name reads the same with or without the UTF-8 flag, so the flag can change without
// renaming the entry.
bool IsAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void WriteAt(int fd, std::uint64_t at, std::uint16_t value, const std::string& shown) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    for (;;) {
        const ssize_t n = ::pwrite(fd, bytes, 2, static_cast<off_t>(at));
        if (n == 2)
            return;
        if (n < 0 && errno == EINTR)
            continue;
        // A one-byte write sets no errno, so it is reported as EIO.
        throw Error("cannot write \"" + shown + "\": " + ErrnoReason(n < 0 ? errno : EIO));
    }
}

}  // namespace

void KeepEntryHeaders(int source, int copy, const std::string& shown) {
    const std::optional<std::vector<Record>> from = Directory(source);
    const std::optional<std::vector<Record>> to = Directory(copy);
    if (!from || !to || from->size() != to->size())
        return;
    // Every name is compared before the first write, so a mismatch in the last entry still leaves
    // the copy untouched.
    for (std::size_t i = 0; i < from->size(); ++i) {
        if ((*from)[i].name != (*to)[i].name)
            return;
    }
    for (std::size_t i = 0; i < from->size(); ++i) {
        const Record& was = (*from)[i];
        const Record& is = (*to)[i];
        const auto madeBy = static_cast<std::uint16_t>((is.madeBy & 0xFF00) | (was.madeBy & 0xFF));
        // The high byte names the host system, which governs how other attributes are read, so the
        // version is carried over only between equal hosts: 0x0314 over 0x031E gives 0x0314, while
        // 0x0014 leaves 0x031E alone.
        if ((is.madeBy & 0xFF00) == (was.madeBy & 0xFF00) && madeBy != is.madeBy)
            WriteAt(copy, is.at + 4, madeBy, shown);
        if (((was.flags ^ is.flags) & kUtf8Name) == 0 || !IsAscii(is.name))
            continue;
        // Only the name flag comes from the source; the other bits describe how the copy's own
        // data is stored.
        const auto flags =
            static_cast<std::uint16_t>((is.flags & ~kUtf8Name) | (was.flags & kUtf8Name));
        // The local header says the same as the directory, or it is left as it is.
        const std::optional<std::string> local = ReadAt(copy, is.localHeader, 30);
        if (!local || local->compare(0, 4, "PK\x03\x04") != 0 || Get(*local, 6, 2) != is.flags)
            continue;
        // The flags stand at offset 6 in the local header and 8 in the directory record; both are
        // written so that the two keep agreeing.
        WriteAt(copy, is.localHeader + 6, flags, shown);
        WriteAt(copy, is.at + 8, flags, shown);
    }
}

}  // namespace softhyph
