#include "inplace/OfficeInPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/Ascii.h"
#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/Posix.h"
#include "base/Stop.h"
#include "formats/ArchiveNames.h"
#include "inplace/XmlInPlace.h"
#include "inplace/ZipHeaders.h"
#include "pass/StreamingPass.h"

namespace softhyph {

namespace {

namespace fs = std::filesystem;

std::string Reason() {
    return std::strerror(errno);
}

// How a rewritten text part is compressed (deflate's levels, 1 to 9): zlib's own default, a
// third of the time of the best (9, libzip's), for a part about 4 % larger.
constexpr int kPartLevel = 6;

// A rewritten text part, compressed here and handed to libzip as compressed data (deflate, with
// its CRC and sizes), which libzip copies as it copies an entry that does not change: libzip
// compresses an entry whose method stays deflate at its own level, whatever level it is given.
class CompressedPart {
  public:
    explicit CompressedPart(std::string_view bytes)
        : size_(bytes.size()),
          crc_(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                       bytes.size())) {
        zip_error_init(&error_);
        z_stream stream{};
        // Raw deflate (no zlib header), as ZIP entries hold it.
        if (deflateInit2(&stream, kPartLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw std::bad_alloc();
        compressed_.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(compressed_.data());
        stream.avail_out = static_cast<uInt>(compressed_.size());
        const int result = deflate(&stream, Z_FINISH);
        compressed_.resize(stream.total_out);
        deflateEnd(&stream);
        if (result != Z_STREAM_END)
            throw std::bad_alloc();
    }
    ~CompressedPart() { zip_error_fini(&error_); }
    CompressedPart(const CompressedPart&) = delete;
    CompressedPart& operator=(const CompressedPart&) = delete;

    // A source for zip_file_replace; the part must outlive the archive's close.
    zip_source_t* Source(zip_t* archive) {
        return zip_source_function(archive, &CompressedPart::Command, this);
    }

  private:
    static zip_int64_t Command(void* self, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        return static_cast<CompressedPart*>(self)->Do(data, length, cmd);
    }

    zip_int64_t Do(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
                read_ = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                const auto n = std::min<std::size_t>(length, compressed_.size() - read_);
                std::memcpy(data, compressed_.data() + read_, n);
                read_ += n;
                return static_cast<zip_int64_t>(n);
            }
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
                if (stat == nullptr)
                    return -1;
                zip_stat_init(stat);
                stat->size = size_;
                stat->comp_size = compressed_.size();
                stat->comp_method = ZIP_CM_DEFLATE;
                stat->crc = crc_;
                stat->valid |=
                    ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error_, data, length);
            case ZIP_SOURCE_SUPPORTS:
                return ZIP_SOURCE_SUPPORTS_READABLE;  // open, read, close, stat, error, free
            default:
                zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }

