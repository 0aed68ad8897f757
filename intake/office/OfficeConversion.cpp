#include "intake/office/OfficeConversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/Ascii.h"
#include "base/Error.h"
#include "base/Posix.h"
#include "base/PrivateFolder.h"
#include "formats/RtfReader.h"
#include "formats/TextFile.h"
#include "intake/FileIntake.h"
#include "intake/OfficeCheck.h"
#include "intake/office/Process.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;

// The user profile's settings: no macro runs, whatever a document carries (the highest macro
// security level and macro execution switched off altogether).
constexpr std::string_view kProfileSettings =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry"
           xmlns:xs="http://www.w3.org/2001/XMLSchema"
           xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting">
  <prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting">
  <prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
</oor:items>
)";

std::string Quoted(std::string_view text) {
    return '"' + std::string(text) + '"';
}

// The folder that holds the private folder `folder` ($TMPDIR): what a message names when
// something cannot be made in the private folder, never a private file itself.
std::string Holding(const std::string& folder) {
    return fs::path(folder).parent_path().string();
}

// A new file (never one that is there already, nor through a symbolic link) holding `data`, in
// the private folder `folder`.
void WriteNewFile(const std::string& path, std::string_view data, const std::string& folder) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int error = fd < 0 ? errno : WriteAll(fd, data);
    // A failed close can be the first report of a full disk; it is not retried (see Process.cpp).
    if (fd >= 0 && ::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw Error("Cannot write a temporary file in " + Quoted(Holding(folder)) + ". " +
                    ErrnoReason(error) + ".");
}

void MakeFolder(const std::string& path, const std::string& folder) {
    if (::mkdir(path.c_str(), 0700) != 0)
        throw Error("Cannot make a temporary folder in " + Quoted(Holding(folder)) + ". " +
                    ErrnoReason(errno) + ".");
}

// The extension the private copy keeps, which LibreOffice's type detection goes by: the
// source's own, lowered, when it is a dot and 1 to 8 ASCII letters and digits; else none.
//   "Отчёт.DOC" -> ".doc",  "a.tar.gz" -> ".gz",  ".profile" -> "",  "a.абв" -> "",  "a." -> ""
std::string NameExtension(const std::string& name) {
    const std::string file = fs::path(name).filename().string();
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    const std::string extension = file.substr(dot + 1);
    if (extension.empty() || extension.size() > 8)
        return {};
    std::string lowered(1, '.');
    for (const char c : extension) {
        const bool digit = c >= '0' && c <= '9';
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        if (!digit && !upper && !lower)
            return {};
        lowered += AsciiLower(c);
    }
    return lowered;
}

// The same, but an office document's own when its content tells it (OfficeCheck.h), whatever
// its name says: LibreOffice takes a .txt or an .html by that name's filter, and a Word document
// named report.txt would come in as its bytes, or not at all.
//   report.txt holding a Word document -> ".docx",  page.doc holding HTML -> ".doc"
std::string CopyExtension(const std::string& name, std::string_view content) {
    if (const std::optional<OfficeFormat> format = FormatOfContent(OfficeContentOf(content)))
        return std::string(1, '.').append(ExtensionFor(*format));
    return NameExtension(name);
}

// A file URL for an absolute path, every byte but unreserved ones and '/' percent-encoded:
//   "/tmp/a b/профиль" -> "file:///tmp/a%20b/%D0%BF..."
std::string FileUrl(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~' || byte == '/';
        if (unreserved) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

// "within 120 seconds", "within 1 second", "within 0.3 seconds".
std::string Seconds(std::chrono::milliseconds duration) {
    const long long ms = std::max<long long>(duration.count(), 0);
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", ms / 1000, ms % 1000);
    std::string shown = text;
    while (shown.back() == '0')
        shown.pop_back();
    return shown + " seconds";
}

// The reason in LibreOffice's first "Error: ..." line, with a full stop; empty when it gave none.
//   "Warning: ...\nError: source file could not be loaded\n" -> "source file could not be loaded."
std::string ReasonGiven(const std::string& output) {
    constexpr std::string_view kMark = "Error:";
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string_view line(output.data() + start, end - start);
        if (line.starts_with(kMark)) {
            line.remove_prefix(kMark.size());
            const std::size_t first = line.find_first_not_of(" \t");
            const std::size_t last = line.find_last_not_of(" \t\r");
            if (first == std::string_view::npos)
                return {};
            std::string reason(line.substr(first, last - first + 1));
            if (reason.back() != '.' && reason.back() != '!' && reason.back() != '?')
                reason += '.';
            return reason;
        }
        start = end + 1;
    }
    return {};
}

