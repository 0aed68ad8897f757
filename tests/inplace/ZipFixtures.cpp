/*
 * Builds ZIP archives for tests through libzip, reads them back, and alters the size an entry
 * claims. Writing opens an emptied archive, registers each entry's bytes and settings, and
 * produces the file when the archive is closed. Both readers open read-only, take an entry's size
 * from its stat, copy its bytes out through one shared helper and then discard the handle. Claimed
 * sizes are patched straight into the archive's bytes, without libzip. Failures checked here are
 * thrown as std::runtime_error.
 */
#include "tests/inplace/ZipFixtures.h"

#include <zip.h>

#include <stdexcept>

namespace softhyph::support {

namespace {

zip_t* Open(const std::filesystem::path& path, int flags) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), flags, &code);
    if (archive == nullptr)
        throw std::runtime_error("cannot open " + path.string() + " as a ZIP archive");
    return archive;
}

// `size` must fit `flags`: the packed size with ZIP_FL_COMPRESSED, which gives the bytes as
// stored, and the unpacked size with 0, which unpacks them. After a shorter read the string is cut
// to what came.
std::string Read(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_uint64_t size) {
    zip_file_t* file = zip_fopen_index(archive, index, flags);
    if (file == nullptr)
        throw std::runtime_error(zip_strerror(archive));
    std::string bytes(size, '\0');
    const zip_int64_t n = zip_fread(file, bytes.data(), size);
    zip_fclose(file);
    if (n < 0)
        throw std::runtime_error("cannot read an entry");
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

}  // namespace

void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    zip_t* archive = Open(path, ZIP_CREATE | ZIP_TRUNCATE);
    for (const ZipEntry& entry : entries) {
        // The last 0 leaves the buffer with the caller, and libzip keeps a pointer to it without
        // copying, so `entries` must live until zip_close, which reads it.
        zip_source_t* source =
            zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error(zip_strerror(archive));
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), entry.mtime, 0);
        if (entry.encrypted && zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index),
                                                       ZIP_EM_AES_256, "secret") != 0)
            throw std::runtime_error(zip_strerror(archive));
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error(zip_strerror(archive));
}

std::vector<RawEntry> ReadRawEntries(const std::filesystem::path& path) {
    zip_t* archive = Open(path, ZIP_RDONLY);
    std::vector<RawEntry> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        entries.push_back(
            {stat.name,
             Read(archive, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED, stat.comp_size),
             stat.crc, stat.comp_method, stat.mtime});
    }
    zip_discard(archive);
    return entries;
}

std::string ReadZipEntry(const std::filesystem::path& path, const std::string& name) {
    zip_t* archive = Open(path, ZIP_RDONLY);
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0) {
        zip_discard(archive);
        throw std::runtime_error(path.string() + " holds no " + name);
    }
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat);
    std::string bytes = Read(archive, static_cast<zip_uint64_t>(index), 0, stat.size);
    zip_discard(archive);
    return bytes;
}

std::string ClaimingUnpackedSize(std::string zip, std::string_view name, std::uint32_t claimed) {
    std::string size;
    // Least significant byte first, as ZIP stores numbers: 0x01020304 gives 04 03 02 01.
    for (int k = 0; k < 4; ++k)
        size += static_cast<char>((claimed >> (8 * k)) & 0xFF);
    // Four bytes replace four, so the offsets behind them hold. The name's length is read from the
    // header (0C 00 gives 12), so an entry changes only when its whole name equals `name`, not
    // when it merely begins with it.
    const auto patch = [&](std::string_view signature, std::size_t sizeAt, std::size_t nameLengthAt,
                           std::size_t nameAt) {
        for (std::size_t at = zip.find(signature); at != std::string::npos;
             at = zip.find(signature, at + 1)) {
            const auto length = static_cast<unsigned char>(zip[at + nameLengthAt]) |
                                static_cast<unsigned char>(zip[at + nameLengthAt + 1]) << 8;
            if (zip.compare(at + nameAt, length, name) == 0)
                zip.replace(at + sizeAt, 4, size);
        }
    };
    patch("PK\x03\x04", 22, 26, 30);  // local headers
    patch("PK\x01\x02", 24, 28, 46);  // the central directory
    return zip;
}

}  // namespace softhyph::support
