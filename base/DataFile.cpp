/*
 * Builds the data file as one string and opens such a file again as checked, read-only bytes.
 * MakeDataFile lays out the sections and seals the header with its checksum; Read takes the same
 * offsets apart again, so the two must change together. Map opens a path, maps it, passes the
 * bytes to Read and then gives the result the mapping to own, on which the views from Section
 * depend. Refusals go through Refuse, whose sentence Messages.cpp matches in order to translate
 * it. FindDataFile chooses a path that can be given to Map.
 */
#include "base/DataFile.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/Error.h"

namespace softhyph {

namespace {

constexpr char kMagic[8] = {'s', 'o', 'f', 't', 'h', 'y', 'p', 'h'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kByteOrderMark = 0x01020304;
constexpr std::uint64_t kAlignment = 4096;
constexpr std::size_t kFixedHeader = 64;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kHeaderSize = kFixedHeader + kEntrySize * kDataSections;
constexpr std::size_t kHeaderChecksumAt = 32;

constexpr const char* kSectionNames[kDataSections] = {
    "word list", "index image", "hyphen-ru patterns", "TeX patterns", "TeX exceptions"};

// Swapping is its own inverse, so one function serves both Load and Store. Only types of 4 and 8
// bytes fit: another size would take the 64-bit swap.
template <typename T>
T Little(T value) {
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 4)
            return static_cast<T>(__builtin_bswap32(value));
        else
            return static_cast<T>(__builtin_bswap64(value));
    }
    return value;
}

// Copied with memcpy because `bytes` may start at any address. The bounds are not checked, so the
// caller must know that `at` + sizeof(T) lies within them.
template <typename T>
T Load(std::string_view bytes, std::size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return Little(value);
}

template <typename T>
void Store(std::string& bytes, std::size_t at, T value) {
    value = Little(value);
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Takes the header alone or a whole file, since only the first 224 bytes count. The stored
// checksum is zeroed in a copy, so that the sum comes out the same before it is written and after.
std::uint32_t HeaderChecksum(std::string_view header) {
    std::string copy(header.substr(0, kHeaderSize));
    Store<std::uint32_t>(copy, kHeaderChecksumAt, 0);
    return Crc32(copy);
}

[[noreturn]] void Refuse(const std::string& name, const std::string& why) {
    throw Error("The data file \"" + name + "\" " + why + ".");
}

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// `size` bytes of `fd` mapped read-only, one page past a 2 MiB boundary; MAP_FAILED otherwise.
// The address space is reserved with room to spare, the file mapped over it, the rest given back.
void* MapPastHugeBoundary(int fd, std::size_t size) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t length = (size + page - 1) / page * page;
    // The spare 2 MiB are enough wherever the reservation falls. It starts on a page, so the next
    // boundary is at most 2 MiB less one page away, and the page added after it makes 2 MiB at
    // most. With 4 KiB pages, a reservation 1 MiB past a boundary puts the file 1 MiB + 4 KiB in.
    const std::size_t span = length + kHugePage;
    void* area = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED)
        return MAP_FAILED;
    char* const begin = static_cast<char*>(area);
    const auto boundary =
        (reinterpret_cast<std::uintptr_t>(begin) + kHugePage - 1) / kHugePage * kHugePage;
    char* const at = begin + (boundary - reinterpret_cast<std::uintptr_t>(begin)) + page;
    // MAP_FIXED replaces whatever is mapped at that address, which is why the range must lie
    // within the reservation just made.
    void* address = mmap(at, size, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0);
    if (address == MAP_FAILED) {
        const int error = errno;
        munmap(begin, span);
        errno = error;
        return MAP_FAILED;
    }
    if (at > begin)
        munmap(begin, static_cast<std::size_t>(at - begin));
    // Nothing is left over when the reservation began one page past a boundary, and munmap refuses
    // a length of 0.
    if (at + length < begin + span)
        munmap(at + length, static_cast<std::size_t>(begin + span - (at + length)));
    return address;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

std::string MakeDataFile(std::span<const std::string_view, kDataSections> sections) {
    std::string file(kHeaderSize, '\0');
    std::memcpy(file.data(), kMagic, sizeof kMagic);
    Store<std::uint32_t>(file, 8, kVersion);
    Store<std::uint32_t>(file, 12, kByteOrderMark);
    Store<std::uint32_t>(file, 16, kHeaderSize);
    Store<std::uint32_t>(file, 20, kDataSections);
    Store<std::uint32_t>(file, 36, kAlignment);
    for (std::size_t i = 0; i < kDataSections; ++i) {
        // Pads with zeros up to the next multiple: the first section goes to 4096, and if it has
        // 5000 bytes it ends at 9096 and the second goes to 12288.
        file.resize((file.size() + kAlignment - 1) / kAlignment * kAlignment, '\0');
        const std::size_t entry = kFixedHeader + kEntrySize * i;
        Store<std::uint32_t>(file, entry, static_cast<std::uint32_t>(i + 1));
        Store<std::uint32_t>(file, entry + 4, Crc32(sections[i]));
        Store<std::uint64_t>(file, entry + 8, file.size());
        Store<std::uint64_t>(file, entry + 16, sections[i].size());
        file.append(sections[i]);
    }
    // The size is known only now, and the checksum comes after it because it covers the size and
    // the section table.
    Store<std::uint64_t>(file, 24, file.size());
    Store<std::uint32_t>(file, kHeaderChecksumAt, HeaderChecksum(file));
    return file;
}

// Owns the mapped pages: the last DataFile sharing it unmaps them. An empty file leaves the
// address null, and nothing is unmapped.
struct DataFile::Mapping {
    void* address = nullptr;
    std::size_t size = 0;
    ~Mapping() {
        if (address != nullptr)
            munmap(address, size);
    }
};

DataFile DataFile::Read(std::string_view bytes, std::string name) {
    // The checks go from what tells a foreign file to what tells a damaged one, so that each
    // refusal names the first thing wrong.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        Refuse(name, "is not a softhyph data file (it does not begin with \"softhyph\")");
    if (bytes.size() < kHeaderSize)
        Refuse(name, "is truncated: it has " + std::to_string(bytes.size()) +
                         " bytes, fewer than its header");
    // Read before the version, which in the other byte order would be taken for 16777216 instead
    // of 1.
    const std::uint32_t order = Load<std::uint32_t>(bytes, 12);
    if (order != kByteOrderMark)
        Refuse(name, order == __builtin_bswap32(kByteOrderMark)
                         ? "is in big-endian byte order; data files are little-endian"
                         : "has a damaged header (its byte order mark is wrong)");
    if (const std::uint32_t version = Load<std::uint32_t>(bytes, 8); version != kVersion)
        Refuse(name, "is of format version " + std::to_string(version) +
                         "; this program reads version " + std::to_string(kVersion));
    if (Load<std::uint32_t>(bytes, kHeaderChecksumAt) != HeaderChecksum(bytes))
        Refuse(name, "has a damaged header (its checksum does not match)");
    if (Load<std::uint32_t>(bytes, 16) != kHeaderSize ||
        Load<std::uint32_t>(bytes, 20) != kDataSections ||
        Load<std::uint32_t>(bytes, 36) != kAlignment)
        Refuse(name, "has a header of another layout");
    if (const std::uint64_t size = Load<std::uint64_t>(bytes, 24); size != bytes.size())
        Refuse(name, (size > bytes.size() ? "is truncated: it has " : "is too long: it has ") +
                         std::to_string(bytes.size()) + " bytes of " + std::to_string(size));

    DataFile data;
    data.name_ = std::move(name);
    data.bytes_ = bytes;
    std::uint64_t end = kHeaderSize;
    for (std::size_t i = 0; i < kDataSections; ++i) {
        const std::size_t at = kFixedHeader + kEntrySize * i;
        Entry& entry = data.entries_[i];
        entry = {Load<std::uint32_t>(bytes, at), Load<std::uint32_t>(bytes, at + 4),
                 Load<std::uint64_t>(bytes, at + 8), Load<std::uint64_t>(bytes, at + 16)};
        const std::string section = std::string("its ") + kSectionNames[i] + " section";
        if (entry.kind != i + 1)
            Refuse(data.name_, "has a damaged header (" + section + " is missing)");
        // Compared by subtraction, as offset + size could wrap: 4096 plus 2^64 - 1 would come to
        // 4095 and pass.
        if (entry.offset > bytes.size() || entry.size > bytes.size() - entry.offset)
            Refuse(data.name_, "is damaged: " + section + " lies past the end of the file");
        // `end` is where the section before stopped, so overlapping or reordered sections are
        // refused here; an empty section may share its offset with the next.
        if (entry.offset % kAlignment != 0 || entry.offset < end)
            Refuse(data.name_, "is damaged: " + section + " is out of place");
        end = entry.offset + entry.size;
    }
    return data;
}

DataFile DataFile::Map(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Refuse(path, std::string("cannot be opened: ") + std::strerror(errno));
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        Refuse(path, "is not a file");
    }
    auto mapping = std::make_shared<Mapping>();
    mapping->size = static_cast<std::size_t>(status.st_size);
    // mmap refuses a length of 0, so an empty file is passed on unmapped, and Read refuses it for
    // lacking the magic.
    if (mapping->size > 0) {
        void* address = MapPastHugeBoundary(fd, mapping->size);
        const int error = errno;
        if (address == MAP_FAILED) {
            close(fd);
            Refuse(path, std::string("cannot be mapped: ") + std::strerror(error));
        }
        mapping->address = address;
    }
    // The mapping outlives the descriptor. If Read throws, `mapping` goes out of scope and unmaps
    // the file.
    close(fd);
    DataFile data = Read({static_cast<const char*>(mapping->address), mapping->size}, path);
    data.mapping_ = std::move(mapping);
    return data;
}

