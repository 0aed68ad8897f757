#include "tests/support/OfficeDocuments.h"

#include <chrono>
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
    const std::string profile = folder + "/make-profile";
    const ProcessResult result =
        RunProcess(*program,
                   {"-env:UserInstallation=file://" + profile, "--headless", "--norestore",
                    "--convert-to", format, "--outdir", folder, source},
                   std::chrono::seconds(120));
    std::filesystem::remove_all(profile);
    const std::string made =
        folder + "/" + std::filesystem::path(source).stem().string() + "." + format;
    if (!std::filesystem::exists(made))
        throw Error("LibreOffice made no ." + format + " file: " + result.output);
    return made;
}

}  // namespace softhyph::support