// The document LibreOffice converted: the file it names after the private copy, document.rtf
// for an RTF, in `folder`. A file under any other name is none of its answer (a converter that
// writes one has not converted this document), nor is an empty file, a link or a folder.
std::optional<std::string> ConvertedFile(const std::string& folder, std::string_view extension) {
    const fs::path path = fs::path(folder) / ("document" + std::string(extension));
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::is_regular_file(status))
        return std::nullopt;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size == 0)
        return std::nullopt;
    return path.string();
}

}  // namespace

OfficeConversion::OfficeConversion(std::string program, std::chrono::milliseconds timeLimit)
    : program_(std::move(program)), timeLimit_(timeLimit) {
    folder_.emplace("office");
    MakeFolder(folder_->File("profile"), folder_->Path());
    MakeFolder(folder_->File("profile/user"), folder_->Path());
    WriteNewFile(folder_->File("profile/user/registrymodifications.xcu"), kProfileSettings,
                 folder_->Path());
}

OfficeConversion::~OfficeConversion() = default;

const PrivateFolder& OfficeConversion::Folder() const {
    if (!folder_)
        throw Error("The office program has quit; its objects take no more calls.");
    return *folder_;
}

const OfficeConversion::Document& OfficeConversion::Open(const std::string& name) {
    Close();
    try {
        document_ = Document{++lastId_, name, ConvertCopy(name, "rtf", ".rtf", name)};
        return *document_;
    } catch (...) {
        Close();
        throw;
    }
}

std::string OfficeConversion::Export(const std::string& name, std::string_view filter,
                                     std::string_view extension, const std::string& shownAs) {
    Close();
    try {
        return ConvertCopy(name, filter, extension, shownAs.empty() ? name : shownAs);
    } catch (...) {
        Close();
        throw;
    }
}

std::string OfficeConversion::ConvertCopy(const std::string& name, std::string_view filter,
                                          std::string_view extension, const std::string& shownAs) {
    const std::string source = ReadWholeFile(name);
    MakeFolder(Folder().File("in"), Folder().Path());
    MakeFolder(Folder().File("out"), Folder().Path());
    MakeFolder(Folder().File("tmp"), Folder().Path());
    const std::string input = Folder().File("in/document" + CopyExtension(name, source));
    WriteNewFile(input, source, Folder().Path());
    return Convert(shownAs, input, filter, extension);
}

const OfficeConversion::Document& OfficeConversion::Active() const {
    if (!document_)
        throw Error("There is no open document.");
    return *document_;
}

const OfficeConversion::Document& OfficeConversion::Find(int id, const std::string& name) const {
    if (!document_ || document_->id != id)
        throw Error("The document " + Quoted(name) + " is closed.");
    return *document_;
}

namespace {

[[noreturn]] void CannotReadConversion(const OfficeConversion::Document& document, int error) {
    throw Error("Cannot read LibreOffice's conversion of " + Quoted(document.name) + ". " +
                ErrnoReason(error) + ".");
}

[[noreturn]] void NotRtf(const OfficeConversion::Document& document) {
    throw Error("What LibreOffice wrote for " + Quoted(document.name) + " is not RTF.");
}

}  // namespace

