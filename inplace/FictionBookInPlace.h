#pragma once

// A FictionBook 2 (.fb2) hyphenated in place: the output is the book itself, byte for byte, with
// a soft hyphen put in at each break of the Russian words of its body's text, and soft hyphens
// taken out of that text again.
//
// The text: the paragraphs of every <body> (p, v, subtitle, text-author, td, th, date), and so
// those of its titles, epigraphs, citations, poems and tables, with the inline elements in them
// (emphasis, strong, style, a, strikethrough, sub, sup) and the comments in them: a word split by
// inline markup is looked up as one word. A paragraph ends the words before and after it; so do
// code and image, whose content is no words, and a CDATA section, which is kept as it stands. The
// <description> (the book's title, authors, annotation), the <binary> pictures (base64), comments,
// the declaration, attributes and their quoting, entity and character references and the spacing
// between elements are never touched. Words are found and looked up as the hyphenation pass does it
// (WordBreaks.h).
//
//   <p>Ком<emphasis>пью</emphasis>тер</p>  ->  <p>Ком\u00AD<emphasis>пью\u00AD</emphasis>тер</p>
//
// The soft hyphen is the character U+00AD in the book's own encoding: C2 AD in UTF-8, the byte
// 0xAD in Windows-1251 (one byte where "&#173;" takes six, and what a reader's XML parser reads
// as the same character); never "&shy;", which XML does not define.
//
// Elements are told by their names, a prefix aside (fb:p is p); namespaces are not processed, so a
// prefix that the book never declares (l:href, as many books have) is no fault.
//
// Language: <lang> of <title-info> in the description, as far as it was read before the first
// body. A book in another language ("en", "uk") is left as it was (FictionBookReading says so);
// "ru", "ru-RU", "ru_RU" in any case, and a book that names none, are Russian. Inside the body an
// element with xml:lang switches hyphenation off or on again for what it holds, the nearest one
// deciding.
//
// Encoding: the XML declaration's, UTF-8 when there is none (as XML has it); UTF-8 and
// Windows-1251 (also named cp1251 or x-cp1251, in any case) are hyphenated. Refused with an Error,
// before anything is written: a book that declares another encoding or is in UTF-16; one that
// declares UTF-8 (or nothing) and holds a byte that is no UTF-8; one that declares Windows-1251
// and is UTF-8 throughout with some character beyond ASCII (a book in Windows-1251 with Russian
// in it never is); one that is not well-formed XML (expat's reason and the byte), or whose root
// element is not FictionBook; and one of 1 GB or more.
//
// Taking soft hyphens out (RemoveSoftHyphensFromFictionBook) takes, from the text of every body
// (in any language, CDATA apart), U+00AD as the book's encoding writes it and its references
// "&#173;" and "&#xAD;" (any case, leading zeros or not), every other byte kept: a book
// hyphenated here and taken through it is the book it was. Its refusals are those above.
//
// A .fb2.zip (a ZIP archive holding one entry whose name ends in .fb2, in any case) is hyphenated
// or stripped as the office documents are copied (OfficeInPlace.h, RewriteArchive): the book's
// entry made anew under its own name and times, every other byte of the archive as it was, and
// the same limits (a ZIP bomb is refused). An archive with two books in it is refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "inplace/OfficeInPlace.h"
#include "pass/HyphenationSettings.h"

namespace softhyph {

class Dictionary;

enum class BookEncoding { Utf8, Windows1251 };

// A book is told by its content: LooksLikeFictionBook (formats/DocumentFormats.h), and for an
// archive FictionBookEntriesIn.

// What a book was found to be.
struct FictionBookReading {
    BookEncoding encoding = BookEncoding::Utf8;
    std::string language;  // <lang> as the book writes it, spaces trimmed; empty when none
    bool russian = true;   // false: the book was left as it was
    std::uint64_t softHyphens = 0;
};

// How many entries of the ZIP archive `bytes` have a name that ends in .fb2 (any case); 0 for
// anything that is not a ZIP archive.
std::size_t FictionBookEntriesIn(std::string_view bytes);

// The book with soft hyphens added; the book itself when nothing is to be hyphenated. `reading`,
// when given, takes what the book was found to be.
std::string HyphenateFictionBook(const Dictionary& dictionary, std::string_view book,
                                 const HyphenationSettings& settings = {},
                                 FictionBookReading* reading = nullptr);

std::string RemoveSoftHyphensFromFictionBook(std::string_view book,
                                             FictionBookReading* reading = nullptr);

// The archive `input` with its book hyphenated, written to `output` (which must be another file);
// `reading` as above. Messages name `shown`'s files where given.
void HyphenateFictionBookArchive(const Dictionary& dictionary, const std::string& input,
                                 const std::string& output,
                                 const HyphenationSettings& settings = {},
                                 FictionBookReading* reading = nullptr,
                                 const OfficeLimits& limits = {}, const OfficeNames& shown = {});

void RemoveSoftHyphensFromFictionBookArchive(const std::string& input, const std::string& output,
                                             const OfficeLimits& limits = {},
                                             const OfficeNames& shown = {});

}  // namespace softhyph