    std::uint64_t size_;
    std::uint32_t crc_;
    std::string compressed_;
    std::size_t read_ = 0;
    zip_error_t error_;
};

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

// The advice after "is encrypted" for an office document.
constexpr std::string_view kOfficeEncrypted = "; remove its password in the word processor first";

std::vector<Entry> CheckedEntries(zip_t* archive, const std::string& input,
                                  const OfficeLimits& limits, std::string_view encrypted) {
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
            throw Error(input + " is encrypted" + std::string(encrypted));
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

// An entry of the archive as it was (a replaced one's own bytes), read a piece at a time.
class EntryReader {
  public:
    EntryReader(zip_t* archive, zip_uint64_t index, const Entry& entry, const std::string& input)
        : file_(zip_fopen_index(archive, index, ZIP_FL_UNCHANGED)), entry_(entry), input_(input) {
        if (file_ == nullptr)
            throw Error(input + ": cannot read " + entry.name + ": " + ArchiveError(archive));
    }
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;
    ~EntryReader() { zip_fclose(file_); }

    // Up to `room` bytes into `to`; 0 at the end.
    std::size_t Read(char* to, std::uint64_t room) {
        // One byte beyond the claim, to tell an entry that holds more.
        room = std::min(room, entry_.size - std::min(have_, entry_.size) + 1);
        const zip_int64_t n = zip_fread(file_, to, room);
        if (n < 0)
            throw Error(input_ + ": cannot read " + entry_.name + ": " +
                        zip_error_strerror(zip_file_get_error(file_)));
        have_ += static_cast<std::uint64_t>(n);
        if (have_ > entry_.size)
            throw Error(input_ + " is damaged: " + entry_.name +
                        " unpacks to more than its archive says");
        return static_cast<std::size_t>(n);
    }

  private:
    zip_file_t* file_;
    const Entry& entry_;
    const std::string& input_;
    std::uint64_t have_ = 0;
};

std::string ReadEntry(zip_t* archive, zip_uint64_t index, const Entry& entry,
                      const std::string& input) {
    EntryReader reader(archive, index, entry, input);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(std::min(entry.size, kMostReserved)));
    for (std::size_t have = 0;;) {
        bytes.resize(static_cast<std::size_t>(have + kReadPiece));
        const std::size_t n = reader.Read(bytes.data() + have, kReadPiece);
        have += n;
        if (n == 0) {
            bytes.resize(have);
            return bytes;
        }
    }
}

// A text part's failure to be hyphenated, as the user is told it.
Error PartError(const std::string& input, const Entry& entry, const Error& e) {
    return Error(input + ": the part " + entry.name + " cannot be hyphenated: " + e.what());
}

// A text part hyphenated as libzip writes the archive: the entry's own bytes read again, a piece
// at a time, and hyphenated as they come, so that neither the part nor its output is ever held
// whole. The output was measured beforehand (libzip writes an entry of unknown size as ZIP64,
// and the same bytes as before are wanted).
class HyphenatedPart {
  public:
    HyphenatedPart(zip_t* archive, zip_uint64_t index, const Entry& entry, XmlDialect dialect,
                   const Dictionary& dictionary, const HyphenationSettings& settings,
                   const std::string& input, std::uint64_t size)
        : archive_(archive),
          index_(index),
          entry_(entry),
          dialect_(dialect),
          dictionary_(dictionary),
          settings_(settings),
          input_(input),
          size_(size) {
        zip_error_init(&error_);
    }
    HyphenatedPart(const HyphenatedPart&) = delete;
    HyphenatedPart& operator=(const HyphenatedPart&) = delete;
    ~HyphenatedPart() { zip_error_fini(&error_); }

    zip_source_t* Source() {
        zip_source_t* source = zip_source_function(archive_, &HyphenatedPart::Command, this);
        if (source == nullptr)
            throw std::bad_alloc();
        return source;
    }
    // The Error that ended the writing of the part, if one did.
    void RethrowFailure() const {
        if (failure_)
            std::rethrow_exception(failure_);
    }

  private:
    static zip_int64_t Command(void* self, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        auto* part = static_cast<HyphenatedPart*>(self);
        try {
            return part->Do(data, length, cmd);
        } catch (...) {
            part->failure_ = std::current_exception();
            part->Close();
            zip_error_set(&part->error_, ZIP_ER_READ, 0);
            return -1;
        }
    }

    zip_int64_t Do(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
                Close();
                reader_.emplace(archive_, index_, entry_, input_);
                stream_.emplace(dictionary_, dialect_, settings_);
                return 0;
            case ZIP_SOURCE_READ:
                return Read(static_cast<char*>(data), length);
            case ZIP_SOURCE_CLOSE:
                Close();
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
                if (stat == nullptr)
                    return -1;
                // As a buffer of the output would tell itself.
                zip_stat_init(stat);
                stat->size = size_;
                stat->comp_size = size_;
                stat->comp_method = ZIP_CM_STORE;
                stat->encryption_method = ZIP_EM_NONE;
                stat->mtime = entry_.mtime;
                stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                              ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error_, data, length);
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return ZIP_SOURCE_SUPPORTS_READABLE;  // open, read, close, stat, error, free
            default:
                zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }

    zip_int64_t Read(char* to, zip_uint64_t length) {
        while (out_.size() - given_ < length && !finished_) {
            piece_.resize(kReadPiece);
            piece_.resize(reader_->Read(piece_.data(), kReadPiece));
            try {
                if (piece_.empty()) {
                    stream_->Finish(out_);
                    finished_ = true;
                } else {
                    stream_->Feed(piece_, out_);
                }
            } catch (const Error& e) {
                throw PartError(input_, entry_, e);
            }
        }
        const std::size_t n = std::min<std::size_t>(length, out_.size() - given_);
        std::copy_n(out_.data() + given_, n, to);
        given_ += n;
        written_ += n;
        if (finished_ && given_ == out_.size() && written_ != size_)
            throw Error("its output came out another size than measured");
        if (given_ > out_.size() / 2) {
            out_.erase(0, given_);
            given_ = 0;
        }
        return static_cast<zip_int64_t>(n);
    }

    void Close() {
        stream_.reset();
        reader_.reset();
        out_.clear();
        out_.shrink_to_fit();
        piece_.clear();
        piece_.shrink_to_fit();
        given_ = 0;
        written_ = 0;
        finished_ = false;
    }

    zip_t* archive_;
    zip_uint64_t index_;
    const Entry& entry_;
    XmlDialect dialect_;
    const Dictionary& dictionary_;
    HyphenationSettings settings_;
    const std::string& input_;
    std::uint64_t size_;
    zip_error_t error_;
    std::exception_ptr failure_;
    std::optional<EntryReader> reader_;
    std::optional<XmlPartStream> stream_;
    std::string piece_;
    std::string out_;  // the output made and not yet given, from given_
    std::size_t given_ = 0;
    std::uint64_t written_ = 0;
    bool finished_ = false;
};

// The size of a text part's output, and whether it takes any soft hyphen, from the part read a
// piece at a time. A part that cannot be read is told so before a part that cannot be
// hyphenated: a damaged entry may well look like damaged XML.
struct PartOutput {
    std::uint64_t size = 0;
    std::uint64_t softHyphens = 0;
};

