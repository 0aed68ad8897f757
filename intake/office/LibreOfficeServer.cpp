/*
 * Answers a word processor's automation calls with LibreOffice, and also converts documents
 * directly, to RTF or to another office format. CreateObject gives an application object, from
 * which a caller reaches documents, a document and its range. A call goes from IdOfName to Invoke,
 * which checks it against the object's member table, and then to the object's own Do. The objects
 * of one application share a Session, and with it one conversion and the caller's clipboard.
 * ReadConvertedRtf and ConvertDocument use no such objects: each runs a conversion of its own that
 * ends with the call.
 */
#include "intake/office/LibreOfficeServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <variant>

#include "base/Error.h"
#include "base/Posix.h"
#include "intake/FileIntake.h"
#include "intake/OfficeCheck.h"
#include "intake/office/OfficeConversion.h"
#include "intake/office/Process.h"

namespace softhyph {
namespace {

// Compared exactly, letter case included: "word.application" is refused.
constexpr std::string_view kProgramId = "Word.Application";

std::string Quoted(std::string_view text) {
    return '"' + std::string(text) + '"';
}

// What an application and every object it gave out share: the conversion, and the clipboard
// that "Copy" fills. The last reference to go ends the conversion.
struct Session {
    Session(const std::string& program, std::chrono::milliseconds timeLimit, Clipboard& clipboard)
        : conversion(program, timeLimit), clipboard(clipboard) {}
    OfficeConversion conversion;
    // Held by reference, so the caller's clipboard must outlive the last object of the session,
    // not just the application object.
    Clipboard& clipboard;
};

// The ways a member may be used. Invoke turns each into a rule about the flags of the call.
enum class Access { Method, Read, Write };

// One row of an object's member table. The row's position is the member's dispatch id.
struct Member {
    std::string_view name;
    Access access;
};

// An object of the server: members by exact name, each checked for how it is invoked, and no
// call at all once the application has quit.
class ServerObject : public AutomationObject {
  public:
    ServerObject(std::shared_ptr<Session> conversation, std::span<const Member> members)
        : conversation_(std::move(conversation)), members_(members) {}

    // The id is the row's index, so it has meaning only for the kind of object that gave it: 0 is
    // "Visible" on the application but "Open" on the documents. Letter case counts, and an unknown
    // name gives nothing.
    std::optional<DispatchId> IdOfName(std::string_view name) override {
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (members_[i].name == name)
                return static_cast<DispatchId>(i);
        return std::nullopt;
    }

    // The one gate to Do. The id is checked first, since it picks the row the later messages name;
    // then whether the program has quit; then the kind of call. After Quit every member is
    // refused, a second Quit too.
    Automation Invoke(DispatchId id, InvokeKind kind, std::span<Variant> arguments) override {
        if (id < 0 || static_cast<std::size_t>(id) >= members_.size())
            throw Error("Member " + std::to_string(id) + " not supported by automation object");
        const Member& member = members_[static_cast<std::size_t>(id)];
        if (conversation_->conversion.HasQuit())
            throw Error("The office program has quit; its objects take no more calls.");
        // `kind` may carry several flags at once, so each is tested on its own.
        const bool put = Includes(kind, InvokeKind::PropertyPut);
        const bool method = Includes(kind, InvokeKind::Method);
        const bool get = Includes(kind, InvokeKind::PropertyGet);
        switch (member.access) {
            case Access::Method:
                // A call flagged as both method and get passes, since automation clients often
                // send the two together; a get alone does not.
                if (put || !method)
                    throw Error("'" + std::string(member.name) +
                                "' is a method: it cannot be read or set.");
                break;
            case Access::Read:
                if (put)
                    throw Error("The property '" + std::string(member.name) + "' is read-only.");
                // A property may be read by a plain method call too, for callers that cannot tell
                // the two apart.
                if (!method && !get)
                    throw Error("'" + std::string(member.name) + "' is a property to read.");
                break;
            case Access::Write:
                // Compared whole, unlike the tests above: a put combined with any other flag is
                // refused.
                if (kind != InvokeKind::PropertyPut)
                    throw Error("The property '" + std::string(member.name) + "' can only be set.");
                break;
        }
        return Do(id, member.name, arguments);
    }

  protected:
    // Reached through Invoke, so `id` is a valid row and `member` is that row's name, there for
    // messages. Objects with a single member leave the id unused.
    virtual Automation Do(DispatchId id, std::string_view member, std::span<Variant> arguments) = 0;

