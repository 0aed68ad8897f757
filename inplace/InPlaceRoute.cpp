#include "inplace/InPlaceRoute.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/Posix.h"
#include "base/PrivateFolder.h"
#include "base/Stop.h"
#include "inplace/OfficeInPlace.h"

namespace softhyph {

namespace {

namespace fs = std::filesystem;

// The extension after the last dot of the file name, lowered (ASCII only); empty when none.
std::string LoweredExtension(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(file.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return extension;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return a == b || fs::equivalent(a, b, error);
}

}  // namespace

bool IsHtmlName(std::string_view name) {
    const std::string extension = LoweredExtension(name);
    return extension == "html" || extension == "htm" || extension == "xhtml";
}

std::optional<OfficeFormat> OfficeFormatOf(std::string_view name) {
    const std::string extension = LoweredExtension(name);
    if (extension == "docx")
        return OfficeFormat::Docx;
    if (extension == "odt")
        return OfficeFormat::Odt;
    if (extension == "doc")
        return OfficeFormat::Doc;
    return std::nullopt;
}

std::string_view ExtensionFor(OfficeFormat format) {
    switch (format) {
        case OfficeFormat::Docx:
            return "docx";
        case OfficeFormat::Odt:
            return "odt";
        case OfficeFormat::Doc:
            return "doc";
    }
    return {};
}

void HyphenateOfficeFile(const Dictionary& dictionary, const std::string& input,
                         const std::string& output, const DocumentConverter& convert,
                         const RussianPatternSets* unknownWords) {
    const std::optional<OfficeFormat> from = OfficeFormatOf(input);
    const std::optional<OfficeFormat> to = OfficeFormatOf(output);
    if (!from)
        throw Error("\"" + input +
                    "\" is not a .doc, .docx or .odt document; an office output "
                    "needs one to come in");
    if (!to)
        throw Error("\"" + output + "\" is not a .doc, .docx or .odt file name");
    if (SameFile(input, output))
        throw Error("the output would overwrite the document \"" + input +
                    "\"; name another file with --output");
    // The engine works on .docx and .odt; a .doc goes out as a .docx converted back.
    const OfficeFormat worked = *to == OfficeFormat::Doc ? OfficeFormat::Docx : *to;
    if (*from == worked && *to != OfficeFormat::Doc) {
        HyphenateOfficeDocument(dictionary, input, output, {}, unknownWords);
        return;
    }
    const PrivateFolder folder("inplace");
    std::string source = input;
    if (*from != worked) {
        source = folder.File("in." + std::string(ExtensionFor(worked)));
        convert(input, worked, source);
    }
    if (*to != OfficeFormat::Doc) {
        HyphenateOfficeDocument(dictionary, source, output, {}, unknownWords);
        return;
    }
    const std::string hyphenated = folder.File("hyphenated.docx");
    HyphenateOfficeDocument(dictionary, source, hyphenated, {}, unknownWords);
    const std::string converted = folder.File("out.doc");
    convert(hyphenated, OfficeFormat::Doc, converted);
    // Replaced whole or not at all.
    std::string bytes;
    {
        const UniqueFd file(::open(converted.c_str(), O_RDONLY | O_CLOEXEC));
        if (const int error = file.Get() < 0 ? errno : ReadToEnd(file.Get(), bytes))
            throw Error("cannot read LibreOffice's conversion of \"" + input +
                        "\": " + ErrnoReason(error));
    }
    AtomicFile out(output);
    out.Write(bytes);
    out.Commit();
}

}  // namespace softhyph