PartOutput MeasurePart(zip_t* archive, zip_uint64_t index, const Entry& entry, XmlDialect dialect,
                       const Dictionary& dictionary, const HyphenationSettings& settings,
                       const std::string& input) {
    EntryReader reader(archive, index, entry, input);
    XmlPartStream stream(dictionary, dialect, settings);
    PartOutput measured;
    std::string piece(kReadPiece, '\0');
    std::string out;
    std::optional<Error> failure;
    for (;;) {
        piece.resize(reader.Read(piece.data(), kReadPiece));
        if (failure) {
            if (piece.empty())
                throw PartError(input, entry, *failure);
        } else {
            try {
                if (piece.empty())
                    stream.Finish(out);
                else
                    stream.Feed(piece, out);
            } catch (const Error& e) {
                failure = e;
            }
            measured.size += out.size();
            out.clear();
            if (piece.empty() && !failure)
                break;
        }
        piece.resize(kReadPiece);
    }
    measured.softHyphens = stream.SoftHyphens();
    return measured;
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

// The archive as libzip sees it: read from the document, which is only ever read, and written
// to the output's AtomicFile, so that an office output is replaced as every other output is
// (base/AtomicFile.h). libzip reads the entries it keeps from the document while it writes.
class DocumentArchive {
  public:
    // `shown`: the document as the user knows it, for messages.
    DocumentArchive(const std::string& input, const std::string& shown, AtomicFile& output)
        : output_(output) {
        zip_error_init(&error_);
        document_ = UniqueFd(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
        if (document_.Get() < 0 || ::fstat(document_.Get(), &status_) != 0)
            throw Error("cannot open \"" + shown + "\": " + Reason());
    }
    DocumentArchive(const DocumentArchive&) = delete;
    DocumentArchive& operator=(const DocumentArchive&) = delete;
    ~DocumentArchive() { zip_error_fini(&error_); }

    // A source for zip_open_from_source; the archive that takes it frees it.
    zip_source_t* Source() {
        zip_source_t* source = zip_source_function_create(&DocumentArchive::Command, this, nullptr);
        if (source == nullptr)
            throw std::bad_alloc();
        return source;
    }
    int Descriptor() const { return document_.Get(); }
    // Whether libzip wrote the archive (it writes nothing when no entry changed).
    bool Written() const { return written_; }
    // The output's own Error when a write failed, for the message to give the reason.
    void RethrowWriteFailure() const {
        if (failure_)
            std::rethrow_exception(failure_);
    }

  private:
    static zip_int64_t Command(void* self, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        return static_cast<DocumentArchive*>(self)->Do(data, length, cmd);
    }

    zip_int64_t Failed(int code, int system) {
        zip_error_set(&error_, code, system);
        return -1;
    }

    zip_int64_t Do(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
                read_ = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                for (;;) {
                    const ssize_t n = ::pread(document_.Get(), data, length, read_);
                    if (n >= 0) {
                        read_ += n;
                        return n;
                    }
                    if (errno != EINTR || StopSignal() != 0)
                        return Failed(ZIP_ER_READ, errno);
                }
            }
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
                if (stat == nullptr)
                    return -1;
                zip_stat_init(stat);
                stat->size = static_cast<zip_uint64_t>(status_.st_size);
                stat->mtime = status_.st_mtime;
                stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error_, data, length);
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_SEEK: {
                const zip_int64_t at = zip_source_seek_compute_offset(
                    static_cast<zip_uint64_t>(read_), static_cast<zip_uint64_t>(status_.st_size),
                    data, length, &error_);
                if (at < 0)
                    return -1;
                read_ = static_cast<off_t>(at);
                return 0;
            }
            case ZIP_SOURCE_TELL:
                return read_;
            case ZIP_SOURCE_BEGIN_WRITE:
                written_ = true;
                return 0;
            case ZIP_SOURCE_WRITE:
                return Guarded([&] {
                    output_.Write({static_cast<const char*>(data), length});
                    return static_cast<zip_int64_t>(length);
                });
            case ZIP_SOURCE_SEEK_WRITE: {
                const auto* seek =
                    ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error_);
                if (seek == nullptr)
                    return -1;
                return Guarded([&] {
                    output_.Seek(seek->offset, seek->whence);
                    return zip_int64_t{0};
                });
            }
            case ZIP_SOURCE_TELL_WRITE:
                return Guarded([&] { return output_.Seek(0, SEEK_CUR); });
            // The output is put in place once zip_close succeeds; a failed one leaves the
            // temporary file for the AtomicFile to remove.
            case ZIP_SOURCE_COMMIT_WRITE:
            case ZIP_SOURCE_ROLLBACK_WRITE:
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return ZIP_SOURCE_SUPPORTS_WRITABLE;
            default:
                // ZIP_SOURCE_REMOVE among them: an archive emptied of every entry, which no
                // document becomes.
                return Failed(ZIP_ER_OPNOTSUPP, 0);
        }
    }

    // The output's failures stay as it words them; libzip hears only that the write failed.
    template <class Call>
    zip_int64_t Guarded(const Call& call) {
        try {
            return call();
        } catch (...) {
            failure_ = std::current_exception();
            return Failed(ZIP_ER_WRITE, 0);
        }
    }

    AtomicFile& output_;
    UniqueFd document_;
    struct stat status_ {};
    off_t read_ = 0;
    zip_error_t error_;
    std::exception_ptr failure_;
    bool written_ = false;
};

// The document's bytes as they are, for an output that no hyphen changes.
void CopyDocument(int document, AtomicFile& output, const std::string& input) {
    std::string piece;
    for (off_t at = 0;;) {
        piece.resize(std::size_t{1} << 20);
        const ssize_t n = ::pread(document, piece.data(), piece.size(), at);
        if (n < 0 && errno == EINTR && StopSignal() == 0)
            continue;
        if (n < 0)
            throw Error("cannot read \"" + input + "\": " + Reason());
        if (n == 0)
            return;
        output.Write({piece.data(), static_cast<std::size_t>(n)});
        at += n;
    }
}

// Whether the file at `path` is an OLE compound file, the container of a password-protected
// Word document (and of a .doc).
bool IsCompoundFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, sizeof magic);
    return in && std::string_view(magic, 8) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
}