    OfficeConversion& Shared() { return conversation_->conversion; }
    Clipboard& SharedClipboard() { return conversation_->clipboard; }
    // Passed to each object made from this one, which keeps the session going even after its maker
    // is released.
    const std::shared_ptr<Session>& SharedPointer() { return conversation_; }

  private:
    std::shared_ptr<Session> conversation_;
    // A view, not a copy: the table must outlive the object, as the constexpr arrays at namespace
    // level do.
    std::span<const Member> members_;
};

// `index` counts from 0 and the message from 1: index 2 is reported as argument 3. Being noreturn,
// it lets callers use the checked pointer right after the test.
[[noreturn]] void TypeMismatch(std::size_t index, std::string_view member) {
    throw Error("Type mismatch in the argument " + std::to_string(index + 1) + " of '" +
                std::string(member) + "'.");
}

// Arguments past the first `count` may only be left out.
void ExpectAtMost(std::span<const Variant> arguments, std::size_t count, std::string_view member) {
    // With a count of 3, five arguments pass if the last two are Omitted. Too few arguments are
    // not noticed here; a member that needs one checks for it itself.
    for (std::size_t i = count; i < arguments.size(); ++i) {
        if (std::holds_alternative<Omitted>(arguments[i]))
            continue;
        if (count == 0)
            throw Error("'" + std::string(member) + "' takes no arguments.");
        throw Error("'" + std::string(member) + "' takes at most " + std::to_string(count) +
                    (count == 1 ? " argument." : " arguments."));
    }
}

// A missing argument and one passed as Omitted count the same. The bound is tested first, so when
// this returns false, arguments[index] exists.
bool IsOmitted(std::span<const Variant> arguments, std::size_t index) {
    return index >= arguments.size() || std::holds_alternative<Omitted>(arguments[index]);
}

constexpr Member kRangeMembers[] = {{"Copy", Access::Method}};

// Holds the document's id and name, not its content, which is fetched when Copy is called.
class RangeObject final : public ServerObject {
  public:
    RangeObject(std::shared_ptr<Session> conversation, int document, std::string name)
        : ServerObject(std::move(conversation), kRangeMembers),
          document_(document),
          name_(std::move(name)) {}

  protected:
    Automation Do(DispatchId, std::string_view member, std::span<Variant> arguments) override {
        ExpectAtMost(arguments, 0, member);
        // The document is looked up anew at each Copy. The result goes to the clipboard, and the
        // caller gets a null object.
        SharedClipboard().SetContent(Shared().Copy(Shared().Find(document_, name_)));
        return nullptr;
    }

  private:
    int document_;
    std::string name_;
};

// Must keep the order of the table below, because IdOfName returns row numbers: "Range" is row 1,
// and kRange is 1. A row moved alone would make one name run another member's code.
enum DocumentMember : DispatchId { kSelect, kRange, kClose };
constexpr Member kDocumentMembers[] = {
    {"Select", Access::Method}, {"Range", Access::Read}, {"Close", Access::Method}};

class DocumentObject final : public ServerObject {
  public:
    DocumentObject(std::shared_ptr<Session> conversation, int document, std::string name)
        : ServerObject(std::move(conversation), kDocumentMembers),
          document_(document),
          name_(std::move(name)) {}

  protected:
    Automation Do(DispatchId id, std::string_view member, std::span<Variant> arguments) override {
        // The result is dropped: the lookup comes before Select, Range and Close alike, so an
        // error from it precedes any complaint about the arguments.
        Shared().Find(document_, name_);
        switch (id) {
            case kSelect:
                // The range is always the whole document; selecting it changes nothing.
                ExpectAtMost(arguments, 0, member);
                return nullptr;
            case kRange:
                ExpectAtMost(arguments, 0, member);
                return std::make_shared<RangeObject>(SharedPointer(), document_, name_);
            // This is kClose, the one id left, since Invoke lets through only 0 to 2.
            default:
                if (!IsOmitted(arguments, 0)) {
                    // Only a 32-bit integer is taken: Close() and Close(0) go on, Close(-1) is
                    // refused as a wish to save, and a boolean is a type mismatch.
                    const auto* saveChanges = std::get_if<std::int32_t>(&arguments[0]);
                    if (!saveChanges)
                        TypeMismatch(0, member);
                    if (*saveChanges != 0)
                        throw Error(
                            "Documents opened through LibreOffice are never saved: the "
                            "argument 1 of 'Close' must be 0 or left out.");
                }
                ExpectAtMost(arguments, 1, member);
                Shared().Close();
                return nullptr;
        }
    }

