#include "inplace/OfficeInPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "base/Ascii.h"
#include "base/Error.h"
#include "base/Stop.h"
#include "formats/ArchiveNames.h"
#include "inplace/XmlInPlace.h"

namespace softhyph {

namespace {

namespace fs = std::filesystem;

std::string Reason() {
    return std::strerror(errno);
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

std::string ArchiveError(zip_t* archive) {
    return zip_error_strerror(zip_get_error(archive));
}

// The entries of an archive that passed the limits.
struct Entry {
    std::string name;
    std::uint64_t size;
    time_t mtime;
};

std::vector<Entry> CheckedEntries(zip_t* archive, const std::string& input,
                                  const OfficeLimits& limits) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.entries)
        throw Error(input + " holds more than " + std::to_string(limits.entries) +
                    " entries, more than a document has; it is not hyphenated");
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0)
            throw Error(input + " is a damaged ZIP archive: " + ArchiveError(archive));
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            throw Error(input + " is encrypted; remove its password in the word processor first");
        const std::uint64_t size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        total += size;
        if (total > limits.uncompressedBytes)
            throw Error(input + " unpacks to more than " +
                        std::to_string(limits.uncompressedBytes >> 20) +
                        " MB, more than a document has; it is not hyphenated");
        entries.push_back({(stat.valid & ZIP_STAT_NAME) ? stat.name : "", size,
                           (stat.valid & ZIP_STAT_MTIME) ? stat.mtime : 0});
    }
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const Entry& entry : entries)
        names.push_back(entry.name);
    if (const std::optional<NameClash> clash = FirstNameClash(names))
        throw Error(input + " is a damaged ZIP archive: " + ClashReason(*clash));
    return entries;
}

// An entry's bytes, as many as it unpacks to: the size its headers claim is a limit, never an
// allocation (a 15 KB archive may claim a gigabyte for a part), so the buffer grows as the data
// comes, from at most kMostReserved set aside at first. An entry that unpacks to more than it
// claims is damaged.
constexpr std::uint64_t kMostReserved = std::uint64_t{64} << 20;
constexpr std::uint64_t kReadPiece = std::uint64_t{1} << 20;

std::string ReadEntry(zip_t* archive, zip_uint64_t index, const Entry& entry,
                      const std::string& input) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (file == nullptr)
        throw Error(input + ": cannot read " + entry.name + ": " + ArchiveError(archive));
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(std::min(entry.size, kMostReserved)));
    std::uint64_t have = 0;
    for (;;) {
        // One byte beyond the claim, to tell an entry that holds more.
        const std::uint64_t room = std::min(entry.size - have + 1, kReadPiece);
        bytes.resize(static_cast<std::size_t>(have + room));
        const zip_int64_t n = zip_fread(file, bytes.data() + have, room);
        if (n < 0) {
            const std::string reason = zip_error_strerror(zip_file_get_error(file));
            zip_fclose(file);
            throw Error(input + ": cannot read " + entry.name + ": " + reason);
        }
        if (n == 0)
            break;
        have += static_cast<std::uint64_t>(n);
        if (have > entry.size) {
            zip_fclose(file);
            throw Error(input + " is damaged: " + entry.name +
                        " unpacks to more than its archive says");
        }
    }
    zip_fclose(file);
    bytes.resize(static_cast<std::size_t>(have));
    return bytes;
}

std::optional<zip_uint64_t> IndexOf(const std::vector<Entry>& entries, std::string_view name) {
    const std::string wanted = AsciiLowered(name);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (AsciiLowered(entries[i].name) == wanted)
            return i;
    }
    return std::nullopt;
}

struct TextPart {
    zip_uint64_t index;
    XmlDialect dialect;
};

