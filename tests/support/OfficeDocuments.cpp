/*
 * Supplies office documents either by running LibreOffice on a file or by assembling bytes in
 * memory. For the latter, MinimalOfficeContent chooses the members and ZipArchive lays them out,
 * with Crc32 giving the checksums and Put the binary fields. The archive is built in one pass,
 * while its directory grows in a second buffer that is appended at the end.
 */
#include "tests/support/OfficeDocuments.h"

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "base/Error.h"
#include "intake/office/Process.h"

namespace softhyph::support {

std::optional<std::string> OfficeProgram() {
    return FindProgram("soffice");
}

std::string ConvertWithLibreOffice(const std::string& source, const std::string& format,
                                   const std::string& folder) {
    const std::optional<std::string> program = OfficeProgram();
    if (!program)
        throw Error("soffice is not installed");
    // With a separate profile the conversion does not get handed to a LibreOffice already running
    // under the user's own profile.
    const std::string profile = folder + "/make-profile";
    const ProcessResult result =
        RunProcess(*program,
                   {"-env:UserInstallation=file://" + profile, "--headless", "--norestore",
                    "--convert-to", format, "--outdir", folder, source},
                   std::chrono::seconds(120));
    // Removed before the result is checked, so a conversion that wrote nothing does not leave its
    // profile in the folder.
    std::filesystem::remove_all(profile);
    // LibreOffice names its output after the source's stem: "/x/a.rtf" converted to "docx" becomes
    // "a.docx" in `folder`.
    const std::string made =
        folder + "/" + std::filesystem::path(source).stem().string() + "." + format;
    if (!std::filesystem::exists(made))
        throw Error("LibreOffice made no ." + format + " file: " + result.output);
    return made;
}

namespace {

// The CRC-32 that ZIP uses, computed bit by bit without a table. Empty content gives 0, as the
// initial all-ones value is inverted on return.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        // Without the cast, a signed char of 0x80 or above would be sign-extended and disturb the
        // upper 24 bits.
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Writes the lowest `bytes` bytes of `value`, least significant first, as ZIP requires: 0x04034B50
// in four bytes becomes 50 4B 03 04. Higher bytes are dropped.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k)
        out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

}  // namespace

std::string ZipArchive(const std::vector<std::pair<std::string, std::string>>& members,
                       std::string_view claimed, std::uint32_t claimedSize) {
    std::string archive, directory;
    for (const auto& [name, content] : members) {
        // Taken before the header is written, because the directory entry must point at the
        // header's first byte. The first member's offset is 0.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const std::uint32_t crc = Crc32(content);
        // Every member with the claimed name gets the false size. The checksum and the stored
        // bytes still follow the real content.
        const auto size = !claimed.empty() && name == claimed
                              ? claimedSize
                              : static_cast<std::uint32_t>(content.size());
        const auto nameLength = static_cast<std::uint32_t>(name.size());
        Put(archive, 0x04034B50, 4), Put(archive, 20, 2), Put(archive, 0, 2), Put(archive, 0, 2);
        Put(archive, 0, 4), Put(archive, crc, 4), Put(archive, size, 4), Put(archive, size, 4);
        Put(archive, nameLength, 2), Put(archive, 0, 2);
        archive += name;
        archive += content;
        // The directory entry repeats the local header's checksum, sizes and name length, so a
        // change to one must be made in both.
        Put(directory, 0x02014B50, 4), Put(directory, 20, 2), Put(directory, 20, 2);
        Put(directory, 0, 2), Put(directory, 0, 2), Put(directory, 0, 4), Put(directory, crc, 4);
        Put(directory, size, 4), Put(directory, size, 4), Put(directory, nameLength, 2);
        Put(directory, 0, 2), Put(directory, 0, 2), Put(directory, 0, 2), Put(directory, 0, 2);
        Put(directory, 0, 4), Put(directory, offset, 4);
        directory += name;
    }
    // Must be read before the directory is appended, since the end record states where the
    // directory starts.
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    Put(archive, 0x06054B50, 4), Put(archive, 0, 2), Put(archive, 0, 2);
    Put(archive, static_cast<std::uint32_t>(members.size()), 2);
    Put(archive, static_cast<std::uint32_t>(members.size()), 2);
    Put(archive, static_cast<std::uint32_t>(directory.size()), 4);
    Put(archive, directoryOffset, 4), Put(archive, 0, 2);
    return archive;
}

std::string MinimalOfficeContent(std::string_view extension) {
    if (extension == ".docx")
        return ZipArchive(
            {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w:document/>"}});
    // The mimetype member comes first and uncompressed, as the OpenDocument package format asks.
    if (extension == ".odt")
        return ZipArchive({{"mimetype", "application/vnd.oasis.opendocument.text"},
                           {"content.xml", "<office:document-content/>"}});
    // Reached for every extension other than the two above. Eight signature bytes and 504 zeros
    // make 512 bytes, the size of a compound file's header.
    return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + std::string(504, '\0');
}

}  // namespace softhyph::support
