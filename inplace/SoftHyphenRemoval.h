#pragma once

// Soft hyphens taken out of a .docx or .odt document: the archive is copied as
// HyphenateOfficeDocument copies it (OfficeInPlace.h: every entry but the text parts as its
// compressed bytes, and a text part only where it changes), and each text part loses its soft
// hyphens, every other byte kept, so that a document hyphenated in place and then taken through
// here is the document it was, its archive's entries each as they were.
//
// A text part (RemoveSoftHyphensFromXmlPart) loses, in its character data (not in tags,
// attribute values, comments, CDATA sections or processing instructions), U+00AD as UTF-8 and
// as the references "&#173;" and "&#xAD;" (any case, leading zeros or not); a Word part also
// loses each empty w:softHyphen element (any prefix), and where one stands between two pieces
// of a text element that the second opens as the first was opened, the pieces are joined again:
//
//   <w:t xml:space="preserve">ком</w:t><w:softHyphen/><w:t xml:space="preserve">пью</w:t>
//   -> <w:t xml:space="preserve">компью</w:t>
//   <w:t>сло</w:t><w:softHyphen/></w:r>  -> <w:t>сло</w:t></w:r>
//
// A part in UTF-16 is read as UTF-8 and written back in UTF-16, in its own byte order (XmlUtf16.h).
// A part with none comes out as itself; the refusals are HyphenateOfficeDocument's.

#include <string>
#include <string_view>

#include "inplace/OfficeInPlace.h"
#include "inplace/XmlInPlace.h"

namespace softhyph {

std::string RemoveSoftHyphensFromXmlPart(std::string_view xml, XmlDialect dialect);

OfficeKind RemoveSoftHyphensFromOfficeDocument(const std::string& input, const std::string& output,
                                               const OfficeLimits& limits = {},
                                               const OfficeNames& shown = {});

}  // namespace softhyph
