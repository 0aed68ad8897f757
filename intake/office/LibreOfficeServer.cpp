#include "intake/office/LibreOfficeServer.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "base/Posix.h"
#include "formats/RtfReader.h"
#include "formats/TextFile.h"
#include "intake/FileIntake.h"
#include "intake/office/Process.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgramId = "Word.Application";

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
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

// A new file (never one that is there already, nor through a symbolic link) holding `data`.
void WriteNewFile(const std::string& path, std::string_view data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int error = fd < 0 ? errno : WriteAll(fd, data);
    // A failed close can be the first report of a full disk; it is not retried (see Process.cpp).
    if (fd >= 0 && ::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw Error("Cannot write the temporary file " + Quoted(path) + ". " + ErrnoReason(error) +
                    ".");
}

void MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0)
        throw Error("Cannot make the temporary folder " + Quoted(path) + ". " + ErrnoReason(errno) +
                    ".");
}

// The extension the private copy keeps, which LibreOffice's type detection goes by: the
// source's own, lowered, when it is a dot and 1 to 8 ASCII letters and digits; else none.
//   "Отчёт.DOC" -> ".doc",  "a.tar.gz" -> ".gz",  ".profile" -> "",  "a.абв" -> "",  "a." -> ""
std::string CopyExtension(const std::string& name) {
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
        lowered += upper ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lowered;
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

// The document LibreOffice converted: the .rtf it wrote into `folder`, document.rtf when there
// are several. An empty file counts as none.
std::optional<std::string> ConvertedFile(const std::string& folder) {
    std::error_code error;
    std::optional<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".rtf" || !entry.is_regular_file(error) || entry.is_symlink(error))
            continue;
        if (entry.file_size(error) == 0 || error)
            continue;
        if (!found || path.filename() == "document.rtf")
            found = path.string();
    }
    return found;
}

struct OpenDocument {
    int id = 0;
    std::string name;       // as the caller gave it, for messages
    std::string converted;  // the RTF in the private folder
};

// What an application and every object it gave out share: the private folder, the open
// document, and whether the application has quit. The last reference to go removes the folder.
class Conversation {
  public:
    Conversation(Clipboard& clipboard, std::string program, std::chrono::milliseconds timeLimit)
        : clipboard_(clipboard), program_(std::move(program)), timeLimit_(timeLimit) {
        MakePrivateFolder();
        try {
            MakeFolder(folder_ + "/profile");
            MakeFolder(folder_ + "/profile/user");
            WriteNewFile(folder_ + "/profile/user/registrymodifications.xcu", kProfileSettings);
        } catch (...) {
            RemoveFolder();
            throw;
        }
    }
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;
    ~Conversation() { RemoveFolder(); }

    void ExpectRunning() const {
        if (quit_)
            throw Error(Quoted(kProgramId) + " has quit; its objects take no more calls.");
    }

    const OpenDocument& Active() const {
        if (!document_)
            throw Error("There is no open document.");
        return *document_;
    }

    // The open document that `id` names; an Error when it has been closed since.
    const OpenDocument& Document(int id, const std::string& name) const {
        if (!document_ || document_->id != id)
            throw Error("The document " + Quoted(name) + " is closed.");
        return *document_;
    }

    // Converts the file `name` to RTF and makes it the open document, in place of any other.
    const OpenDocument& Open(const std::string& name) {
        Discard();
        try {
            const std::string source = ReadWholeFile(name);
            MakeFolder(folder_ + "/in");
            MakeFolder(folder_ + "/out");
            const std::string input = folder_ + "/in/document" + CopyExtension(name);
            WriteNewFile(input, source);
            document_ = OpenDocument{++lastId_, name, Convert(name, input)};
            return *document_;
        } catch (...) {
            Discard();
            throw;
        }
    }

