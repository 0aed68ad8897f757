#include "inplace/EpubInPlace.h"

#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/Ascii.h"
#include "base/Error.h"
#include "inplace/SoftHyphenFilters.h"

namespace softhyph {

namespace {

constexpr ArchiveWording kWording{"an EPUB book", " (its entries are protected by a password)"};

constexpr std::string_view kMimetype = "application/epub+zip";

// The font obfuscations, which scramble a font's first bytes so that it is not copied out of the
// book as a file; a font so treated is no content.
constexpr std::string_view kFontObfuscations[] = {
    "http://www.idpf.org/2008/embedding",
    "http://ns.adobe.com/pdf/enc#RC",
};

// A page of the book, and whether it is the navigation document.
struct Page {
    std::size_t index;
    bool navigation;
};

struct Book {
    std::string language;  // the first dc:language, trimmed; empty when none is given
    std::vector<Page> pages;
};

// An element's name without its prefix: "dc:language" -> "language".
std::string_view LocalName(const pugi::xml_node& node) {
    std::string_view name = node.name();
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return name;
}

// The first element under `node`, at any depth, of the local name `name`.
pugi::xml_node FirstNamed(const pugi::xml_node& node, std::string_view name) {
    return node.find_node([name](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && LocalName(n) == name;
    });
}

std::string_view Trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsRussian(std::string_view language) {
    return AsciiStartsWithNoCase(language, "ru") &&
           (language.size() == 2 || language[2] == '-' || language[2] == '_');
}

// The entry a URL relative to `base` (a folder of the archive, "" or ending in "/") names: its
// fragment and query cut off, its %XX escapes decoded, "." and ".." resolved. Nothing for a
// URL of another scheme ("http://…") and for one that leads out of the archive.
std::optional<std::string> EntryOf(std::string_view base, std::string_view url) {
    url = url.substr(0, url.find_first_of("#?"));
    if (const std::size_t colon = url.find(':');
        colon != std::string_view::npos && url.substr(0, colon).find('/') == std::string_view::npos)
        return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size() && AsciiHexValue(url[i + 1]) >= 0 &&
            AsciiHexValue(url[i + 2]) >= 0) {
            path.push_back(
                static_cast<char>(AsciiHexValue(url[i + 1]) * 16 + AsciiHexValue(url[i + 2])));
            i += 2;
        } else {
            path.push_back(url[i]);
        }
    }
    if (path.starts_with('/'))
        path.erase(0, 1);
    else
        path.insert(0, base);
    std::vector<std::string_view> segments;
    std::string_view rest = path;
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment == "..") {
            if (segments.empty())
                return std::nullopt;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    std::string entry;
    for (const std::string_view segment : segments) {
        if (!entry.empty())
            entry.push_back('/');
        entry.append(segment);
    }
    return entry;
}

pugi::xml_document Parsed(const std::string& bytes) {
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size()))
        document.reset();
    return document;
}

