#pragma once

// A whole document in and out, in the formats the program reads and writes.
//
// In: RTF, recognised by its content ({\rtf after an optional byte-order mark and white space),
// gives its styled lines; anything else is text (see TextFile.h) and comes in plain. The lines'
// text is the document's plain text, so the formatted copy (R1) and the plain copy (R2) come
// from the one reading and agree line for line.
//
// Out: text (UTF-8, LF after each line, U+00AD for the soft hyphen), RTF (soft hyphens as \-)
// or HTML (soft hyphens as &shy;), each with the lines' bold, italic, underline and strikeout
// where the format has them.
//
// Names and content: what a file's name says it is, and what its first bytes say, for the
// routes of both front ends (intake/Routing.h, cli/Route.h), which decide between the two.
//
//   ExtensionOf("archive.tar.doc")   ".doc"    (from the last dot, when no "/" follows it)
//   OfficeFormatOf("Report.DOCX")    Docx      (.docx, .odt, .doc, in any case; else nothing)
//   IsHtmlName("Index.HTM")          true      (.html, .htm, .xhtml, in any case)
//   LooksLikeHtml("<!DOCTYPE html>") true
//   LooksLikeFictionBook("<?xml …?><FictionBook …>") true
//   MayBeOfficeDocument("PK\3\4...") true     (a ZIP archive or a compound file)
//   LooksBinary("\x89PNG\r\n...")    true     (no text: a PNG picture)
//   LooksLikeEpub("PK\3\4...mimetypeapplication/epub+zip...")  true   (an EPUB book)

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "formats/StyledText.h"
#include "formats/TextFile.h"

namespace softhyph {

// `forced` and `reading` are those of ReadText, for a document that is text; RTF gives its own
// encoding, and leaves `reading` as it was.
StyledDocument ReadDocument(std::string_view bytes, std::optional<Encoding> forced = std::nullopt,
                            TextReading* reading = nullptr);

enum class OutputFormat { Text, Rtf, Html };

// "text", "rtf" or "html"; nothing for any other name.
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);

std::string WriteDocument(const StyledDocument& lines, OutputFormat format);

// A document written in pieces as it is made: Begin (the prologue), Add for each run of lines in
// order, End (the epilogue); the pieces joined are what WriteDocument gives for all the lines.
//
//   DocumentWriter writer(OutputFormat::Rtf);
//   writer.Begin(out);                               // out: "{\rtf1..."
//   writer.Add(firstLines, out); writer.Add(moreLines, out); writer.End(out);
//
// Runs of lines can also be written apart, each by a writer of its own, and joined: the first
// by a writer at the start, each later one by a writer made to go on after a line whose
// paragraph mark is plain, given that the run before ended with such a line (as every run of
// plain lines does).
class DocumentWriter {
  public:
    enum class At { Start, AfterPlainLine };
    explicit DocumentWriter(OutputFormat format, At at = At::Start);
    void Begin(std::string& out);
    ~DocumentWriter();
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;
    void Add(const StyledDocument& lines, std::string& out);
    void End(std::string& out);

  private:
    struct Rtf;
    OutputFormat format_;
    std::unique_ptr<Rtf> rtf_;
};

// ---- names ---------------------------------------------------------------------------------
//
// A name's extension runs from its last dot to the end, when no "/" comes after that dot;
// otherwise the name has none. Names are bytes in the system's encoding (UTF-8); the dot and the
// slash never occur inside a multi-byte character, and only A..Z are lowered, which gives the
// same answer as lowering the name as Unicode text for these extensions (no character outside
// ASCII lowers to one of their letters).
//
//   archive.tar.doc -> ".doc"     /home/my.docs/readme -> ""     notes. -> "."     README -> ""
std::string_view ExtensionOf(std::string_view name);

enum class OfficeFormat { Docx, Odt, Doc };

std::optional<OfficeFormat> OfficeFormatOf(std::string_view name);
// "docx", "odt" or "doc".
std::string_view ExtensionFor(OfficeFormat format);

bool IsHtmlName(std::string_view name);

// .epub, in any case.
bool IsEpubName(std::string_view name);

// ---- content -------------------------------------------------------------------------------

// Whether `bytes` is an HTML page by its content: after a byte-order mark, white space and
// comments, it opens with <!DOCTYPE html, <html, <head, <body, or an XML declaration followed by
// one of those. Empty bytes are no page.
bool LooksLikeHtml(std::string_view bytes);

// Whether `bytes` is a FictionBook (.fb2) by its content: after a byte-order mark, white space,
// an XML declaration, comments, processing instructions and a document type, its root element is
// FictionBook, with a prefix or none (in any encoding that writes ASCII as ASCII). A book in
// UTF-16 is not told.
//
//   "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<FictionBook xmlns=…>"  -> true
//   "<fb:FictionBook xmlns:fb=…>"  -> true        "<html>", "<FictionBooks>"  -> false
bool LooksLikeFictionBook(std::string_view bytes);

// Whether a file that begins with `head` may be an office document: a ZIP archive (a .docx or an
// .odt) or a compound file (a Word 97-2003 document), which no text begins like. Only the whole
// file tells which, if any, it is (intake/OfficeCheck.h): a ZIP's directory is at its end.
bool MayBeOfficeDocument(std::string_view head);

// Whether an input that begins with `start` (its bytes from the very first, of which the first
// kEncodingSample are looked at) is no text document: it opens with the signature of a known
// binary format (a ZIP archive, PDF, PNG, JPEG, GIF, ELF, gzip, bzip2, xz), or it holds a NUL
// byte and is not UTF-16 text (by its byte-order mark, by GuessEncoding's guess, or `forced` as
// the user's encoding). Other control bytes are text (a form feed, an escape), and so is an
// RTF document whatever it carries (\bin data). A ZIP archive may be an office document, an EPUB
// book or a FictionBook's .fb2.zip, which the callers tell first (intake/OfficeCheck.h,
// LooksLikeEpub, inplace/FictionBookInPlace.h); empty input is text.
//
//   "%PDF-1.7 ..." -> true     "Кот\0"  -> true      "\xFF\xFEК\0" (UTF-16LE) -> false
//   "Кот\f\x1B"  -> false    "{\\rtf1 \\bin2 \0\0}" -> false
bool LooksBinary(std::string_view start, std::optional<Encoding> forced = std::nullopt);

// Whether an input that begins with `start` (its bytes from the very first) is an EPUB book: a
// ZIP archive whose first entry, as the format has it, is named "mimetype" and holds,
// uncompressed, "application/epub+zip". A book whose mimetype is compressed, or not first, is not
// told by this (an EPUB reader may refuse it too); a name may still say what it is (IsEpubName).
bool LooksLikeEpub(std::string_view start);

}  // namespace softhyph