std::string_view DataFile::Section(DataSection section) const {
    const Entry& entry = entries_[static_cast<std::size_t>(section)];
    return bytes_.substr(entry.offset, entry.size);
}

void DataFile::CheckContents() const {
    for (std::size_t i = 0; i < kDataSections; ++i) {
        if (Crc32(Section(static_cast<DataSection>(i))) != entries_[i].checksum)
            Refuse(name_, std::string("is damaged: its ") + kSectionNames[i] +
                              " section does not match its checksum");
    }
}

std::vector<std::string> DataFileCandidates(const std::string& installed) {
    if (const char* given = std::getenv("SOFTHYPH_DATA"); given != nullptr && *given != '\0')
        return {given};
    namespace fs = std::filesystem;
    const std::string name(kDataFileName);
    std::vector<std::string> candidates;
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        candidates.push_back((executable.parent_path() / name).string());
    // A shared library (the C interface's, loaded by a Python process) may lie in a build tree
    // of its own; a program's own code names no library.
    Dl_info info;
    // dladdr looks up the file that this very function was loaded from. A relative name is passed
    // over, and ".so" is sought anywhere in the file name so that a versioned one such as
    // libx.so.1 counts too.
    if (dladdr(reinterpret_cast<void*>(&DataFileCandidates), &info) != 0 &&
        info.dli_fname != nullptr && *info.dli_fname == '/' &&
        fs::path(info.dli_fname).filename().string().find(".so") != std::string::npos)
        candidates.push_back((fs::path(info.dli_fname).parent_path() / name).string());
    if (!error)
        candidates.push_back(
            (executable.parent_path().parent_path() / "share" / "softhyph" / name).string());
    candidates.push_back(installed);
    return candidates;
}

std::string FindDataFile(const std::string& installed) {
    if (const char* given = std::getenv("SOFTHYPH_DATA"); given != nullptr && *given != '\0')
        return given;  // as named, even where it is missing: Map says so
    std::string looked;
    for (const std::string& candidate : DataFileCandidates(installed)) {
        // Only existence is asked, so a file that is there but cannot be read is still chosen, and
        // Map then reports why instead of a later candidate being used silently.
        if (access(candidate.c_str(), F_OK) == 0)
            return candidate;
        looked += (looked.empty() ? "" : ", ") + candidate;
    }
    throw Error("The data file " + std::string(kDataFileName) + " was not found (looked for " +
                looked + "); SOFTHYPH_DATA may name it.");
}

}  // namespace softhyph
