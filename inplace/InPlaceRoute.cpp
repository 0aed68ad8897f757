/*
 * Picks a route by the two formats and runs it. Equal formats other than .doc go straight to
 * HyphenateOfficeDocument; other pairs work in a private folder, converting before hyphenating,
 * after it, or both. Each step reads the file the step before it wrote, so their order is fixed.
 */
#include "inplace/InPlaceRoute.h"

#include <fcntl.h>
#include <unistd.h>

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

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // With an error code, equivalent returns false instead of throwing, so an output that does not
    // exist yet counts as another file.
    return a == b || fs::equivalent(a, b, error);
}

}  // namespace

void HyphenateOfficeFile(const Dictionary& dictionary, const std::string& input, OfficeFormat from,
                         const std::string& output, OfficeFormat to,
                         const DocumentConverter& convert, const HyphenationSettings& settings) {
    // Checked here because HyphenateOfficeDocument may get a private copy as its input and would
    // then compare the output with that copy.
    if (SameFile(input, output))
        throw Error("the output would overwrite the document \"" + input +
                    "\"; name another file with --output");
    // The engine works on .docx and .odt; a .doc goes out as a .docx converted back.
    const OfficeFormat worked = to == OfficeFormat::Doc ? OfficeFormat::Docx : to;
    // A .docx to a .doc also has from == worked, but still needs the conversion back.
    if (from == worked && to != OfficeFormat::Doc) {
        HyphenateOfficeDocument(dictionary, input, output, {}, settings);
        return;
    }
    const PrivateFolder folder("inplace");
    std::string source = input;
    // Skipped for a .docx to a .doc: source stays the user's own file.
    if (from != worked) {
        source = folder.File("in." + std::string(ExtensionFor(worked)));
        convert(input, worked, source, input);
    }
    // Messages name the user's files, never the private copies.
    const OfficeNames shown{input, output};
    if (to != OfficeFormat::Doc) {
        HyphenateOfficeDocument(dictionary, source, output, {}, settings, shown);
        return;
    }
    const std::string hyphenated = folder.File("hyphenated.docx");
    HyphenateOfficeDocument(dictionary, source, hyphenated, {}, settings, shown);
    const std::string converted = folder.File("out.doc");
    convert(hyphenated, OfficeFormat::Doc, converted, input);
    // Replaced whole or not at all.
    std::string bytes;
    {
        const UniqueFd file(::open(converted.c_str(), O_RDONLY | O_CLOEXEC));
        // errno counts only when the open failed; otherwise ReadToEnd's result decides, 0 being
        // success.
        if (const int error = file.Get() < 0 ? errno : ReadToEnd(file.Get(), bytes))
            throw Error("cannot read LibreOffice's conversion of \"" + input +
                        "\": " + ErrnoReason(error));
    }
    AtomicFile out(output);
    out.Write(bytes);
    out.Commit();
}

}  // namespace softhyph