// `kind`: what a file that is no ZIP archive is not ("a .docx or .odt document").
Archive OpenArchive(const std::string& path, DocumentArchive& document, const std::string& shown,
                    std::string_view kind) {
    zip_source_t* source = document.Source();
    zip_error_t opening;
    zip_error_init(&opening);
    zip_t* archive = zip_open_from_source(source, 0, &opening);
    const int code = zip_error_code_zip(&opening);
    zip_error_fini(&opening);
    if (archive != nullptr)
        return Archive(archive);
    zip_source_free(source);
    if (code == ZIP_ER_NOZIP && IsCompoundFile(path))
        throw Error(shown +
                    " is not a ZIP archive: it is protected with a password, or it is "
                    "a Word 97-2003 document under another extension");
    if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
        throw Error(shown + " is not " + std::string(kind) + " (not a valid ZIP archive)");
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw Error("cannot open \"" + shown + "\": " + reason);
}

}  // namespace

std::optional<std::size_t> ArchiveEntries::Find(std::string_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return i;
    }
    return std::nullopt;
}

namespace {

// What hyphenating needs to stream a large part; null for a rewrite that takes parts whole.
struct PartStreaming {
    const Dictionary& dictionary;
    const HyphenationSettings& settings;
};

// A part to write anew: rewritten whole by `rewrite`, or, when `streamable` says in which
// dialect and it is larger than the limits' whole part, hyphenated as libzip reads it.
struct PartJob {
    zip_uint64_t index;
    std::function<std::string(std::string_view)> rewrite;
    std::optional<XmlDialect> streamable;
};

// Chooses the parts of the checked archive, or refuses it with an Error; `input` is the
// document as the user knows it.
using ChooseParts = std::function<std::vector<PartJob>(
    zip_t* archive, const std::vector<Entry>& entries, const std::string& input)>;

void RewriteChosen(const std::string& input, const std::string& output,
                   const ArchiveWording& wording, const ChooseParts& choose, std::string_view doing,
                   int jobs, const OfficeLimits& limits, const OfficeNames& shown,
                   const PartStreaming* streaming);

// The parts of a Word document or an OpenDocument text, and which of the two it is.
std::vector<PartJob> OfficeParts(zip_t* archive, const std::vector<Entry>& entries,
                                 const std::string& input, const TextPartRewrite& rewrite,
                                 bool streamable, OfficeKind& kind) {
    std::vector<TextPart> parts;
    if (const auto contentTypes = IndexOf(entries, "[Content_Types].xml")) {
        kind = OfficeKind::WordDocument;
        parts = WordTextParts(archive, entries, *contentTypes, input);
    } else if (const auto mimetype = IndexOf(entries, "mimetype")) {
        const std::string type = ReadEntry(archive, *mimetype, entries[*mimetype], input);
        if (!type.starts_with("application/vnd.oasis.opendocument.text"))
            throw Error(input + " is an OpenDocument of the type " + type +
                        ", not a text document");
        kind = OfficeKind::OpenDocumentText;
        parts = OpenDocumentTextParts(archive, entries, input);
    } else {
        throw Error(input +
                    " is a ZIP archive, but neither a Word document nor an OpenDocument text");
    }
    std::vector<PartJob> jobs;
    jobs.reserve(parts.size());
    for (const TextPart& part : parts) {
        const XmlDialect dialect = part.dialect;
        jobs.push_back({part.index,
                        [&rewrite, dialect](std::string_view xml) { return rewrite(xml, dialect); },
                        streamable ? std::optional(dialect) : std::nullopt});
    }
    return jobs;
}

constexpr ArchiveWording kOfficeWording{"a .docx or .odt document", kOfficeEncrypted};

OfficeKind RewriteParts(const std::string& input, const std::string& output,
                        const TextPartRewrite& rewrite, std::string_view doing,
                        const OfficeLimits& limits, const OfficeNames& shown,
                        const PartStreaming* streaming) {
    OfficeKind kind = OfficeKind::WordDocument;
    RewriteChosen(
        input, output, kOfficeWording,
        [&](zip_t* archive, const std::vector<Entry>& entries, const std::string& shownInput) {
            return OfficeParts(archive, entries, shownInput, rewrite, streaming != nullptr, kind);
        },
        doing, 1, limits, shown, streaming);
    return kind;
}

}  // namespace