    void Copy(const OpenDocument& document) {
        std::string rtf;
        UniqueFd file(::open(document.converted.c_str(), O_RDONLY | O_CLOEXEC));
        const int error = file.Get() < 0 ? errno : ReadToEnd(file.Get(), rtf);
        if (error != 0)
            throw Error("Cannot read LibreOffice's conversion of " + Quoted(document.name) + ". " +
                        ErrnoReason(error) + ".");
        if (!LooksLikeRtf(rtf))
            throw Error("What LibreOffice wrote for " + Quoted(document.name) + " is not RTF.");
        // One reading gives both copies, so the plain text is the formatted copy's text.
        const StyledDocument lines = ReadRtf(rtf);
        clipboard_.SetContent(ClipboardContent{std::move(rtf), WriteText(lines)});
    }

    // Forgets the open document and removes its copy and its conversion.
    void Discard() {
        document_.reset();
        std::error_code ignored;
        fs::remove_all(folder_ + "/in", ignored);
        fs::remove_all(folder_ + "/out", ignored);
    }

    void Quit() {
        document_.reset();
        quit_ = true;
        RemoveFolder();
    }

  private:
    void MakePrivateFolder() {
        const char* tmpdir = ::getenv("TMPDIR");
        std::string base = tmpdir && *tmpdir ? tmpdir : "/tmp";
        std::error_code error;
        base = fs::absolute(base, error).string();
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        std::string name = base + "/softhyph-office-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr)
            throw Error("Cannot make a temporary folder in " + Quoted(base) + ". " +
                        ErrnoReason(errno) + ".");
        folder_ = name;
        // mkdtemp's 0700 is narrowed by the umask; the folder must be usable, and private.
        ::chmod(folder_.c_str(), 0700);
    }

    // Runs LibreOffice on the private copy `input`; returns the RTF it wrote.
    std::string Convert(const std::string& name, const std::string& input) {
        const std::string out = folder_ + "/out";
        const ProcessResult result =
            RunProcess(program_,
                       {"-env:UserInstallation=" + FileUrl(folder_ + "/profile"), "--headless",
                        "--invisible", "--nologo", "--norestore", "--nodefault", "--nolockcheck",
                        "--convert-to", "rtf", "--outdir", out, input},
                       timeLimit_);
        if (result.timedOut)
            throw Error("LibreOffice did not finish converting " + Quoted(name) + " within " +
                        Seconds(timeLimit_) + " and was stopped.");
        // LibreOffice's exit status says little: it ends with 0 after a document it could not
        // load. What it wrote, and what it said, tell.
        if (std::optional<std::string> converted = ConvertedFile(out))
            return *converted;
        if (const std::string reason = ReasonGiven(result.output); !reason.empty())
            throw Error("LibreOffice cannot open " + Quoted(name) + ": " + reason);
        if (result.exitStatus < 0)
            throw Error("LibreOffice failed to convert " + Quoted(name) +
                        " (it was ended by a signal).");
        if (result.exitStatus > 0)
            throw Error("LibreOffice failed to convert " + Quoted(name) + " (exit status " +
                        std::to_string(result.exitStatus) + ").");
        throw Error("LibreOffice wrote nothing for " + Quoted(name) + ".");
    }

    void RemoveFolder() noexcept {
        if (folder_.empty())
            return;
        // remove_all removes symbolic links themselves, never what they point to.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        folder_.clear();
    }

    Clipboard& clipboard_;
    std::string program_;
    std::chrono::milliseconds timeLimit_;
    std::string folder_;  // empty once removed
    std::optional<OpenDocument> document_;
    int lastId_ = 0;
    bool quit_ = false;
};

enum class Access { Method, Read, Write };

struct Member {
    std::string_view name;
    Access access;
};

// An object of the server: members by exact name, each checked for how it is invoked, and no
// call at all once the application has quit.
class ServerObject : public AutomationObject {
  public:
    ServerObject(std::shared_ptr<Conversation> conversation, std::span<const Member> members)
        : conversation_(std::move(conversation)), members_(members) {}

    std::optional<DispatchId> IdOfName(std::string_view name) override {
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (members_[i].name == name)
                return static_cast<DispatchId>(i);
        return std::nullopt;
    }