// The book's pages and language, from its container, package document and encryption.
Book ReadBook(const ArchiveEntries& entries, const std::string& input) {
    if (entries.names.empty() || entries.names.front() != "mimetype" ||
        Trimmed(entries.read(0)) != kMimetype)
        throw Error(input + " is not an EPUB book: its first entry is not the mimetype " +
                    std::string(kMimetype));
    const std::string invalid = input + " is not a valid EPUB book: ";
    const std::optional<std::size_t> container = entries.Find("META-INF/container.xml");
    if (!container)
        throw Error(invalid + "it has no META-INF/container.xml");
    const pugi::xml_document containerXml = Parsed(entries.read(*container));
    std::string opfName;
    for (pugi::xml_node rootfile = FirstNamed(containerXml, "rootfile"); rootfile;
         rootfile = rootfile.next_sibling()) {
        if (rootfile.type() == pugi::node_element && LocalName(rootfile) == "rootfile" &&
            std::string_view(rootfile.attribute("media-type").value()) ==
                "application/oebps-package+xml") {
            opfName = rootfile.attribute("full-path").value();
            break;
        }
    }
    if (opfName.empty())
        throw Error(invalid + "its META-INF/container.xml names no package document");
    const std::optional<std::size_t> opf = entries.Find(opfName);
    if (!opf)
        throw Error(invalid + "its package document " + opfName + " is missing");
    const pugi::xml_document package = Parsed(entries.read(*opf));
    if (!package.document_element())
        throw Error(invalid + "its package document " + opfName + " is not well-formed XML");

    Book book;
    const pugi::xml_node metadata = FirstNamed(package.document_element(), "metadata");
    if (const pugi::xml_node language = FirstNamed(metadata, "language"))
        book.language = Trimmed(language.text().get());

    const std::string base = opfName.substr(0, opfName.rfind('/') + 1);
    const pugi::xml_node manifest = FirstNamed(package.document_element(), "manifest");
    for (const pugi::xml_node& item : manifest.children()) {
        if (item.type() != pugi::node_element || LocalName(item) != "item")
            continue;
        std::string type = AsciiLowered(item.attribute("media-type").value());
        type = Trimmed(type.substr(0, type.find(';')));
        if (type != "application/xhtml+xml" && type != "text/html")
            continue;
        const std::string_view href = item.attribute("href").value();
        const std::optional<std::string> name = EntryOf(base, href);
        if (!name && href.find(':') != std::string_view::npos)
            continue;  // a page elsewhere, not in the book
        const std::optional<std::size_t> index = name ? entries.Find(*name) : std::nullopt;
        if (!index)
            throw Error(invalid + "its package document names the page " +
                        (name ? *name : std::string(href)) + ", which the book does not hold");
        bool navigation = false;
        std::string_view properties = item.attribute("properties").value();
        while (!properties.empty()) {
            const std::size_t space = properties.find_first_of(" \t\r\n");
            navigation |= properties.substr(0, space) == "nav";
            properties.remove_prefix(space == std::string_view::npos ? properties.size()
                                                                     : space + 1);
        }
        bool listed = false;
        for (const Page& page : book.pages)
            listed |= page.index == *index;
        if (!listed)
            book.pages.push_back({*index, navigation});
    }

    // Encrypted content is what a DRM scheme protects: no soft hyphen can go into it.
    if (const std::optional<std::size_t> encryption = entries.Find("META-INF/encryption.xml")) {
        const pugi::xml_document encryptionXml = Parsed(entries.read(*encryption));
        if (!encryptionXml.document_element())
            throw Error(input + " is protected by DRM: its META-INF/encryption.xml is damaged");
        for (const pugi::xpath_node& found :
             encryptionXml.select_nodes("//*[local-name()='EncryptedData']")) {
            const pugi::xml_node data = found.node();
            const std::string_view method =
                FirstNamed(data, "EncryptionMethod").attribute("Algorithm").value();
            const std::string_view uri =
                FirstNamed(data, "CipherReference").attribute("URI").value();
            const std::optional<std::string> name = EntryOf("", uri);
            bool font = false;
            for (const std::string_view obfuscation : kFontObfuscations)
                font |= method == obfuscation;
            const std::optional<std::size_t> index = name ? entries.Find(*name) : std::nullopt;
            for (const Page& page : book.pages)
                font &= !(index && page.index == *index);
            if (!font)
                throw Error(input + " is protected by DRM: META-INF/encryption.xml says that " +
                            (name ? *name : std::string(uri)) + " is encrypted");
        }
    }
    return book;
}

}  // namespace

void HyphenateEpub(const Dictionary& dictionary, const std::string& input,
                   const std::string& output, SoftHyphenForm form,
                   const HyphenationSettings& settings, int jobs, const OfficeLimits& limits,
                   const OfficeNames& shown) {
    const std::string& shownInput = shown.input.empty() ? input : shown.input;
    RewriteArchive(
        input, output, kWording,
        [&](const ArchiveEntries& entries) {
            const Book book = ReadBook(entries, shownInput);
            const bool russian = IsRussian(book.language);
            const bool unmarked = russian || book.language.empty();
            std::vector<ArchivePart> parts;
            for (const Page& page : book.pages) {
                if (page.navigation && !russian)
                    continue;
                // The pages go on several jobs at once, each on one.
                parts.push_back({page.index, [&, unmarked](std::string_view bytes) {
                                     return HyphenateXhtmlPage(dictionary, bytes, unmarked, form,
                                                               settings, 1);
                                 }});
            }
            return parts;
        },
        "hyphenated", jobs, limits, shown);
}

void RemoveSoftHyphensFromEpub(const std::string& input, const std::string& output, int jobs,
                               const OfficeLimits& limits, const OfficeNames& shown) {
    const std::string& shownInput = shown.input.empty() ? input : shown.input;
    RewriteArchive(
        input, output, kWording,
        [&](const ArchiveEntries& entries) {
            std::vector<ArchivePart> parts;
            for (const Page& page : ReadBook(entries, shownInput).pages)
                parts.push_back({page.index, [](std::string_view bytes) {
                                     return RemoveSoftHyphensFromHtml(bytes);
                                 }});
            return parts;
        },
        "read for its soft hyphens", jobs, limits, shown);
}

}  // namespace softhyph
