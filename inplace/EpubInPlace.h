#pragma once

// An EPUB book (2 or 3) hyphenated in place: the copy written to `output` differs from the book
// only in its pages, and there only by soft hyphens in the Russian words of their text; every
// other entry (the mimetype, first and stored, the package document, the NCX, style sheets,
// pictures, fonts) is copied as it was, its compressed bytes, its place in the archive and its
// time unchanged (RewriteArchive, OfficeInPlace.h).
//
//   HyphenateEpub(words, "book.epub", "book-hyphenated.epub")
//
// The pages are the content documents the package document lists in its manifest (items of the
// type application/xhtml+xml or text/html), the package document being the first rootfile that
// META-INF/container.xml names. Each is hyphenated as the XHTML page it is (HyphenateXhtmlPage,
// HtmlInPlace.h): the soft hyphen "&#173;", or U+00AD itself for SoftHyphenForm::Character,
// never "&shy;", which XHTML does not define.
//
// Language: the book's is the package document's first dc:language. A page's text is
// hyphenated where its own lang or xml:lang (on the nearest element that has one) is Russian,
// and where none is given, when the book's is Russian or not given; the navigation document (the
// item whose properties hold "nav") only when the book's is Russian. In a book in another
// language, only the text marked Russian is hyphenated:
//
//   dc:language ru, <p>слово</p>                  -> <p>сло&#173;во</p>
//   dc:language en, <p>word <i lang="ru">слово</i>  -> <p>word <i lang="ru">сло&#173;во</i>
//
// Refused with an Error that names the user's book, and nothing written: whatever
// RewriteArchive refuses (not a ZIP archive, an encrypted entry, more than `limits` allow: a
// ZIP bomb, two entries of one name), a first entry that is not the mimetype
// application/epub+zip, a book without META-INF/container.xml or whose package document is
// missing or is not well-formed XML, a manifest that names a page the book does not hold, a page
// in an encoding other than UTF-8, UTF-16 and Windows-1251 (HyphenateHtml's), and a book with
// content encrypted (DRM): META-INF/encryption.xml naming any
// entry under another method than the font obfuscations of the IDPF and of Adobe (a font
// so obfuscated is no content, and is copied as it is), or naming a page under any method.
//
// Messages name `shown`'s files where given (OfficeInPlace.h).

#include <string>

#include "inplace/HtmlInPlace.h"
#include "inplace/OfficeInPlace.h"
#include "pass/HyphenationSettings.h"

namespace softhyph {

class Dictionary;

// `jobs`: the pages are hyphenated this many at once (0 or less: one per core); the output is the
// same at every number.
void HyphenateEpub(const Dictionary& dictionary, const std::string& input,
                   const std::string& output, SoftHyphenForm form = SoftHyphenForm::Entity,
                   const HyphenationSettings& settings = {}, int jobs = 0,
                   const OfficeLimits& limits = {}, const OfficeNames& shown = {});

// The soft hyphens taken out of the same pages, the navigation document's among them whatever
// the language, as RemoveSoftHyphensFromHtml takes them out of a page's text
// (SoftHyphenFilters.h), every other byte and entry kept: a book hyphenated here and then taken
// through this is the book it was. The refusals are HyphenateEpub's.
void RemoveSoftHyphensFromEpub(const std::string& input, const std::string& output, int jobs = 0,
                               const OfficeLimits& limits = {}, const OfficeNames& shown = {});

}  // namespace softhyph