    Automation Invoke(DispatchId id, InvokeKind kind, std::span<Variant> arguments) override {
        if (id < 0 || static_cast<std::size_t>(id) >= members_.size())
            throw Error("Member " + std::to_string(id) + " not supported by automation object");
        const Member& member = members_[static_cast<std::size_t>(id)];
        conversation_->ExpectRunning();
        const bool put = Includes(kind, InvokeKind::PropertyPut);
        const bool method = Includes(kind, InvokeKind::Method);
        const bool get = Includes(kind, InvokeKind::PropertyGet);
        switch (member.access) {
            case Access::Method:
                if (put || !method)
                    throw Error("'" + std::string(member.name) +
                                "' is a method: it cannot be read or set.");
                break;
            case Access::Read:
                if (put)
                    throw Error("The property '" + std::string(member.name) + "' is read-only.");
                if (!method && !get)
                    throw Error("'" + std::string(member.name) + "' is a property to read.");
                break;
            case Access::Write:
                if (kind != InvokeKind::PropertyPut)
                    throw Error("The property '" + std::string(member.name) + "' can only be set.");
                break;
        }
        return Do(id, member.name, arguments);
    }

  protected:
    virtual Automation Do(DispatchId id, std::string_view member, std::span<Variant> arguments) = 0;

    Conversation& Shared() { return *conversation_; }
    const std::shared_ptr<Conversation>& SharedPointer() { return conversation_; }

  private:
    std::shared_ptr<Conversation> conversation_;
    std::span<const Member> members_;
};

[[noreturn]] void TypeMismatch(std::size_t index, std::string_view member) {
    throw Error("Type mismatch in the argument " + std::to_string(index + 1) + " of '" +
                std::string(member) + "'.");
}

// Arguments past the first `count` may only be left out.
void ExpectAtMost(std::span<const Variant> arguments, std::size_t count, std::string_view member) {
    for (std::size_t i = count; i < arguments.size(); ++i) {
        if (std::holds_alternative<Omitted>(arguments[i]))
            continue;
        if (count == 0)
            throw Error("'" + std::string(member) + "' takes no arguments.");
        throw Error("'" + std::string(member) + "' takes at most " + std::to_string(count) +
                    (count == 1 ? " argument." : " arguments."));
    }
}

bool IsOmitted(std::span<const Variant> arguments, std::size_t index) {
    return index >= arguments.size() || std::holds_alternative<Omitted>(arguments[index]);
}

constexpr Member kRangeMembers[] = {{"Copy", Access::Method}};

class RangeObject final : public ServerObject {
  public:
    RangeObject(std::shared_ptr<Conversation> conversation, int document, std::string name)
        : ServerObject(std::move(conversation), kRangeMembers),
          document_(document),
          name_(std::move(name)) {}

  protected:
    Automation Do(DispatchId, std::string_view member, std::span<Variant> arguments) override {
        ExpectAtMost(arguments, 0, member);
        Shared().Copy(Shared().Document(document_, name_));
        return nullptr;
    }

  private:
    int document_;
    std::string name_;
};

enum DocumentMember : DispatchId { kSelect, kRange, kClose };
constexpr Member kDocumentMembers[] = {
    {"Select", Access::Method}, {"Range", Access::Read}, {"Close", Access::Method}};

class DocumentObject final : public ServerObject {
  public:
    DocumentObject(std::shared_ptr<Conversation> conversation, int document, std::string name)
        : ServerObject(std::move(conversation), kDocumentMembers),
          document_(document),
          name_(std::move(name)) {}

  protected:
    Automation Do(DispatchId id, std::string_view member, std::span<Variant> arguments) override {
        Shared().Document(document_, name_);
        switch (id) {
            case kSelect:
                // The range is always the whole document; selecting it changes nothing.
                ExpectAtMost(arguments, 0, member);
                return nullptr;
            case kRange:
                ExpectAtMost(arguments, 0, member);
                return std::make_shared<RangeObject>(SharedPointer(), document_, name_);
            default:
                if (!IsOmitted(arguments, 0)) {
                    const auto* saveChanges = std::get_if<std::int32_t>(&arguments[0]);
                    if (!saveChanges)
                        TypeMismatch(0, member);
                    if (*saveChanges != 0)
                        throw Error(
                            "Documents opened through LibreOffice are never saved: the "
                            "argument 1 of 'Close' must be 0 or left out.");
                }
                ExpectAtMost(arguments, 1, member);
                Shared().Discard();
                return nullptr;
        }
    }