// The text parts of a Word document, from [Content_Types].xml.
std::vector<TextPart> WordTextParts(zip_t* archive, const std::vector<Entry>& entries,
                                    zip_uint64_t contentTypes, const std::string& input) {
    const std::string types = ReadEntry(archive, contentTypes, entries[contentTypes], input);
    pugi::xml_document document;
    if (!document.load_buffer(types.data(), types.size()))
        throw Error(input + " is not a valid Word document: its [Content_Types].xml is damaged");
    constexpr std::string_view kTextTypes[] = {
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
        "application/vnd.ms-word.document.macroenabled.main+xml",
        "application/vnd.ms-word.template.macroenabledtemplate.main+xml",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml",
    };
    std::vector<TextPart> parts;
    bool main = false;
    for (const pugi::xml_node& override : document.document_element().children()) {
        if (std::string_view(override.name()).ends_with("Override") == false)
            continue;
        const std::string type = AsciiLowered(override.attribute("ContentType").value());
        const auto known = std::find(std::begin(kTextTypes), std::end(kTextTypes), type);
        if (known == std::end(kTextTypes))
            continue;
        std::string_view name = override.attribute("PartName").value();
        if (name.starts_with('/'))
            name.remove_prefix(1);
        const std::optional<zip_uint64_t> index = IndexOf(entries, name);
        if (!index)
            continue;
        main |= known - std::begin(kTextTypes) < 4;
        parts.push_back({*index, XmlDialect::Wordprocessing});
    }
    if (!main)
        throw Error(input + " is not a Word document: it has no main document part");
    return parts;
}

std::vector<TextPart> OpenDocumentTextParts(zip_t* archive, const std::vector<Entry>& entries,
                                            const std::string& input) {
    if (const std::optional<zip_uint64_t> manifest = IndexOf(entries, "META-INF/manifest.xml")) {
        const std::string text = ReadEntry(archive, *manifest, entries[*manifest], input);
        if (text.find("encryption-data") != std::string::npos)
            throw Error(input + " is encrypted; remove its password in the word processor first");
    }
    std::vector<TextPart> parts;
    for (const char* name : {"content.xml", "styles.xml"}) {
        if (const std::optional<zip_uint64_t> index = IndexOf(entries, name))
            parts.push_back({*index, XmlDialect::OpenDocument});
    }
    if (parts.empty() || entries[parts.front().index].name != "content.xml")
        throw Error(input + " is not a valid OpenDocument text: it has no content.xml");
    return parts;
}

// Whether the file at `path` is an OLE compound file, the container of a password-protected
// Word document (and of a .doc).
bool IsCompoundFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, sizeof magic);
    return in && std::string_view(magic, 8) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
}

Archive OpenArchive(const std::string& path, int flags, const std::string& input) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), flags, &code);
    if (archive != nullptr)
        return Archive(archive);
    if (code == ZIP_ER_NOZIP && IsCompoundFile(path))
        throw Error(input +
                    " is not a ZIP archive: it is protected with a password, or it is "
                    "a Word 97-2003 document under another extension");
    if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
        throw Error(input + " is not a .docx or .odt document (not a valid ZIP archive)");
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw Error("cannot open \"" + input + "\": " + reason);
}

// A temporary file beside `output`, removed unless it is kept.
class TemporaryBeside {
  public:
    explicit TemporaryBeside(const std::string& output) {
        const fs::path folder = fs::path(output).parent_path();
        std::string name = ".";
        name.append(fs::path(output).filename().string()).append(".XXXXXX");
        std::string pattern = ((folder.empty() ? fs::path(".") : folder) / name).string();
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            throw Error("cannot create a file beside \"" + output + "\": " + Reason());
        ::close(fd);
        path_ = pattern;
    }
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;
    ~TemporaryBeside() {
        if (!kept_)
            ::unlink(path_.c_str());
    }
    const std::string& Path() const { return path_; }
    void Keep() { kept_ = true; }

  private:
    std::string path_;
    bool kept_ = false;
};