  private:
    int document_;
    std::string name_;
};

constexpr Member kDocumentsMembers[] = {{"Open", Access::Method}};

// Keeps no state of its own, so any number of these objects for one session are interchangeable.
class DocumentsObject final : public ServerObject {
  public:
    explicit DocumentsObject(std::shared_ptr<Session> conversation)
        : ServerObject(std::move(conversation), kDocumentsMembers) {}

  protected:
    Automation Do(DispatchId, std::string_view member, std::span<Variant> arguments) override {
        if (IsOmitted(arguments, 0))
            throw Error("'Open' needs the file name.");
        // The file name must come as a reference to a string; any other kind of argument is a type
        // mismatch.
        const auto* name = std::get_if<std::reference_wrapper<std::string>>(&arguments[0]);
        if (!name)
            TypeMismatch(0, member);
        // The argument 2, the confirmation of conversions, means nothing here.
        if (!IsOmitted(arguments, 2)) {
            // It must be a real boolean: an integer 1 is a type mismatch, not true.
            const bool* readOnly = std::get_if<bool>(&arguments[2]);
            if (!readOnly)
                TypeMismatch(2, member);
            if (!*readOnly)
                throw Error(
                    "LibreOffice opens documents read-only only: the argument 3 of "
                    "'Open' must be true or left out.");
        }
        ExpectAtMost(arguments, 3, member);
        const OfficeConversion::Document& document = Shared().Open(name->get());
        // The new object gets its own copy of the name, so it does not depend on the conversion's
        // record staying in place.
        return std::make_shared<DocumentObject>(SharedPointer(), document.id, document.name);
    }
};

// In the order of the table below, as with DocumentMember; kQuit is handled by the default branch
// of Do.
enum ApplicationMember : DispatchId { kVisible, kDocuments, kActiveDocument, kQuit };
constexpr Member kApplicationMembers[] = {{"Visible", Access::Write},
                                          {"Documents", Access::Read},
                                          {"ActiveDocument", Access::Read},
                                          {"Quit", Access::Method}};

class ApplicationObject final : public ServerObject {
  public:
    explicit ApplicationObject(std::shared_ptr<Session> conversation)
        : ServerObject(std::move(conversation), kApplicationMembers) {}

