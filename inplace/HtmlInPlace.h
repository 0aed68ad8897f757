#pragma once

// An HTML page hyphenated in place: the output is the page itself, byte for byte, with a soft
// hyphen put in at each break of the Russian words of its text. Markup, attributes, comments,
// character references, and the text of script, style, pre, code, kbd, samp, textarea, title
// (and of other elements whose text is not running prose: noscript, xmp, listing, plaintext,
// iframe, noembed, noframes, template, svg, math, and the options of a form's lists, whose text
// a form may send as their value) are never touched, nor is the text of an
// element with translate="no" or with a lang (or xml:lang) that is not Russian; the nearest
// element that says either decides, so lang="ru" inside lang="en" is hyphenated again.
//
//   <p lang="ru">Ком<b>пью</b>тер и <code>программа</code></p>
//   -> <p lang="ru">Ком&shy;<b>пью&shy;</b>тер и <code>программа</code></p>
//
// A word runs on across inline elements (b, i, span, a, …) and comments, so a word split by
// them is looked up as one, as a browser shows it; a break between two text nodes goes at the
// end of the first, inside its element. Any other element (p, div, br, li, td, img, …) ends the
// words before it. Words are found and looked up as the hyphenation pass does it (WordBreaks.h).
//
// The page is parsed by an HTML5 parser (gumbo), which never fails: a malformed page is
// hyphenated all the same, under the same guarantee. An end tag the parser ignores or moves (a
// stray </font>, misnested <b><i></b></i>, an implied </p> or </li>) costs no word its soft
// hyphens, nor does text the parser moves out of a table. A text node whose source still cannot
// be lined up character for character with its parsed text is left as it stands, and only it:
// the words around it, and a word that runs on through it, keep their other breaks.
//
// Encoding: a byte-order mark (UTF-8, UTF-16LE, UTF-16BE) decides, else the first <meta
// charset> or content="…; charset=…" (or an XML declaration's encoding) within the first 4 KiB,
// else UTF-8 when the bytes are UTF-8, a few invalid ones apart (as a text file's encoding is
// guessed, formats/TextDecoder.h), and Windows-1251 when they are not. The invalid bytes of a
// page read as UTF-8 stay as they are, and `reading`, when given, counts them. UTF-8 and
// Windows-1251 (also under the names cp1251 and x-cp1251) pages are hyphenated; a page that
// names another encoding is hyphenated only when it is all ASCII (its Russian then comes from
// character references), and otherwise refused with an Error that names the encoding.
//
// The soft hyphen is written "&shy;", or as the character U+00AD in the page's encoding
// (SoftHyphenForm::Character; a page that is all ASCII under another encoding keeps "&shy;").
// An XML document (one that begins with "<?xml") gets "&#173;" instead of "&shy;", since XML
// knows no "&shy;".
//
// The pieces: the page's encoding (PageEncoding.h), the source lined up with the parsed text
// (SourceLineUp.h), what each element does to the words (HtmlElements.h), the walk of the tree
// (HtmlWalk.h), the page parsed a piece of some 4 MB at a time where its markup allows it, so
// that one piece's tree is held and not the whole page's, with the same output (PagePieces.h),
// and the tree's memory (TreeMemory.h).

#include <string>
#include <string_view>

#include "pass/HyphenationSettings.h"

namespace softhyph {

class Dictionary;
struct TextReading;

enum class SoftHyphenForm { Entity, Character };

// `settings`: what is asked of the breaks beyond the list's answers, the patterns for
// unknown words among them (pass/HyphenationSettings.h). `jobs`: the words of a large page are
// looked up on this many jobs at once (0 or less: one per core; 1: on the calling thread); the
// output is the same at every number. `reading`, when given, takes the page's encoding and, where
// it is read as UTF-8, its invalid bytes (formats/TextFile.h tells the user of them:
// InvalidBytesNote).
std::string HyphenateHtml(const Dictionary& dictionary, std::string_view page,
                          SoftHyphenForm form = SoftHyphenForm::Entity,
                          const HyphenationSettings& settings = {}, int jobs = 0,
                          TextReading* reading = nullptr);

// A content document of an e-book (EpubInPlace.h): an XHTML page, hyphenated as above but as the
// XML it is, whether or not it opens with "<?xml". The soft hyphen's entity form is "&#173;",
// and what an HTML parser would read otherwise than XML takes no text away nor puts a soft hyphen
// where XML has none: a CDATA section is no text, and a script, style, title, textarea (or other
// element of raw text) closed by "/>" holds nothing.
//
//   <p>Компьютер<![CDATA[ a > b ]]></p>  -> <p>Ком&#173;пью&#173;тер<![CDATA[ a > b ]]></p>
//   <script src="a.js"/><p>слово</p>    -> <script src="a.js"/><p>сло&#173;во</p>
//
// Text that no element marks with a lang or xml:lang is hyphenated only when `unmarkedIsRussian`
// (the book is in Russian); lang="ru" marks it Russian either way.
std::string HyphenateXhtmlPage(const Dictionary& dictionary, std::string_view page,
                               bool unmarkedIsRussian, SoftHyphenForm form = SoftHyphenForm::Entity,
                               const HyphenationSettings& settings = {}, int jobs = 1);

}  // namespace softhyph
