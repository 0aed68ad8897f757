#pragma once

// Office documents for tests, made by LibreOffice from a fixture.

#include <optional>
#include <string>

namespace softhyph::support {

// The path of soffice, or nothing where LibreOffice is not installed.
std::optional<std::string> OfficeProgram();

// Converts `source` to `format` ("doc", "docx", "odt") into `folder` with LibreOffice, using a
// profile of its own there, and gives the new file's path. Throws when nothing was written.
std::string ConvertWithLibreOffice(const std::string& source, const std::string& format,
                                   const std::string& folder);

}  // namespace softhyph::support