// The mode a file made by the user's programs gets: 0666 less the umask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void CopyFile(const std::string& from, const std::string& to, const std::string& input) {
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error)
        throw Error("cannot copy \"" + input + "\": " + error.message());
}

}  // namespace

OfficeKind HyphenateOfficeDocument(const Dictionary& dictionary, const std::string& input,
                                   const std::string& output, const OfficeLimits& limits,
                                   const RussianPatternSets* unknownWords) {
    std::error_code same;
    if (input == output || fs::equivalent(input, output, same))
        throw Error("the output would overwrite the document \"" + input +
                    "\"; name another file with --output");
    struct stat status {};
    if (::stat(input.c_str(), &status) != 0)
        throw Error("cannot open \"" + input + "\": " + Reason());
    if (!S_ISREG(status.st_mode))
        throw Error("cannot open \"" + input + "\": it is not a regular file");

    // The archive is read and rewritten as a private copy beside the output; the document
    // itself is only ever read.
    TemporaryBeside temporary(output);
    CopyFile(input, temporary.Path(), input);
    Archive archive = OpenArchive(temporary.Path(), 0, input);
    const std::vector<Entry> entries = CheckedEntries(archive.get(), input, limits);

    OfficeKind kind;
    std::vector<TextPart> parts;
    if (const auto contentTypes = IndexOf(entries, "[Content_Types].xml")) {
        kind = OfficeKind::WordDocument;
        parts = WordTextParts(archive.get(), entries, *contentTypes, input);
    } else if (const auto mimetype = IndexOf(entries, "mimetype")) {
        const std::string type = ReadEntry(archive.get(), *mimetype, entries[*mimetype], input);
        if (!type.starts_with("application/vnd.oasis.opendocument.text"))
            throw Error(input + " is an OpenDocument of the type " + type +
                        ", not a text document");
        kind = OfficeKind::OpenDocumentText;
        parts = OpenDocumentTextParts(archive.get(), entries, input);
    } else {
        throw Error(input +
                    " is a ZIP archive, but neither a Word document nor an OpenDocument text");
    }

    // The new parts live until the archive is written.
    std::vector<std::string> written;
    written.reserve(parts.size());
    for (const TextPart& part : parts) {
        const Entry& entry = entries[part.index];
        const std::string xml = ReadEntry(archive.get(), part.index, entry, input);
        std::string hyphenated;
        try {
            hyphenated = HyphenateXmlPart(dictionary, xml, part.dialect, unknownWords);
        } catch (const Error& e) {
            throw Error(input + ": the part " + entry.name + " cannot be hyphenated: " + e.what());
        }
        if (hyphenated == xml)
            continue;
        written.push_back(std::move(hyphenated));
        const std::string& bytes = written.back();
        zip_source_t* source = zip_source_buffer(archive.get(), bytes.data(), bytes.size(), 0);
        if (source == nullptr || zip_file_replace(archive.get(), part.index, source, 0) != 0) {
            if (source != nullptr)
                zip_source_free(source);
            throw Error("cannot write \"" + output + "\": " + ArchiveError(archive.get()));
        }
        zip_set_file_compression(archive.get(), part.index, ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(archive.get(), part.index, entry.mtime, 0);
    }

    // A stop asked for meanwhile ends here, the temporary file removed on the way out.
    ThrowIfStopped();
    // A failed close leaves the archive open, for the guard to discard.
    if (zip_close(archive.get()) != 0)
        throw Error("cannot write \"" + output + "\": " + ArchiveError(archive.get()));
    archive.release();
    ThrowIfStopped();
    if (::chmod(temporary.Path().c_str(), NewFileMode()) != 0)
        throw Error("cannot write \"" + output + "\": " + Reason());
    if (::rename(temporary.Path().c_str(), output.c_str()) != 0)
        throw Error("cannot write \"" + output + "\": " + Reason());
    temporary.Keep();
    return kind;
}

}  // namespace softhyph
