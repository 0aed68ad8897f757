#include "intake/OfficeCheck.h"

#include <zip.h>

#include <algorithm>
#include <memory>

#include "base/Ascii.h"
#include "base/Error.h"
#include "intake/Routing.h"

namespace softhyph {

namespace {

constexpr std::string_view kCompoundFileMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// The archive in `bytes`, read in place; nothing when they are no ZIP archive.
Archive OpenArchive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr)
        zip_source_free(source);
    zip_error_fini(&error);
    return Archive(archive);
}

// The member `name` of the archive, at most `limit` bytes of it; empty when it is missing or
// cannot be read.
std::string Member(zip_t* archive, const char* name, std::size_t limit) {
    zip_file_t* file = zip_fopen(archive, name, 0);
    if (file == nullptr)
        return {};
    std::string content(limit, '\0');
    const zip_int64_t n = zip_fread(file, content.data(), limit);
    zip_fclose(file);
    content.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return content;
}

bool Holds(zip_t* archive, const char* name) {
    return zip_name_locate(archive, name, 0) >= 0;
}

OfficeContent ArchiveContent(zip_t* archive) {
    if (Holds(archive, "word/document.xml"))
        return OfficeContent::WordXml;
    const std::string mimetype = Member(archive, "mimetype", 128);
    const bool text = mimetype.starts_with("application/vnd.oasis.opendocument.text");
    if (!text && !(mimetype.empty() && Holds(archive, "content.xml")))
        return OfficeContent::None;
    // An encrypted document says so in its manifest, which is never encrypted itself.
    const std::string manifest = Member(archive, "META-INF/manifest.xml", 1 << 20);
    if (manifest.find("encryption-data") != std::string::npos)
        return OfficeContent::Encrypted;
    return OfficeContent::OpenDocumentText;
}

// A compound file holds its streams' names in UTF-16: an encrypted Office Open XML document
// keeps its package in the stream "EncryptedPackage".
bool HoldsEncryptedPackage(std::string_view bytes) {
    static const std::string name = [] {
        std::string utf16;
        for (const char c : std::string_view("EncryptedPackage"))
            utf16 += c, utf16 += '\0';
        return utf16;
    }();
    return bytes.find(name) != std::string_view::npos;
}

// What Word also saves as .doc and LibreOffice opens: RTF, HTML or plain text, told apart from
// binary data by the absence of NUL bytes in the first few kilobytes.
bool IsTextLike(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, 8192);
    return head.find('\0') == std::string_view::npos;
}

[[noreturn]] void Refuse(const std::string& name, std::string_view what) {
    throw Error("\"" + name + "\" " + std::string(what));
}

}  // namespace

OfficeContent OfficeContentOf(std::string_view bytes) {
    if (bytes.starts_with(kCompoundFileMagic))
        return HoldsEncryptedPackage(bytes) ? OfficeContent::Encrypted
                                            : OfficeContent::CompoundFile;
    if (!bytes.starts_with("PK"))
        return OfficeContent::None;
    const Archive archive = OpenArchive(bytes);
    return archive ? ArchiveContent(archive.get()) : OfficeContent::None;
}

bool MayBeOfficeDocument(std::string_view head) {
    return head.starts_with(kCompoundFileMagic) || head.starts_with("PK\x03\x04") ||
           head.starts_with("PK\x05\x06");
}

std::string_view KindName(OfficeContent content) {
    switch (content) {
        case OfficeContent::WordXml:
            return "Word document";
        case OfficeContent::OpenDocumentText:
            return "OpenDocument text";
        case OfficeContent::CompoundFile:
            return "Word 97-2003 document";
        default:
            return "office document";
    }
}

void CheckOfficeDocument(const std::string& name, std::string_view bytes) {
    const std::string extension = AsciiLowered(ExtensionOf(name));
    if (extension != ".docx" && extension != ".odt" && extension != ".doc")
        return;
    if (bytes.empty())
        Refuse(name, "is empty");
    const OfficeContent content = OfficeContentOf(bytes);
    if (content == OfficeContent::Encrypted)
        Refuse(name, "is protected by a password");
    if (extension == ".docx" && content != OfficeContent::WordXml)
        Refuse(name, "is not a Word document");
    if (extension == ".odt" && content != OfficeContent::OpenDocumentText)
        Refuse(name, "is not an OpenDocument text");
    // LibreOffice goes by the content: a .doc that is a .docx, RTF, HTML or text opens as well.
    if (extension == ".doc" && content == OfficeContent::None && !IsTextLike(bytes))
        Refuse(name, "is not a Word document");
}

}  // namespace softhyph
