// Soft hyphens taken out of text, HTML pages, RTF and the text parts of office documents: each
// soft hyphen's form goes, every other byte stays, and what only looks like one stays too.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "formats/TextDecoder.h"
#include "inplace/HtmlInPlace.h"
#include "inplace/SoftHyphenFilters.h"
#include "inplace/SoftHyphenRemoval.h"
#include "inplace/XmlInPlace.h"
#include "tests/inplace/InPlaceFixtures.h"

namespace softhyph {
namespace {

using namespace std::string_literals;

// Checks the soft hyphen filters for plain text, HTML, RTF and office XML in two ways. Tables pair
// an input with the exact bytes that must come out, including near misses that must stay. Round
// trips hyphenate a page or part with a fixture word list and require its filter to give the
// original bytes back, which holds the writing and the removing code to the same forms. A further
// test ties the soft hyphen byte of the single-byte encodings to what TextDecoder reads. Plain
// text goes through a stateful filter in two pieces; the other filters take their input whole.
struct FilterCase {
    const char* name;
    std::string in;
    std::string out;
};

// Runs one filter over the text in two pieces that append to the same output, so a soft hyphen
// whose bytes fall on both sides of the cut has to be recognised from what the filter remembers. A
// cut of 0 or of the full size makes one piece empty, which must change nothing.
std::string FilteredInPieces(Encoding encoding, std::string_view text, std::size_t cut) {
    TextSoftHyphenFilter filter(encoding);
    std::string out;
    filter.Filter(text.substr(0, cut), out);
    filter.Filter(text.substr(cut), out);
    // A C2 at the end of a UTF-8 piece, or half a UTF-16 unit, cannot be judged before the next
    // byte. Finish says that none will follow, and bytes such as the last C2 of "a\xC2 b\xAD\xC2"
    // must be in the output after it.
    filter.Finish(out);
    return out;
}

TEST(SoftHyphenFilters, TextLosesItsSoftHyphensInItsOwnEncodingCutAnywhere) {
    // The UTF-16 rows need whole units compared at even offsets: in little-endian AD 00 is U+00AD
    // and goes, while 00 AD is U+AD00 and stays. With an odd length, AD 00 AD loses its first unit
    // and keeps the last byte. In the single-byte rows 0xAD goes only where the encoding has a
    // soft hyphen there.
    const struct {
        const char* name;
        Encoding encoding;
        std::string in;
        std::string out;
    } rows[] = {
        {"UTF-8", Encoding::Utf8, "\xEF\xBB\xBFпро\u00ADграм\u00ADма\r\n",
         "\xEF\xBB\xBFпрограмма\r\n"},
        {"UTF-8, a lone C2 and a lone AD stay", Encoding::Utf8, "a\xC2 b\xAD\xC2",
         "a\xC2 b\xAD\xC2"},
        {"UTF-8, none", Encoding::Utf8, "слово\n", "слово\n"},
        {"UTF-16LE", Encoding::Utf16Le,
         "\xFF\xFE"
         "a\0\xAD\0b\0\0\xAD"s,
         "\xFF\xFE"
         "a\0b\0\0\xAD"s},
        {"UTF-16BE", Encoding::Utf16Be, "\xFE\xFF\0a\0\xAD\xAD\0\0b"s, "\xFE\xFF\0a\xAD\0\0b"s},
        {"UTF-16, an odd last byte stays", Encoding::Utf16Le, "\xAD\0\xAD"s, "\xAD"},
        {"Windows-1251", Encoding::Windows1251, "\xEF\xF0\xEE\xAD\xE3\xF0\n",
         "\xEF\xF0\xEE\xE3\xF0\n"},
        {"ISO-8859-5", Encoding::Iso8859_5, "\xDF\xAD\xE0", "\xDF\xE0"},
        {"KOI8-R has none", Encoding::Koi8R, "\xD0\xAD\xD2", "\xD0\xAD\xD2"},
        {"IBM866's 0xAD is a letter", Encoding::Ibm866, "\xAF\xE0\xAD", "\xAF\xE0\xAD"},
        {"MacCyrillic has none", Encoding::MacCyrillic, "\xAD", "\xAD"},
        {"empty", Encoding::Utf8, "", ""},
    };
    // The cut runs up to and including the size, so each row is tried at every byte boundary,
    // inside the byte order mark and inside each soft hyphen too. The empty row still runs once,
    // with both pieces empty.
    for (const auto& row : rows)
        for (std::size_t cut = 0; cut <= row.in.size(); ++cut)
            EXPECT_EQ(FilteredInPieces(row.encoding, row.in, cut), row.out)
                << row.name << ", cut at " << cut;
}

// Finds the soft hyphen's byte by decoding instead of listing it a second time, so the filter and
// the decoder cannot come to disagree about an encoding unnoticed.
TEST(SoftHyphenFilters, ASingleByteSoftHyphenIsTheOneTheDecoderReadsAsIt) {
    for (const Encoding encoding : {Encoding::Windows1251, Encoding::Koi8R, Encoding::Ibm866,
                                    Encoding::Iso8859_5, Encoding::MacCyrillic}) {
        // Stays -1 when no byte decodes to a soft hyphen, which is also what SoftHyphenByteOf has
        // to answer for such an encoding.
        int decodedAsSoftHyphen = -1;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            // A new decoder for each byte keeps anything left from the byte before out of the
            // result.
            TextDecoder decoder(encoding);
            Cp1251Text text;
            decoder.Decode(std::string(1, static_cast<char>(byte)), text);
            decoder.Finish(text);
            // Decoded text is held in Windows-1251, where 0xAD is the soft hyphen, whatever byte
            // stood for it in the source encoding.
            if (text.bytes == "\xAD")
                decodedAsSoftHyphen = byte;
        }
        EXPECT_EQ(SoftHyphenByteOf(encoding), decodedAsSoftHyphen) << NameOf(encoding);
    }
}

TEST(SoftHyphenFilters, AnHtmlPageLosesThemInItsTextAlone) {
    // A reference counts by its value, with any leading zeros and either case of x and of the hex
    // digits, but it needs its semicolon, and the name shy is lower case only. Script and style
    // content is kept up to a matching end tag: </script > closes in any case, </scriptx> does
    // not, and then the rest of the page stays. The page's encoding decides about raw bytes: 0xAD
    // goes under windows-1251 and stays under koi8-r, while in UTF-16 the ten bytes of &shy; go as
    // five units.
    const FilterCase rows[] = {
        {"each reference", "<p>а&shy;б&#173;в&#xAD;г&#xad;д&#XaD;е&#x00AD;ж&#0173;з</p>",
         "<p>абвгдежз</p>"},
        {"the character", "<p>про\u00ADграм\u00ADма</p>", "<p>программа</p>"},
        {"not other references", "<p>&shy &#174; &#xAE; &#xADD; &#; &amp;shy; &SHY;</p>",
         "<p>&shy &#174; &#xAE; &#xADD; &#; &amp;shy; &SHY;</p>"},
        {"not in tags", "<p title=\"a&shy;b\" data-x='>&shy;'>a&shy;b</p>",
         "<p title=\"a&shy;b\" data-x='>&shy;'>ab</p>"},
        {"not in comments, declarations, CDATA",
         "<!DOCTYPE html &shy;><!-- &shy; --><![CDATA[&shy;]]><?pi &shy;?>&shy;",
         "<!DOCTYPE html &shy;><!-- &shy; --><![CDATA[&shy;]]><?pi &shy;?>"},
        {"not in script and style",
         "<SCRIPT>a='</p>&shy;'</script >&shy;<style media=x>/*&shy;*/</STYLE>&shy;",
         "<SCRIPT>a='</p>&shy;'</script ><style media=x>/*&shy;*/</STYLE>"},
        {"a script that does not end keeps the rest", "<script>&shy;</scriptx>&shy;",
         "<script>&shy;</scriptx>&shy;"},
        {"a self-closed script holds nothing", "<script src=a />&shy;", "<script src=a />"},
        {"a lone <", "a < b&shy;c", "a < bc"},
        {"Windows-1251, its 0xAD",
         "<meta charset=\"windows-1251\"><p>\xEF\xF0\xEE\xAD\xE3\xF0&shy;</p>",
         "<meta charset=\"windows-1251\"><p>\xEF\xF0\xEE\xE3\xF0</p>"},
        {"UTF-16LE", "\xFF\xFE<\0p\0>\0a\0\xAD\0&\0s\0h\0y\0;\0b\0"s, "\xFF\xFE<\0p\0>\0a\0b\0"s},
        {"KOI8-R: the references alone", "<meta charset=koi8-r><p>\xD0\xAD&shy;</p>",
         "<meta charset=koi8-r><p>\xD0\xAD</p>"},
        {"none", "<p>программа</p>\n", "<p>программа</p>\n"},
        {"empty", "", ""},
    };
    for (const FilterCase& row : rows)
        EXPECT_EQ(RemoveSoftHyphensFromHtml(row.in), row.out) << row.name;
}

TEST(SoftHyphenFilters, AnHtmlPageHyphenatedInPlaceComesBackAsItWas) {
    // None of these pages may hold a soft hyphen of its own, since removal would take that as
    // well. The title attribute holds a word on purpose: a break written there would stay, because
    // the filter leaves tags alone, and the comparison would fail.
    const std::string pages[] = {
        "<!DOCTYPE html><html><head><title>Программа</title></head><body><p "
        "title=\"компьютер\">Компьютерная <b>про</b>грамма и абажур</p><script>x=1</script>"
        "</body></html>\r\n",
        "<meta charset=\"windows-1251\"><p>\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0</p>",
        "\xFF\xFE<\0p\0>\0\x3F\x04\x40\x04\x3E\x04\x33\x04\x40\x04\x30\x04\x3C\x04\x3C\x04\x30\x04"s,
    };
    for (const std::string& page : pages)
        for (const SoftHyphenForm form : {SoftHyphenForm::Entity, SoftHyphenForm::Character}) {
            const std::string hyphenated = HyphenateHtml(support::InPlaceWords(), page, form);
            // Without this, a page in which no word was hyphenated would pass the round trip with
            // nothing removed.
            EXPECT_NE(hyphenated, page);
            EXPECT_EQ(RemoveSoftHyphensFromHtml(hyphenated), page);
        }
}

TEST(SoftHyphenFilters, AnRtfDocumentLosesThemInItsText) {
    // Names code page 1251, in which \'ad is a soft hyphen. The rows about other code pages write
    // their own header.
    const std::string head = "{\\rtf1\\ansi\\ansicpg1251 ";
    const FilterCase rows[] = {
        {"the optional hyphen", head + "\\'ef\\'f0\\'ee\\-\\'e3}", head + "\\'ef\\'f0\\'ee\\'e3}"},
        {"\\u173 and its fallback", head + "a\\u173?b\\u173\\'adc\\u173 ?d}", head + "abcd}"},
        {"\\u173 under \\uc2 and \\uc0", head + "{\\uc2 a\\u173\\'ad\\'adb}{\\uc0 c\\u173 d}",
         head + "{\\uc2 ab}{\\uc0 cd}"},
        {"\\'ad in Windows-1251", head + "a\\'adb\\'ADc}", head + "abc}"},
        {"\\'ad in no given code page", "{\\rtf1\\ansi a\\'adb}", "{\\rtf1\\ansi ab}"},
        {"not \\'ad in a code page without it", "{\\rtf1\\ansi\\ansicpg932 a\\'adb}",
         "{\\rtf1\\ansi\\ansicpg932 a\\'adb}"},
        {"not another \\u's fallback", head + "\\u1085\\'ad\\u1730?}",
         head + "\\u1085\\'ad\\u1730?}"},
        {"not escaped", head + "\\\\-\\\\'ad}", head + "\\\\-\\\\'ad}"},
        {"not in tables, pictures and {\\*…}",
         head + "{\\fonttbl{\\f0 A\\'adB\\-;}}{\\*\\bkmkstart a\\-b}{\\pict\\-ad}x\\-y}",
         head + "{\\fonttbl{\\f0 A\\'adB\\-;}}{\\*\\bkmkstart a\\-b}{\\pict\\-ad}xy}"},
        {"not in \\bin data", head + "\\bin3 \\-}\\-}", head + "\\bin3 \\-}}"},
        {"a control word kept apart", head + "\\b\\-x\\i\\-\\-1\\ul\\-\\'e0}",
         head + "\\b x\\i 1\\ul\\'e0}"},
        {"none", head + "\\'ef\\'f0\\par }", head + "\\'ef\\'f0\\par }"},
        {"empty", "", ""},
    };
    for (const FilterCase& row : rows)
        EXPECT_EQ(RemoveSoftHyphensFromRtf(row.in), row.out) << row.name;
}

TEST(SoftHyphenFilters, AnOfficeTextPartLosesThemInItsCharacterData) {
    // Two w:t around a w:softHyphen become one only if their start tags match, and then the end
    // tag, the element and the second start tag all go. Otherwise just the element goes, and runs
    // are not merged. The element is known by its local name under any prefix, must be
    // self-closed, and means nothing in OpenDocument.
    const struct {
        const char* name;
        XmlDialect dialect;
        std::string in;
        std::string out;
    } rows[] = {
        {"pieces of w:t joined again", XmlDialect::Wordprocessing,
         "<w:r><w:t xml:space=\"preserve\">ком</w:t><w:softHyphen/><w:t "
         "xml:space=\"preserve\">пью</w:t><w:softHyphen/><w:t xml:space=\"preserve\">тер </w:t>"
         "</w:r>",
         "<w:r><w:t xml:space=\"preserve\">компьютер </w:t></w:r>"},
        {"at the end of w:t", XmlDialect::Wordprocessing,
         "<w:r><w:t>сло</w:t><w:softHyphen/></w:r><w:r><w:t>во</w:t></w:r>",
         "<w:r><w:t>сло</w:t></w:r><w:r><w:t>во</w:t></w:r>"},
        {"between different pieces, only the element", XmlDialect::Wordprocessing,
         "<w:t>a</w:t><w:softHyphen /><w:t xml:space=\"preserve\">b</w:t>",
         "<w:t>a</w:t><w:t xml:space=\"preserve\">b</w:t>"},
        {"another prefix", XmlDialect::Wordprocessing, "<x:t>a</x:t><x:softHyphen/><x:t>b</x:t>",
         "<x:t>ab</x:t>"},
        {"U+00AD and its references", XmlDialect::Wordprocessing,
         "<w:t>а\u00ADб&#173;в&#xAD;г&#x00ad;д</w:t>", "<w:t>абвгд</w:t>"},
        {"not in attributes, comments, CDATA", XmlDialect::Wordprocessing,
         "<w:t a=\"\u00AD&#173;\"><!--\u00AD--><![CDATA[\u00AD]]>x</w:t>",
         "<w:t a=\"\u00AD&#173;\"><!--\u00AD--><![CDATA[\u00AD]]>x</w:t>"},
        {"not other elements", XmlDialect::Wordprocessing,
         "<w:softHyphenX/><w:noBreakHyphen/><w:softHyphen>",
         "<w:softHyphenX/><w:noBreakHyphen/><w:softHyphen>"},
        {"OpenDocument", XmlDialect::OpenDocument,
         "<text:p>ком\u00ADпью&#173;тер<w:softHyphen/></text:p>",
         "<text:p>компьютер<w:softHyphen/></text:p>"},
        {"none", XmlDialect::OpenDocument, "<?xml version=\"1.0\"?><text:p>слово</text:p>",
         "<?xml version=\"1.0\"?><text:p>слово</text:p>"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RemoveSoftHyphensFromXmlPart(row.in, row.dialect), row.out) << row.name;
}

TEST(SoftHyphenFilters, AnOfficeTextPartHyphenatedInPlaceComesBackAsItWas) {
    // The round trip uses parts that declare their namespaces. The table above shows that removal
    // works without the declarations.
    const std::string w =
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const std::string text =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
    const struct {
        XmlDialect dialect;
        std::string part;
    } rows[] = {
        {XmlDialect::Wordprocessing,
         "<?xml version=\"1.0\"?>\r\n<w:document " + w +
             "><w:body><w:p><w:r><w:t xml:space=\"preserve\">Компьютерная программа </w:t>"
             "</w:r><w:r><w:rPr><w:b/></w:rPr><w:t>абажур</w:t></w:r></w:p></w:body>"
             "</w:document>"},
        {XmlDialect::OpenDocument,
         "<office:document-content " + text +
             "><office:body><office:text><text:p>компьютер <text:span>про</text:span>грамма"
             "</text:p></office:text></office:body></office:document-content>"},
    };
    for (const auto& row : rows) {
        const std::string hyphenated =
            HyphenateXmlPart(support::InPlaceWords(), row.part, row.dialect);
        EXPECT_NE(hyphenated, row.part);
        // Equal bytes here also require that hyphenation gave both pieces of a split w:t the same
        // start tag, since removal would leave differing pieces apart. The first run has xml:space
        // and the second has none, so both kinds are covered.
        EXPECT_EQ(RemoveSoftHyphensFromXmlPart(hyphenated, row.dialect), row.part);
    }
}

}  // namespace
}  // namespace softhyph
