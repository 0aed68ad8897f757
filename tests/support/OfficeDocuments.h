#pragma once

// Office documents for tests, made by LibreOffice from a fixture.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace softhyph::support {

// The path of soffice, or nothing where LibreOffice is not installed.
std::optional<std::string> OfficeProgram();

// Converts `source` to `format` ("doc", "docx", "odt") into `folder` with LibreOffice, using a
// profile of its own there, and gives the new file's path. Throws when nothing was written.
std::string ConvertWithLibreOffice(const std::string& source, const std::string& format,
                                   const std::string& folder);

// A ZIP archive of `members` (name, content), stored without compression: enough of a .docx or an
// .odt for a test that goes by its content without opening it in LibreOffice. It is written byte
// by byte, as an archiver would refuse to: a name may come twice, and the headers of the member
// named `claimed` (when given) claim `claimedSize` bytes, packed and unpacked, whatever it holds.
std::string ZipArchive(const std::vector<std::pair<std::string, std::string>>& members,
                       std::string_view claimed = {}, std::uint32_t claimedSize = 0);

// The smallest content a check takes as a document of that extension (".docx", ".odt" or
// ".doc"): a ZIP with the required part, or a compound file's signature.
std::string MinimalOfficeContent(std::string_view extension);

}  // namespace softhyph::support
