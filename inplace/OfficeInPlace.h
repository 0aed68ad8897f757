#pragma once

// A .docx or .odt document hyphenated in place: the copy written to `output` differs from the
// input only in the text parts, and there only by soft hyphens in the words of their
// paragraphs (XmlInPlace.h); every other entry of the archive, its order, names, times,
// compression and comments are copied as they were, the compressed bytes unchanged. A text part
// that changes is compressed anew (deflate, at zlib's default level).
//
//   HyphenateOfficeDocument(words, "report.docx", "report-hyphenated.docx")
//
// The text parts: of a Word document, the main document, headers, footers, footnotes, endnotes
// and comments, as [Content_Types].xml names them; of an OpenDocument text, content.xml and
// styles.xml (headers and footers live in its page styles).
//
// Refused with an Error, and nothing written: a file that is not a ZIP archive (a document
// protected with a password is not one), a ZIP that is neither a Word document nor an
// OpenDocument text, an encrypted entry or an OpenDocument with encryption data, an archive of
// more than `limits.entries` entries or whose entries unpack to more than
// `limits.uncompressedBytes` together (an entry that unpacks to more than it declares counts as
// damaged; a declared size is a limit, the memory taken is what an entry unpacks to), two
// entries that name one part (formats/ArchiveNames.h), a text part that is not well-formed XML, and
// an output that is the input itself. The output is written as every output is (an AtomicFile,
// base/AtomicFile.h: through a link to its target, the target's mode and owner kept) and is in
// place only when complete; the document is only ever read.
//
// Messages name `shown`'s files where given: the user's document and output when `input` and
// `output` are private copies made from and for them (InPlaceRoute.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inplace/XmlInPlace.h"
#include "pass/HyphenationSettings.h"

namespace softhyph {

class Dictionary;
struct OfficeLimits {
    std::uint64_t uncompressedBytes = std::uint64_t{1} << 30;
    std::uint64_t entries = 100000;
    // The largest text part hyphenated whole, in memory, and compressed at zlib's default level; a
    // larger one is hyphenated as libzip reads and compresses it, never held whole. The two ways
    // give the same part.
    std::uint64_t wholePart = std::uint64_t{32} << 20;
};

enum class OfficeKind { WordDocument, OpenDocumentText };

// The files as the user knows them; empty: `input` and `output` themselves.
struct OfficeNames {
    std::string input;
    std::string output;
};

// `settings`: what is asked of the breaks beyond the list's answers, the patterns for unknown words
// among them (HyphenationSettings.h).
OfficeKind HyphenateOfficeDocument(const Dictionary& dictionary, const std::string& input,
                                   const std::string& output, const OfficeLimits& limits = {},
                                   const HyphenationSettings& settings = {},
                                   const OfficeNames& shown = {});

// The same copy with each text part made by `rewrite` instead (SoftHyphenRemoval.h), which
// throws an Error for a part it cannot take; `doing` words the failure ("hyphenated": "the
// part word/document.xml cannot be hyphenated: …").
using TextPartRewrite = std::function<std::string(std::string_view xml, XmlDialect dialect)>;
OfficeKind RewriteOfficeDocument(const std::string& input, const std::string& output,
                                 const TextPartRewrite& rewrite, std::string_view doing,
                                 const OfficeLimits& limits = {}, const OfficeNames& shown = {});

// ---- any ZIP archive, its parts chosen by the caller (an EPUB book: EpubInPlace.h) -----------

// The entries of an archive that passed the checks: their names in the archive's order, and a
// way to read one whole (as a text part is read: a claimed size is a limit, never an
// allocation, and an entry that unpacks to more than it claims is damaged).
struct ArchiveEntries {
    std::vector<std::string> names;
    std::function<std::string(std::size_t index)> read;
    // The entry named exactly `name` (ZIP names are case-sensitive), if the archive holds it.
    std::optional<std::size_t> Find(std::string_view name) const;
};

// A part to rewrite: `rewrite` gives its bytes anew from its own (its own again when nothing
// changes, and the entry is then copied as it was), and throws an Error for a part it cannot
// take.
struct ArchivePart {
    std::size_t index;
    std::function<std::string(std::string_view bytes)> rewrite;
};

// Chooses the parts, or throws an Error that refuses the archive.
using ArchivePartChoice = std::function<std::vector<ArchivePart>(const ArchiveEntries& entries)>;

// What the messages call the archive: `kind` what a file that is no ZIP archive is not
// ("\"x\" is not an EPUB book (not a valid ZIP archive)"), `encrypted` what follows "is
// encrypted" for an entry protected by a password.
struct ArchiveWording {
    std::string_view kind;
    std::string_view encrypted;
};

// The copy RewriteOfficeDocument makes, with its checks and refusals, of an archive whose parts
// `choose` names; `doing` words a part's failure as there. The parts are rewritten on `jobs`
// jobs at once (0 or less: one per core), a few at a time, and go into the archive in its
// order: the output is the same at every number.
void RewriteArchive(const std::string& input, const std::string& output,
                    const ArchiveWording& wording, const ArchivePartChoice& choose,
                    std::string_view doing, int jobs = 1, const OfficeLimits& limits = {},
                    const OfficeNames& shown = {});

}  // namespace softhyph
