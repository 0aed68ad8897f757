/*
 * Tells what a source document is, which formats it may be saved in and under what name, and
 * writes the one chosen. SaveSourceOf classifies the file once; the offered formats, the extension
 * and the proposed name all follow from that SaveSource. SaveDocument then takes one of two ways:
 * the office formats and Page start from the source file on disk, while Rtf, Html and Text are
 * written from what work.shown() returns.
 */
#include "app/SaveAs.h"

#include <algorithm>

#include "base/Ascii.h"
#include "base/AtomicFile.h"
#include "base/Error.h"
#include "inplace/HtmlInPlace.h"
#include "intake/FileIntake.h"
#include "intake/OfficeCheck.h"

namespace {

using softhyph::OfficeFormat;

std::optional<SaveFormat> OfficeSaveFormat(std::optional<OfficeFormat> format) {
    if (!format)
        return std::nullopt;
    switch (*format) {
        case OfficeFormat::Docx:
            return SaveFormat::Docx;
        case OfficeFormat::Odt:
            return SaveFormat::Odt;
        case OfficeFormat::Doc:
            return SaveFormat::Doc;
    }
    return std::nullopt;
}

bool IsRtfName(std::string_view name) {
    return softhyph::AsciiLowered(softhyph::ExtensionOf(name)) == ".rtf";
}

// What a name's extension says it is, among the formats a save writes.
std::optional<SaveFormat> SaveFormatOfName(std::string_view name) {
    if (const auto office = OfficeSaveFormat(softhyph::OfficeFormatOf(name)))
        return office;
    // An HTML name gives Html, never Page, since the name cannot tell the two apart;
    // SaveFormatOfChoice turns it into Page where that is offered.
    if (softhyph::IsHtmlName(name))
        return SaveFormat::Html;
    if (IsRtfName(name))
        return SaveFormat::Rtf;
    if (softhyph::AsciiLowered(softhyph::ExtensionOf(name)) == ".txt")
        return SaveFormat::Text;
    // Null means that the name claims no format (notes.md), which SaveExtension takes as leave to
    // keep it for a text.
    return std::nullopt;
}

// The caller's bytes are complete before the temporary file is made, so a failed read or
// hyphenation leaves nothing beside the target. If Write or Commit throws, the destructor of `out`
// removes the temporary file.
std::string WriteWhole(const std::string& target, std::string_view bytes) {
    softhyph::AtomicFile out(target);
    out.Write(bytes);
    out.Commit();
    return target;
}

}  // namespace

SaveSource SaveSourceOf(const std::string& name) {
    SaveSource source{name, std::nullopt, false};
    if (name.empty())
        return source;
    std::string bytes;
    try {
        bytes = softhyph::ReadWholeFile(name);
    } catch (const softhyph::Error&) {
        // Gone or unreadable since it came in: its name says what it was.
    }
    source.office = softhyph::FormatOfContent(softhyph::OfficeContentOf(bytes));
    // The window brings in a .docx, an .odt and a .doc through the office program by their
    // name alone; saving one in place takes the same way.
    if (!source.office && !IsRtfName(name))
        source.office = softhyph::OfficeFormatOf(name);
    // A page is looked for only when neither content nor name gave an office format, so office and
    // page are never both set.
    source.page = !source.office && (softhyph::LooksLikeHtml(bytes) || softhyph::IsHtmlName(name));
    return source;
}

// Each path returns at least one format, which DefaultSaveName needs, as it takes front()
// unchecked.
std::vector<SaveFormat> SaveFormatsFor(const SaveSource& source) {
    using enum SaveFormat;
    if (source.office) {
        switch (*source.office) {
            case OfficeFormat::Docx:
                return {Docx, Rtf, Html, Text};
            case OfficeFormat::Odt:
                return {Odt, Rtf, Html, Text};
            case OfficeFormat::Doc:
                return {Docx, Doc, Rtf, Html, Text};
        }
    }
    if (source.page)
        return {Page, Rtf, Text};
    if (source.name.empty() || IsRtfName(source.name))
        return {Rtf, Html, Text};
    // What is left is a named file that is neither office, page nor .rtf, such as notes.md: text
    // comes first.
    return {Text, Rtf, Html};
}