OfficeKind HyphenateOfficeDocument(const Dictionary& dictionary, const std::string& input,
                                   const std::string& output, const OfficeLimits& limits,
                                   const HyphenationSettings& settings, const OfficeNames& shown) {
    const PartStreaming streaming{dictionary, settings};
    return RewriteParts(
        input, output,
        [&](std::string_view xml, XmlDialect dialect) {
            return HyphenateXmlPart(dictionary, xml, dialect, settings);
        },
        "hyphenated", limits, shown, &streaming);
}

OfficeKind RewriteOfficeDocument(const std::string& input, const std::string& output,
                                 const TextPartRewrite& rewrite, std::string_view doing,
                                 const OfficeLimits& limits, const OfficeNames& shown) {
    return RewriteParts(input, output, rewrite, doing, limits, shown, nullptr);
}

void RewriteArchive(const std::string& input, const std::string& output,
                    const ArchiveWording& wording, const ArchivePartChoice& choose,
                    std::string_view doing, int jobs, const OfficeLimits& limits,
                    const OfficeNames& shown) {
    RewriteChosen(
        input, output, wording,
        [&](zip_t* archive, const std::vector<Entry>& entries, const std::string& shownInput) {
            ArchiveEntries view;
            view.names.reserve(entries.size());
            for (const Entry& entry : entries)
                view.names.push_back(entry.name);
            view.read = [&](std::size_t index) {
                return ReadEntry(archive, index, entries.at(index), shownInput);
            };
            std::vector<PartJob> parts;
            for (ArchivePart& part : choose(view))
                parts.push_back({part.index, std::move(part.rewrite), std::nullopt});
            return parts;
        },
        doing, jobs, limits, shown, nullptr);
}

