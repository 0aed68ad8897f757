#pragma once

// Soft hyphens taken out of a text, an HTML page or an RTF document, byte for byte: every byte
// that is no soft hyphen comes out as it went in, so a document hyphenated by softhyph-cli and
// then filtered is the document it was (one that had soft hyphens of its own loses them too).
// No parse tree is made: each filter is a scanner that knows where it stands.
//
// Text, in its own encoding, a piece at a time (a character cut by a piece's end is completed by
// the next piece): U+00AD as UTF-8's C2 AD, as the UTF-16 unit 00AD, or as the single byte a
// code page gives it (0xAD of Windows-1251 and ISO-8859-5; KOI8-R, IBM866 and MacCyrillic have
// none, and their 0xAD is a letter or a sign that stays).
//
//   TextSoftHyphenFilter filter(Encoding::Utf8);
//   filter.Filter("при\xC2", out); filter.Filter("\xADмер\n", out); filter.Finish(out);
//   -> out == "пример\n"
//
// An HTML page (RemoveSoftHyphensFromHtml), in the encoding HyphenateHtml reads it in
// (PageEncoding.h): its text loses "&shy;", "&#173;" and "&#xAD;" (the hex in any case, with or
// without leading zeros, each with its ";") and U+00AD in the page's own encoding (a page in an
// encoding not kept has no byte sure to be one, and loses only the references). The text is
// what lies outside tags (attribute values stay as they are), comments, CDATA sections,
// declarations and processing instructions, and the content of script and style elements:
//
//   "<p title=\"a&shy;b\">про&shy;грам&#xad;ма<!-- &shy; --><script>x='&shy;'</script>"
//   -> "<p title=\"a&shy;b\">программа<!-- &shy; --><script>x='&shy;'</script>"
//
// An RTF document (RemoveSoftHyphensFromRtf): the optional hyphen "\-", the character "\u173"
// with its fallback (the \ucN characters that follow it, one by default: "\u173?",
// "\u173\'ad"), and "\'ad" where the document's code page makes it the soft hyphen (\ansicpg
// 1250 to 1258, or none given: the ANSI code page 1252), never as another \uN's fallback. Groups
// that hold no text are left alone: the font, colour, style and list tables, pictures, objects,
// "{\*…}" destinations and \bin data. Where a soft hyphen follows a control word with no
// delimiter ("\b\-x"), a space takes its place, so that the word is not joined to what follows
// ("\b x", not "\bx").
//
//   "{\rtf1\ansi\ansicpg1251 \'ef\'f0\'e8\-\'ec\'e5\'f0}" -> "{\rtf1\ansi\ansicpg1251
//   \'ef\'f0\'e8\'ec\'e5\'f0}"
//
// Empty input gives empty output; input with no soft hyphen gives itself.

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/TextDecoder.h"

namespace softhyph {

class TextSoftHyphenFilter {
  public:
    explicit TextSoftHyphenFilter(Encoding encoding);

    // The next piece of the input, its soft hyphens left out, appended to `out`.
    void Filter(std::string_view piece, std::string& out);
    // The end of the input: a byte held back from the last piece goes out as it was.
    void Finish(std::string& out);

  private:
    Encoding encoding_;
    int singleByte_;       // the code page's soft hyphen, or -1
    std::string pending_;  // the start of a possible soft hyphen cut by the last piece's end
};

// The byte of a single-byte encoding that is U+00AD, or -1 (none, or no single-byte encoding).
int SoftHyphenByteOf(Encoding encoding);

std::string RemoveSoftHyphensFromHtml(std::string_view page);

std::string RemoveSoftHyphensFromRtf(std::string_view rtf);

}  // namespace softhyph
