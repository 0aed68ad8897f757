#pragma once

// ZIP archives for the tests of documents hyphenated in place: written entry by entry, and
// read back raw, as their compressed bytes, to show what was copied unchanged.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace softhyph::support {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool stored = false;     // kept uncompressed, as an OpenDocument's mimetype is
    bool encrypted = false;  // AES-256, with a password of its own
    std::time_t mtime = 1700000000;
};

void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

struct RawEntry {
    std::string name;
    std::string compressed;  // the bytes as they stand in the archive
    std::uint32_t crc;
    std::uint16_t method;
    std::time_t mtime;
    bool operator==(const RawEntry&) const = default;
};

// Every entry, in the archive's order.
std::vector<RawEntry> ReadRawEntries(const std::filesystem::path& path);

// One entry's bytes, unpacked; throws when it is missing.
std::string ReadZipEntry(const std::filesystem::path& path, const std::string& name);

// The archive's bytes with the unpacked size that the local and central headers of the entry
// `name` claim set to `claimed`: the shape of a ZIP bomb that slips past the limits on declared
// sizes.
std::string ClaimingUnpackedSize(std::string zip, std::string_view name, std::uint32_t claimed);

}  // namespace softhyph::support