namespace {

// A part on its way through the rewriting: read in order, rewritten on any job, and handed to
// the archive in order. Each is reused for a later part (RunInOrder), so `read` resets it.
struct PartInFlight {
    std::size_t job = 0;
    std::string bytes;                           // the part's own, when rewritten whole
    std::optional<PartOutput> measured;          // when hyphenated as libzip reads it
    std::unique_ptr<CompressedPart> compressed;  // the part rewritten, when it changed
    std::exception_ptr failure;                  // the rewrite's, thrown again in order
};

// The parts in flight hold no more than this of their own bytes together (a larger part goes
// alone).
constexpr std::size_t kPartsInFlight = std::size_t{64} << 20;

void RewriteChosen(const std::string& input, const std::string& output,
                   const ArchiveWording& wording, const ChooseParts& choose, std::string_view doing,
                   int jobs, const OfficeLimits& limits, const OfficeNames& shown,
                   const PartStreaming* streaming) {
    const std::string& shownInput = shown.input.empty() ? input : shown.input;
    const std::string& shownOutput = shown.output.empty() ? output : shown.output;
    std::error_code same;
    if (input == output || fs::equivalent(input, output, same))
        throw Error("the output would overwrite the document \"" + shownInput +
                    "\"; name another file with --output");
    struct stat status {};
    if (::stat(input.c_str(), &status) != 0)
        throw Error("cannot open \"" + shownInput + "\": " + Reason());
    if (!S_ISREG(status.st_mode))
        throw Error("cannot open \"" + shownInput + "\": it is not a regular file");

    // The output is made first, so that a folder that cannot take it is told before any work.
    AtomicFile out(output, shownOutput);
    DocumentArchive document(input, shownInput, out);
    Archive archive = OpenArchive(input, document, shownInput, wording.kind);
    const std::vector<Entry> entries =
        CheckedEntries(archive.get(), shownInput, limits, wording.encrypted);
    const std::vector<PartJob> parts = choose(archive.get(), entries, shownInput);

    // A part of up to `limits.wholePart` (any part, where it cannot be streamed) is rewritten
    // whole and compressed here, at kPartLevel, on any job. A larger one is read twice: once to
    // tell whether it takes a soft hyphen, how large it comes out and why it cannot be
    // hyphenated, before anything is written; again, as libzip writes (and compresses) it, so
    // that it is never held whole. Only the reading and the handing over, in order, touch the
    // archive. The sources live until the archive is written.
    std::vector<std::unique_ptr<HyphenatedPart>> written;
    std::vector<std::unique_ptr<CompressedPart>> compressed;
    std::vector<zip_uint64_t> replaced;  // the index of each, compressed ones and written ones
    std::vector<bool> streamed;          // whether each is one of `written`
    std::size_t next = 0;
    RunInOrder<PartInFlight>(
        jobs,
        [&](PartInFlight& item) {
            if (next == parts.size())
                return false;
            ThrowIfStopped();
            item.job = next++;
            item.bytes.clear();
            item.measured.reset();
            item.compressed.reset();
            item.failure = nullptr;
            const PartJob& part = parts[item.job];
            const Entry& entry = entries[part.index];
            if (streaming != nullptr && part.streamable && entry.size > limits.wholePart)
                item.measured = MeasurePart(archive.get(), part.index, entry, *part.streamable,
                                            streaming->dictionary, streaming->settings, shownInput);
            else
                item.bytes = ReadEntry(archive.get(), part.index, entry, shownInput);
            return true;
        },
        [&](PartInFlight& item) {
            if (item.measured)
                return;
            const PartJob& part = parts[item.job];
            try {
                std::string rewritten;
                try {
                    rewritten = part.rewrite(item.bytes);
                } catch (const Error& e) {
                    throw Error(shownInput + ": the part " + entries[part.index].name +
                                " cannot be " + std::string(doing) + ": " + e.what());
                }
                if (rewritten != item.bytes)
                    item.compressed = std::make_unique<CompressedPart>(rewritten);
            } catch (...) {
                item.failure = std::current_exception();
            }
        },
        [&](PartInFlight& item) {
            if (item.failure)
                std::rethrow_exception(item.failure);
            const PartJob& part = parts[item.job];
            if (item.compressed) {
                compressed.push_back(std::move(item.compressed));
                replaced.push_back(part.index);
                streamed.push_back(false);
            } else if (item.measured && item.measured->softHyphens != 0) {
                written.push_back(std::make_unique<HyphenatedPart>(
                    archive.get(), part.index, entries[part.index], *part.streamable,
                    streaming->dictionary, streaming->settings, shownInput, item.measured->size));
                replaced.push_back(part.index);
                streamed.push_back(true);
            }
        },
        [](const PartInFlight& item) { return item.bytes.size(); }, kPartsInFlight);

    for (std::size_t i = 0, c = 0, w = 0; i < replaced.size(); ++i) {
        const zip_uint64_t index = replaced[i];
        zip_source_t* source =
            streamed[i] ? written[w++]->Source() : compressed[c++]->Source(archive.get());
        if (source == nullptr || zip_file_replace(archive.get(), index, source, 0) != 0) {
            if (source != nullptr)
                zip_source_free(source);
            throw Error("cannot write \"" + shownOutput + "\": " + ArchiveError(archive.get()));
        }
        zip_set_file_compression(archive.get(), index, ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(archive.get(), index, entries[index].mtime, 0);
    }

    // A stop asked for meanwhile ends here, the temporary file removed on the way out.
    ThrowIfStopped();
    // A failed close leaves the archive open, for the guard to discard.
    if (zip_close(archive.get()) != 0) {
        document.RethrowWriteFailure();
        for (const std::unique_ptr<HyphenatedPart>& part : written)
            part->RethrowFailure();
        throw Error("cannot write \"" + shownOutput + "\": " + ArchiveError(archive.get()));
    }
    archive.release();
    // libzip writes nothing for an archive it did not change: the output is the document.
    if (!document.Written()) {
        CopyDocument(document.Descriptor(), out, shownInput);
    } else if (const UniqueFd written(::open(out.TemporaryPath().c_str(), O_RDWR | O_CLOEXEC));
               written.Get() >= 0) {
        KeepEntryHeaders(document.Descriptor(), written.Get(), shownOutput);
    }
    ThrowIfStopped();
    out.Commit();
}

}  // namespace

}  // namespace softhyph