ClipboardContent OfficeConversion::Copy(const Document& document) const {
    std::string rtf;
    UniqueFd file(::open(document.converted.c_str(), O_RDONLY | O_CLOEXEC));
    const int error = file.Get() < 0 ? errno : ReadToEnd(file.Get(), rtf);
    if (error != 0)
        CannotReadConversion(document, error);
    if (!LooksLikeRtf(rtf))
        NotRtf(document);
    // One reading gives both copies, so the plain text is the formatted copy's text.
    const StyledDocument lines = ReadRtf(rtf);
    return ClipboardContent{std::move(rtf), WriteText(lines)};
}

UniqueFd OfficeConversion::OpenRtf(const Document& document) const {
    UniqueFd file(::open(document.converted.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        CannotReadConversion(document, errno);
    std::int64_t offset = 0;
    RtfReader opening([&](char* to, std::size_t most) -> std::size_t {
        for (;;) {
            const ssize_t n = ::pread(file.Get(), to, most, static_cast<off_t>(offset));
            if (n >= 0) {
                offset += n;
                return static_cast<std::size_t>(n);
            }
            if (errno != EINTR)
                CannotReadConversion(document, errno);
        }
    });
    if (!opening.IsRtf())
        NotRtf(document);
    return file;
}

void OfficeConversion::Close() {
    document_.reset();
    if (!folder_)
        return;
    std::error_code ignored;
    fs::remove_all(folder_->File("in"), ignored);
    fs::remove_all(folder_->File("out"), ignored);
    fs::remove_all(folder_->File("tmp"), ignored);
}

void OfficeConversion::Quit() {
    document_.reset();
    quit_ = true;
    folder_.reset();
}

// Runs LibreOffice on the private copy `input`; returns the file it wrote.
//
// A LibreOffice that ends well (status 0), says nothing of a failure and writes nothing has lost
// the request itself: everything on this side was in place. Every conversion starts it on a fresh
// private profile, which it first sets up and then restarts itself to use (soffice.bin ends with
// status 81 and its launcher starts it again with the same arguments), and that hand-over is
// where a request can go missing. Asked once more, it converts; so that one case alone is tried a
// second time. Every other outcome is final.
std::string OfficeConversion::Convert(const std::string& name, const std::string& input,
                                      std::string_view filter, std::string_view extension) {
    const std::string out = Folder().File("out");
    for (int attempt = 1;; ++attempt) {
        const ProcessResult result =
            RunProcess(program_,
                       {"-env:UserInstallation=" + FileUrl(Folder().File("profile")), "--headless",
                        "--invisible", "--nologo", "--norestore", "--nodefault", "--nolockcheck",
                        "--convert-to", std::string(filter), "--outdir", out, input},
                       timeLimit_, {"TMPDIR=" + Folder().File("tmp")});
        if (result.timedOut)
            throw Error("LibreOffice did not finish converting " + Quoted(name) + " within " +
                        Seconds(timeLimit_) + " and was stopped.");
        // LibreOffice's exit status says little: it ends with 0 after a document it could not
        // load. What it wrote, and what it said, tell.
        if (std::optional<std::string> converted = ConvertedFile(out, extension))
            return *converted;
        if (const std::string reason = ReasonGiven(result.output); !reason.empty())
            throw Error("LibreOffice cannot open " + Quoted(name) + ": " + reason);
        if (result.exitStatus < 0)
            throw Error("LibreOffice failed to convert " + Quoted(name) +
                        " (it was ended by a signal).");
        if (result.exitStatus > 0)
            throw Error("LibreOffice failed to convert " + Quoted(name) + " (exit status " +
                        std::to_string(result.exitStatus) + ").");
        if (attempt == 2)
            throw Error("LibreOffice wrote nothing for " + Quoted(name) + ".");
        // Whatever a dropped request left behind (a file of another kind, an empty one) goes.
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(out, ignored))
            fs::remove_all(entry.path(), ignored);
    }
}

}  // namespace softhyph