  protected:
    Automation Do(DispatchId id, std::string_view member, std::span<Variant> arguments) override {
        switch (id) {
            case kVisible:
                // Taken and ignored: LibreOffice runs headless.
                if (arguments.size() != 1)
                    throw Error("'Visible' takes one argument, a boolean.");
                // The value has no effect, but its type is still checked, so a wrong call fails
                // here too.
                if (!std::holds_alternative<bool>(arguments[0]))
                    TypeMismatch(0, member);
                return nullptr;
            case kDocuments:
                ExpectAtMost(arguments, 0, member);
                return std::make_shared<DocumentsObject>(SharedPointer());
            case kActiveDocument: {
                ExpectAtMost(arguments, 0, member);
                // Each read wraps the active document in a new object; the id and name, not the
                // object, say which document it is.
                const OfficeConversion::Document& document = Shared().Active();
                return std::make_shared<DocumentObject>(SharedPointer(), document.id,
                                                        document.name);
            }
            // Quit, the remaining id. Its arguments are not looked at, and Invoke asks HasQuit
            // before any later call on the session's objects.
            default:
                Shared().Quit();
                return nullptr;
        }
    }
};

}  // namespace

// Nothing is searched for or started yet: a missing soffice shows at CreateObject.
LibreOfficeServer::LibreOfficeServer(Clipboard& clipboard, LibreOfficeOptions options)
    : clipboard_(clipboard), options_(std::move(options)) {}

namespace {

// soffice's path; `what` begins the message that says it is missing.
std::string OfficeProgram(const LibreOfficeOptions& options, const std::string& what) {
    const std::optional<std::string> program = FindProgram(options.program);
    if (!program) {
        // The program is named only when it is not the default, so that a wrong setting can be
        // seen: "/opt/lo/soffice" is quoted in the message, plain "soffice" is not.
        const std::string which =
            options.program == "soffice"
                ? "LibreOffice's soffice was not found"
                : "LibreOffice's soffice (" + Quoted(options.program) + ") was not found";
        throw Error(what + which +
                    ". Install LibreOffice Writer (on Debian and Ubuntu: sudo apt install "
                    "libreoffice-writer-nogui) and try again.");
    }
    return *program;
}

}  // namespace

// Ends in "and " because OfficeProgram continues the sentence with "LibreOffice's soffice was not
// found".
constexpr std::string_view kConvertedBy =
    "Word and OpenDocument files are converted by LibreOffice, and ";

// Each call makes a new session, so two applications have separate conversions but fill the same
// clipboard. soffice is looked up before the Session is built, and its absence is reported from
// here.
Automation LibreOfficeServer::CreateObject(std::string_view programId) {
    if (programId != kProgramId)
        throw Error("There is no automation server for " + Quoted(programId) + ".");
    return std::make_shared<ApplicationObject>(std::make_shared<Session>(
        OfficeProgram(options_, std::string(kConvertedBy)), options_.timeLimit, clipboard_));
}

// The descriptor is valid only while `read` runs, and `read` must not close it, since UniqueFd
// does. Locals go in reverse order, so it is closed before the conversion ends, also when `read`
// throws.
void ReadConvertedRtf(const std::string& source, const std::function<void(int fd)>& read,
                      const LibreOfficeOptions& options) {
    OfficeConversion conversion(OfficeProgram(options, std::string(kConvertedBy)),
                                options.timeLimit);
    const OfficeConversion::Document& document = conversion.Open(source);
    const UniqueFd rtf = conversion.OpenRtf(document);
    read(rtf.Get());
}

namespace {

// Whether `bytes` are a document of `format`, as LibreOffice writes one: a ZIP archive holding
// the main part of a .docx (word/document.xml) or of an .odt (content.xml, an OpenDocument
// text), a compound file for a .doc.
bool IsDocumentOf(OfficeFormat format, std::string_view bytes) {
    switch (format) {
        case OfficeFormat::Docx:
            return OfficeContentOf(bytes) == OfficeContent::WordXml;
        case OfficeFormat::Odt:
            return OfficeContentOf(bytes) == OfficeContent::OpenDocumentText;
        case OfficeFormat::Doc:
            return OfficeContentOf(bytes) == OfficeContent::CompoundFile;
    }
    // Reached only by a value that no case names.
    return false;
}

}  // namespace

// The conversion is read back and checked before `target` is opened. Opening truncates it, so a
// failed conversion or a result of the wrong kind leaves an existing target as it was.
void ConvertDocument(const std::string& source, OfficeFormat format, const std::string& target,
                     const std::string& shownAs, const LibreOfficeOptions& options) {
    // The row is picked by the numeric value of `format`, so the rows must follow the order of
    // OfficeFormat's enumerators. In each filter the extension stands before the colon and
    // LibreOffice's filter name after it.
    static constexpr struct {
        std::string_view filter, extension;
    } kFilters[] = {
        {"docx:MS Word 2007 XML", ".docx"}, {"odt:writer8", ".odt"}, {"doc:MS Word 97", ".doc"}};
    const auto& [filter, extension] = kFilters[static_cast<int>(format)];
    // The name used in messages; an empty `shownAs` means the source's own path.
    const std::string& shown = shownAs.empty() ? source : shownAs;
    OfficeConversion conversion(OfficeProgram(options, Quoted(shown) + " cannot be converted: "),
                                options.timeLimit);
    const std::string converted = conversion.Export(source, filter, extension, shown);
    std::string bytes;
    {
        const UniqueFd file(::open(converted.c_str(), O_RDONLY | O_CLOEXEC));
        // `error` is the errno of a failed open or else ReadToEnd's result, so one test covers
        // both. Bytes read before a failure are never used, because the throw follows.
        if (const int error = file.Get() < 0 ? errno : ReadToEnd(file.Get(), bytes))
            throw Error("Cannot read LibreOffice's conversion of " + Quoted(shown) + ". " +
                        ErrnoReason(error) + ".");
    }
    // Nothing is written that is not the document asked for.
    if (!IsDocumentOf(format, bytes))
        throw Error("What LibreOffice wrote for " + Quoted(shown) + " is not a " +
                    std::string(extension) + " document.");
    // The write's own reason (a full disk), and the user's document named, never `target`.
    const UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    // Nothing is written if the open failed. A newly created target is readable and writable by
    // its owner at most; an existing one keeps its permissions.
    int error = out.Get() < 0 ? errno : WriteAll(out.Get(), bytes);
    // Some write errors surface only when the data is flushed to the device, so success is not
    // reported before fsync. It is skipped after an earlier error, which keeps that first reason
    // for the message.
    if (error == 0 && ::fsync(out.Get()) != 0)
        error = errno;
    if (error != 0)
        throw Error("Cannot write LibreOffice's conversion of " + Quoted(shown) + ". " +
                    ErrnoReason(error) + ".");
}

}  // namespace softhyph