std::string SaveExtension(const SaveSource& source, SaveFormat format) {
    const std::string own(softhyph::ExtensionOf(source.name));
    const std::optional<SaveFormat> named = SaveFormatOfName(own);
    switch (format) {
        case SaveFormat::Docx:
            return ".docx";
        case SaveFormat::Odt:
            return ".odt";
        case SaveFormat::Doc:
            return ".doc";
        case SaveFormat::Page:
        case SaveFormat::Html:
            // index.htm keeps .htm, while report.docx saved as Html gets .html.
            return named == SaveFormat::Html ? own : ".html";
        case SaveFormat::Rtf:
            return named == SaveFormat::Rtf ? own : ".rtf";
        // For notes.md `named` is null, so .md stays; letter.rtf names another format and gets
        // .txt, as do a paste and any page, whatever its name.
        case SaveFormat::Text:
            // A text under any name of its own (notes.md, README) stays under it.
            return !source.name.empty() && !source.page && (!named || named == SaveFormat::Text)
                       ? own
                       : ".txt";
    }
    return {};
}

std::string DefaultSaveName(const SaveSource& source, const std::string& pasteFolder) {
    const SaveFormat format = SaveFormatsFor(source).front();
    if (source.name.empty()) {
        // A slash is added only where one is needed: "/tmp" and "/tmp/" both give
        // "/tmp/hyphenated.rtf", and an empty folder gives the bare file name.
        const std::string folder =
            pasteFolder.empty() || pasteFolder.back() == '/' ? pasteFolder : pasteFolder + '/';
        return folder + "hyphenated" + SaveExtension(source, format);
    }
    // The stem keeps the folder, so the copy is proposed beside its source. The extension follows
    // the default format, not the source: old.doc defaults to Docx and becomes
    // old-hyphenated.docx.
    const std::string_view extension = softhyph::ExtensionOf(source.name);
    const std::string stem = source.name.substr(0, source.name.size() - extension.size());
    return stem + "-hyphenated" + SaveExtension(source, format);
}

SaveFormat SaveFormatOfChoice(const std::vector<SaveFormat>& offered, const std::string& name,
                              SaveFormat filter) {
    std::optional<SaveFormat> named = SaveFormatOfName(name);
    // An .html name of a page is the page in place.
    if (named == SaveFormat::Html &&
        std::find(offered.begin(), offered.end(), SaveFormat::Page) != offered.end())
        named = SaveFormat::Page;
    // For a paste, a name ending in .docx finds no Docx among the formats offered, so the filter's
    // format is returned.
    if (named && std::find(offered.begin(), offered.end(), *named) != offered.end())
        return *named;
    return filter;
}

void SaveDocument(const SaveSource& source, SaveFormat format, const std::string& target,
                  const SaveWork& work) {
    switch (format) {
        case SaveFormat::Docx:
        case SaveFormat::Odt:
        case SaveFormat::Doc: {
            // The office formats need a source that SaveSourceOf took for an office document; a
            // paste or a page ends here, before the target is touched.
            if (!source.office)
                throw softhyph::Error("\"" + source.name +
                                      "\" is not a .doc, .docx or .odt document");
            const OfficeFormat to = format == SaveFormat::Docx  ? OfficeFormat::Docx
                                    : format == SaveFormat::Odt ? OfficeFormat::Odt
                                                                : OfficeFormat::Doc;
            softhyph::HyphenateOfficeFile(work.dictionary, source.name, *source.office, target, to,
                                          work.convert, work.unknownWords);
            return;
        }
        case SaveFormat::Page:
            // The page is read from disk again, not taken from the view, so the file must still be
            // readable at this point.
            WriteWhole(target, softhyph::HyphenateHtml(
                                   work.dictionary, softhyph::ReadWholeFile(source.name),
                                   softhyph::SoftHyphenForm::Entity, work.unknownWords));
            return;
        case SaveFormat::Rtf:
            WriteWhole(target, softhyph::WriteDocument(work.shown(), softhyph::OutputFormat::Rtf));
            return;
        case SaveFormat::Html:
            WriteWhole(target, softhyph::WriteDocument(work.shown(), softhyph::OutputFormat::Html));
            return;
        case SaveFormat::Text:
            WriteWhole(target, softhyph::WriteDocument(work.shown(), softhyph::OutputFormat::Text));
            return;
    }
}
