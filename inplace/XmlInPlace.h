#pragma once

// The text parts of office documents hyphenated in place: an XML part comes out as its own
// bytes with soft hyphens put in at the breaks of the Russian words of its paragraphs, and
// nothing else changed.
//
// WordprocessingML (.docx: the document, headers, footers, footnotes, endnotes, comments). A
// paragraph (w:p) is a run of words across its runs, hyperlinks, insertions and the like, so a
// word split over runs is looked up as one; the text is that of w:t, with w:tab, w:br and w:cr
// as separators, and deleted text, field codes and properties left out. A soft hyphen is the
// element w:softHyphen between two pieces of the text element, which keeps its attributes:
//
//   <w:r><w:t xml:space="preserve">компьютер </w:t></w:r>
//   -> <w:r><w:t xml:space="preserve">ком</w:t><w:softHyphen/><w:t xml:space="preserve">пью</w:t>
//      <w:softHyphen/><w:t xml:space="preserve">тер </w:t></w:r>
//
// and, at the end of a text element, w:softHyphen right after it in the run.
//
// OpenDocument (.odt: content.xml and styles.xml, whose page styles hold headers and footers).
// A paragraph or heading (text:p, text:h) is a run of words across its spans and links;
// text:s, text:tab and text:line-break separate words; notes, annotations and frames inside a
// paragraph hold paragraphs of their own; note citations and ruby text are left out. The soft
// hyphen is the character U+00AD.
//
// Words are looked up as the hyphenation pass does it (WordBreaks.h). The part must be
// well-formed XML in UTF-8 or UTF-16; otherwise an Error says why (the caller names the part). A
// part in UTF-16 (told by a byte-order mark, or by a NUL beside its opening "<"; declaring
// UTF-16 or nothing) is read as UTF-8 and written back in UTF-16 in its own byte order, mark and
// all (XmlUtf16.h), every byte of it kept but for the soft hyphens; a place in a message is a
// byte of the part itself. Prefixes are
// read from the namespace declarations of the root element, so a part that binds the
// WordprocessingML or OpenDocument text namespace to another prefix is read correctly.
//
// A part is read as a stream (XmlPartStream): its bytes come in pieces, and the output goes out
// as it is settled, so that what is held is about a paragraph beside the piece, whatever the
// part's size (a paragraph, with its words, is held whole). The output is the same bytes
// however the part is cut: "<w:p><w:r><w:t>сло" then "во</w:t></w:r></w:p>" gives what the
// whole part gives. An empty part is not well-formed XML.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pass/HyphenationSettings.h"

namespace softhyph {

class Dictionary;
enum class XmlDialect { Wordprocessing, OpenDocument };

// The part with soft hyphens added; the part itself when it has nothing to hyphenate.
// `settings`: what is asked of the breaks beyond the list's answers, the patterns for unknown words
// among them (HyphenationSettings.h).
std::string HyphenateXmlPart(const Dictionary& dictionary, std::string_view xml, XmlDialect dialect,
                             const HyphenationSettings& settings = {});

// One part hyphenated as it is read. The Errors are HyphenateXmlPart's; after one, the stream is
// done with.
class XmlPartStream {
  public:
    XmlPartStream(const Dictionary& dictionary, XmlDialect dialect,
                  const HyphenationSettings& settings = {});
    XmlPartStream(const XmlPartStream&) = delete;
    XmlPartStream& operator=(const XmlPartStream&) = delete;
    ~XmlPartStream();

    // The next bytes of the part; appends to `out` the output settled so far.
    void Feed(std::string_view piece, std::string& out);
    // Once the part is fed whole: appends the rest of the output.
    void Finish(std::string& out);
    // The soft hyphens put in so far: none, and the output is the part itself.
    std::uint64_t SoftHyphens() const;

  private:
    class Hyphenator;
    std::unique_ptr<Hyphenator> hyphenator_;
};

}  // namespace softhyph