  private:
    int document_;
    std::string name_;
};

constexpr Member kDocumentsMembers[] = {{"Open", Access::Method}};

class DocumentsObject final : public ServerObject {
  public:
    explicit DocumentsObject(std::shared_ptr<Conversation> conversation)
        : ServerObject(std::move(conversation), kDocumentsMembers) {}

  protected:
    Automation Do(DispatchId, std::string_view member, std::span<Variant> arguments) override {
        if (IsOmitted(arguments, 0))
            throw Error("'Open' needs the file name.");
        const auto* name = std::get_if<std::reference_wrapper<std::string>>(&arguments[0]);
        if (!name)
            TypeMismatch(0, member);
        // The argument 2, the confirmation of conversions, means nothing here.
        if (!IsOmitted(arguments, 2)) {
            const bool* readOnly = std::get_if<bool>(&arguments[2]);
            if (!readOnly)
                TypeMismatch(2, member);
            if (!*readOnly)
                throw Error(
                    "LibreOffice opens documents read-only only: the argument 3 of "
                    "'Open' must be true or left out.");
        }
        ExpectAtMost(arguments, 3, member);
        const OpenDocument& document = Shared().Open(name->get());
        return std::make_shared<DocumentObject>(SharedPointer(), document.id, document.name);
    }
};

enum ApplicationMember : DispatchId { kVisible, kDocuments, kActiveDocument, kQuit };
constexpr Member kApplicationMembers[] = {{"Visible", Access::Write},
                                          {"Documents", Access::Read},
                                          {"ActiveDocument", Access::Read},
                                          {"Quit", Access::Method}};

class ApplicationObject final : public ServerObject {
  public:
    explicit ApplicationObject(std::shared_ptr<Conversation> conversation)
        : ServerObject(std::move(conversation), kApplicationMembers) {}

  protected:
    Automation Do(DispatchId id, std::string_view member, std::span<Variant> arguments) override {
        switch (id) {
            case kVisible:
                // Taken and ignored: LibreOffice runs headless.
                if (arguments.size() != 1)
                    throw Error("'Visible' takes one argument, a boolean.");
                if (!std::holds_alternative<bool>(arguments[0]))
                    TypeMismatch(0, member);
                return nullptr;
            case kDocuments:
                ExpectAtMost(arguments, 0, member);
                return std::make_shared<DocumentsObject>(SharedPointer());
            case kActiveDocument: {
                ExpectAtMost(arguments, 0, member);
                const OpenDocument& document = Shared().Active();
                return std::make_shared<DocumentObject>(SharedPointer(), document.id,
                                                        document.name);
            }
            default:
                Shared().Quit();
                return nullptr;
        }
    }
};

}  // namespace

LibreOfficeServer::LibreOfficeServer(Clipboard& clipboard, LibreOfficeOptions options)
    : clipboard_(clipboard), options_(std::move(options)) {}

Automation LibreOfficeServer::CreateObject(std::string_view programId) {
    if (programId != kProgramId)
        throw Error("There is no automation server for " + Quoted(programId) + ".");
    const std::optional<std::string> program = FindProgram(options_.program);
    if (!program) {
        const std::string which =
            options_.program == "soffice"
                ? "LibreOffice's soffice was not found"
                : "LibreOffice's soffice (" + Quoted(options_.program) + ") was not found";
        throw Error(Quoted(kProgramId) + " cannot be created: " + which +
                    ". Install LibreOffice Writer (on Debian and Ubuntu: sudo apt install "
                    "libreoffice-writer-nogui) and try again.");
    }
    return std::make_shared<ApplicationObject>(
        std::make_shared<Conversation>(clipboard_, *program, options_.timeLimit));
}

}  // namespace softhyph
