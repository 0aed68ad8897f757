// The text parts of .docx and .odt documents: soft hyphens go into the words of paragraphs, and
// the rest of each part stays byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "dictionary/Dictionary.h"
#include "inplace/XmlInPlace.h"
#include "tests/inplace/InPlaceFixtures.h"

namespace softhyph {
namespace {

using support::Utf16;

// All the tests here look words up in this one dictionary, so the breaks written in the tables
// hold for its word list alone.
const Dictionary& Words() {
    return support::InPlaceWords();
}

// Binds the prefix `w`, by whose namespace the text elements are known. The encoding has to stay
// spelled exactly `encoding="UTF-8"`, because the UTF-16 test finds those 16 characters and
// replaces them; spelled otherwise, the UTF-16 input would still declare UTF-8 and be refused.
constexpr const char* kWordHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
constexpr const char* kWordTail = "</w:body></w:document>";

// `visible` with each · as the soft hyphen of the dialect: in WordprocessingML a w:softHyphen
// between two pieces of the text element, "|" standing for a close and reopen.
std::string Word(std::string_view body) {
    return kWordHead + support::Marked(body, "<w:softHyphen/>") + kWordTail;
}

// One row for either dialect. `body` and `expected` are the markup between head and tail, with ·
// at each soft hyphen. `name` becomes the name of a gtest case, so it must be unique in its table
// and made of letters and digits.
struct PartCase {
    const char* name;
    const char* body;
    const char* expected;
};

class WordParts : public ::testing::TestWithParam<PartCase> {};

TEST_P(WordParts, GetSoftHyphenElementsInTheirWords) {
    // Both sides get the same head and tail, so a changed byte outside the body fails too. A row
    // whose `expected` repeats its `body` checks that nothing is inserted.
    const std::string input = Word(GetParam().body);
    EXPECT_EQ(HyphenateXmlPart(Words(), input, XmlDialect::Wordprocessing),
              Word(GetParam().expected));
}

// A break inside a text element closes it, puts the soft hyphen element in and reopens it with the
// same attributes. At the end of an element no split is needed: in WordAcrossRuns the word is
// gathered from "ком" and "пьютер", its first break falls after the third letter, and the element
// goes behind the closing tag in the first run. Comments do not end a word, while CDATA, tabs,
// breaks, a nested paragraph and the paragraph's end do. Character references count as their
// letters (&#1089; is "с") but stay as written. The stream and UTF-16 tests run over these rows
// too.
const PartCase kWordCases[] = {
    PartCase{"OneRun", "<w:p><w:r><w:t>Абажур и книгами.</w:t></w:r></w:p>",
             "<w:p><w:r><w:t>Аба</w:t>·<w:t>жур и кни</w:t>·<w:t>га</w:t>·<w:t>ми.</w:t>"
             "</w:r></w:p>"},
    PartCase{"KeepsTheAttributesOfTheText",
             "<w:p><w:r><w:t xml:space=\"preserve\"> слово </w:t></w:r></w:p>",
             "<w:p><w:r><w:t xml:space=\"preserve\"> сло</w:t>·<w:t xml:space=\"preserve\">во "
             "</w:t></w:r></w:p>"},
    PartCase{
        "WordAcrossRuns",
        "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>ком</w:t></w:r><w:r><w:t>пьютер</w:t></w:r></w:p>",
        "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>ком</w:t>·</w:r><w:r><w:t>пью</w:t>·<w:t>тер</w:t>"
        "</w:r></w:p>"},
    PartCase{"ParagraphsEndWords",
             "<w:p><w:r><w:t>ком</w:t></w:r></w:p><w:p><w:r><w:t>пьютер</w:t></w:r></w:p>",
             "<w:p><w:r><w:t>ком</w:t></w:r></w:p><w:p><w:r><w:t>пьютер</w:t></w:r></w:p>"},
    PartCase{"TabsAndBreaksSeparate",
             "<w:p><w:r><w:t>слово</w:t><w:tab/><w:t>слово</w:t><w:br/><w:t>ком</w:t></w:r>"
             "<w:r><w:t>пьютер</w:t></w:r></w:p>",
             "<w:p><w:r><w:t>сло</w:t>·<w:t>во</w:t><w:tab/><w:t>сло</w:t>·<w:t>во</w:t><w:br/>"
             "<w:t>ком</w:t>·</w:r><w:r><w:t>пью</w:t>·<w:t>тер</w:t></w:r></w:p>"},
    PartCase{"LeftOut",
             "<w:p><w:pPr><w:rPr><w:t>слово</w:t></w:rPr></w:pPr><w:del><w:r><w:delText>слово"
             "</w:delText></w:r></w:del><w:r><w:instrText> слово </w:instrText></w:r></w:p>",
             "<w:p><w:pPr><w:rPr><w:t>слово</w:t></w:rPr></w:pPr><w:del><w:r><w:delText>слово"
             "</w:delText></w:r></w:del><w:r><w:instrText> слово </w:instrText></w:r></w:p>"},
    PartCase{"InsertionsAndHyperlinks",
             "<w:p><w:ins><w:r><w:t>слово </w:t></w:r></w:ins><w:hyperlink><w:r><w:t>слово"
             "</w:t></w:r></w:hyperlink></w:p>",
             "<w:p><w:ins><w:r><w:t>сло</w:t>·<w:t>во </w:t></w:r></w:ins><w:hyperlink><w:r>"
             "<w:t>сло</w:t>·<w:t>во</w:t></w:r></w:hyperlink></w:p>"},
    PartCase{"EntitiesAndLineEnds",
             "<w:p><w:r><w:t>&#1089;лово &amp; ко&#x43C;пьютер\r\nслово</w:t></w:r></w:p>",
             "<w:p><w:r><w:t>&#1089;ло</w:t>·<w:t>во &amp; "
             "ко&#x43C;</w:t>·<w:t>пью</w:t>·<w:t>тер\r\n"
             "сло</w:t>·<w:t>во</w:t></w:r></w:p>"},
    PartCase{"ExistingSoftHyphen",
             "<w:p><w:r><w:t>ком</w:t><w:softHyphen/><w:t>пьютер</w:t></w:r></w:p>",
             "<w:p><w:r><w:t>ком</w:t><w:softHyphen/><w:t>пьютер</w:t></w:r></w:p>"},
    PartCase{
        "TextBoxInsideAParagraph",
        "<w:p><w:r><w:t>ком</w:t></w:r><w:r><w:drawing><w:txbxContent><w:p><w:r><w:t>слово"
        "</w:t></w:r></w:p></w:txbxContent></w:drawing></w:r><w:r><w:t>пьютер</w:t></w:r></"
        "w:p>",
        "<w:p><w:r><w:t>ком</w:t></w:r><w:r><w:drawing><w:txbxContent><w:p><w:r><w:t>сло</w:t>·"
        "<w:t>во</w:t></w:r></w:p></w:txbxContent></w:drawing></w:r><w:r><w:t>пьютер</w:t>"
        "</w:r></w:p>"},
    PartCase{"CommentInsideText", "<w:p><w:r><w:t>ком<!-- x -->пьютер</w:t></w:r></w:p>",
             "<w:p><w:r><w:t>ком</w:t>·<w:t><!-- x -->пью</w:t>·<w:t>тер</w:t></w:r></w:p>"},
    PartCase{"CdataEndsTheWords", "<w:p><w:r><w:t>ком<![CDATA[ ]]>пьютер слово</w:t></w:r></w:p>",
             "<w:p><w:r><w:t>ком<![CDATA[ ]]>пьютер сло</w:t>·<w:t>во</w:t></w:r></w:p>"},
    PartCase{"EndTagWithSpaces", "<w:p><w:r><w:t>сло</w:t ><w:t>во</w:t  ></w:r></w:p>",
             "<w:p><w:r><w:t>сло</w:t >·<w:t>во</w:t  ></w:r></w:p>"},
};

INSTANTIATE_TEST_SUITE_P(XmlInPlace, WordParts, ::testing::ValuesIn(kWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The usual prefix is bound to a foreign namespace here, and `x` to the WordprocessingML one. Only
// the `x` paragraph may change, and the inserted element must carry `x` as well, or it would
// belong to the foreign namespace.
TEST(XmlInPlace, ReadsThePrefixFromTheNamespace) {
    const std::string part =
        "<x:document xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:w=\"other\"><x:body><x:p><x:r><x:t>слово</x:t></x:r></x:p><w:p><w:r><w:t>слово"
        "</w:t></w:r></w:p></x:body></x:document>";
    EXPECT_EQ(
        HyphenateXmlPart(Words(), part, XmlDialect::Wordprocessing),
        "<x:document xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:w=\"other\"><x:body><x:p><x:r><x:t>сло</x:t><x:softHyphen/><x:t>во</x:t></x:r>"
        "</x:p><w:p><w:r><w:t>слово</w:t></w:r></w:p></x:body></x:document>");
}

// Declares each prefix the rows use, `dc` being there for the annotation's creator. As in the Word
// head, the UTF-16 test relies on the exact spelling of the encoding.
constexpr const char* kOdfHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:body><office:text>";
constexpr const char* kOdfTail = "</office:text></office:body></office:document-content>";

// Here · stands for the character U+00AD itself, which goes into the text without splitting an
// element.
std::string Odf(std::string_view body) {
    return kOdfHead + support::Marked(body, "\u00AD") + kOdfTail;
}

class OdfParts : public ::testing::TestWithParam<PartCase> {};

TEST_P(OdfParts, GetSoftHyphenCharactersInTheirWords) {
    EXPECT_EQ(HyphenateXmlPart(Words(), Odf(GetParam().body), XmlDialect::OpenDocument),
              Odf(GetParam().expected));
}

// A soft hyphen follows the letter before the break directly, on that letter's side of any tag.
// With "ком", "пью" and "тер" parted by a span's tags, the breaks after letters 3 and 6 land
// before the start tag and before the end tag. Paragraphs inside a note or an annotation are
// hyphenated on their own, but the creator's name is not, although an outer paragraph encloses it.
// Text outside paragraphs and headings stays as it is.
const PartCase kOdfCases[] = {
    PartCase{"Paragraph", "<text:p text:style-name=\"P1\">Абажур и книгами.</text:p>",
             "<text:p text:style-name=\"P1\">Аба·жур и кни·га·ми.</text:p>"},
    PartCase{"HeadingAndSpans",
             "<text:h>ком<text:span text:style-name=\"T1\">пью</text:span>тер</text:h>",
             "<text:h>ком·<text:span text:style-name=\"T1\">пью·</text:span>тер</text:h>"},
    PartCase{"Separators",
             "<text:p>слово<text:s/>слово<text:tab/>слово<text:line-break/>слово</text:p>",
             "<text:p>сло·во<text:s/>сло·во<text:tab/>сло·во<text:line-break/>сло·во</text:p>"},
    PartCase{"NotesAndAnnotations",
             "<text:p>слово<text:note><text:note-citation>1</text:note-citation><text:note-body>"
             "<text:p>слово</text:p></text:note-body></text:note> <office:annotation><dc:creator>"
             "Слово</dc:creator><text:p>слово</text:p></office:annotation></text:p>",
             "<text:p>сло·во<text:note><text:note-citation>1</text:note-citation><text:note-body>"
             "<text:p>сло·во</text:p></text:note-body></text:note> <office:annotation><dc:creator>"
             "Слово</dc:creator><text:p>сло·во</text:p></office:annotation></text:p>"},
    PartCase{"TextOutsideParagraphs",
             "<text:sequence-decls>слово</text:sequence-decls><text:p>слово</text:p>",
             "<text:sequence-decls>слово</text:sequence-decls><text:p>сло·во</text:p>"},
};

INSTANTIATE_TEST_SUITE_P(XmlInPlace, OdfParts, ::testing::ValuesIn(kOdfCases),
                         [](const auto& info) { return std::string(info.param.name); });

// `part` fed to a stream `piece` bytes at a time.
std::string Streamed(std::string_view part, XmlDialect dialect, std::size_t piece) {
    // The order is every Feed, then one Finish, each appending to the same `out`. `piece` must not
    // be 0, or the loop would never advance. The last piece may be shorter, since substr stops at
    // the end. An empty part is never fed, so Finish alone has to judge it.
    XmlPartStream stream(Words(), dialect);
    std::string out;
    for (std::size_t at = 0; at < part.size(); at += piece)
        stream.Feed(part.substr(at, piece), out);
    stream.Finish(out);
    return out;
}

TEST(XmlInPlace, AStreamGivesThePartsOutputHoweverThePartIsCut) {
    std::vector<std::pair<std::string, XmlDialect>> parts;
    for (const PartCase& c : kWordCases)
        parts.emplace_back(Word(c.body), XmlDialect::Wordprocessing);
    for (const PartCase& c : kOdfCases)
        parts.emplace_back(Odf(c.body), XmlDialect::OpenDocument);
    for (const auto& [part, dialect] : parts) {
        // The whole part's output is the reference, and the table tests compare that output with
        // the expected text. Pieces of one byte cut inside tags, references and the two-byte
        // Cyrillic letters, so the stream has to carry unfinished input over from one Feed to the
        // next.
        const std::string whole = HyphenateXmlPart(Words(), part, dialect);
        for (const std::size_t piece : {1, 2, 3, 5, 8, 13, 64})
            EXPECT_EQ(Streamed(part, dialect, piece), whole) << piece << "-byte pieces of " << part;
    }
}

TEST(XmlInPlace, AStreamCountsItsSoftHyphens) {
    std::string out;
    XmlPartStream stream(Words(), XmlDialect::OpenDocument);
    stream.Feed(Odf("<text:p>слово компьютер</text:p>"), out);
    stream.Finish(out);
    // One in "сло·во" and two in "ком·пью·тер" make 3.
    EXPECT_EQ(stream.SoftHyphens(), 3u);
    EXPECT_EQ(out, Odf("<text:p>сло·во ком·пью·тер</text:p>"));
}

// Every part of the tables above, in UTF-16 of either order, with its mark or without, comes
// out as its UTF-8 output does, in the same UTF-16: every byte kept but for the soft hyphens,
// however the part is cut.
TEST(XmlInPlace, ReadsAUtf16PartAndWritesItBackInItsOwnByteOrder) {
    std::vector<std::pair<std::string, XmlDialect>> parts;
    for (const PartCase& c : kWordCases)
        parts.emplace_back(Word(c.body), XmlDialect::Wordprocessing);
    for (const PartCase& c : kOdfCases)
        parts.emplace_back(Odf(c.body), XmlDialect::OpenDocument);
    // U+1F600 lies outside the 16-bit range: in UTF-16 it is the surrogate pair D83D DE00, four
    // bytes that the small pieces cut apart. The breaks after it must still land on the right
    // bytes, and its character reference must stay a reference.
    parts.emplace_back(Odf("<text:p>\U0001F600компьютер&#x1F600;</text:p>"),
                       XmlDialect::OpenDocument);
    const auto declaringUtf16 = [](std::string xml) {
        // A UTF-16 part that declares UTF-8 is refused, so the declaration has to change along
        // with the bytes. XML without that text passes through as it is.
        if (const std::size_t at = xml.find("encoding=\"UTF-8\""); at != std::string::npos)
            xml.replace(at, 16, "encoding=\"UTF-16\"");
        return xml;
    };
    for (const auto& [part, dialect] : parts) {
        // Made from the UTF-8 part, then converted exactly as the input is, so the two encodings
        // are held to the same breaks.
        const std::string output = HyphenateXmlPart(Words(), part, dialect);
        for (const bool bigEndian : {false, true}) {
            for (const bool mark : {true, false}) {
                const std::string input = Utf16(declaringUtf16(part), bigEndian, mark);
                const std::string expected = Utf16(declaringUtf16(output), bigEndian, mark);
                EXPECT_EQ(HyphenateXmlPart(Words(), input, dialect), expected) << part;
                for (const std::size_t piece : {1, 2, 3, 5, 13})
                    EXPECT_EQ(Streamed(input, dialect, piece), expected)
                        << piece << "-byte pieces of " << part;
            }
        }
    }
}

// What is no UTF-16, and UTF-16 that is no well-formed XML, is refused with the place in the
// part's own bytes (for a mismatched tag, expat's place is the end tag's name: the "b" of
// "</b>", after the mark, "<a>" and "к").
TEST(XmlInPlace, RefusesAUtf16PartThatIsNotWellFormed) {
    using namespace std::string_literals;
    // Places count bytes from the start of the part, mark included. In the first row the mark
    // takes 2 bytes and "<a>" 6, so the surrogate is at 8. In the row with a fault of the XML, the
    // second "<" of "<<" is the fifth character, at 2 + 4 * 2 = 10, ahead of the surrogate at 18,
    // and so it is the one reported. The tails are converted without a mark, since one belongs
    // only at the very start.
    const struct {
        const char* name;
        // A std::string, since UTF-16 text holds zero bytes, where a C string would end. The `s`
        // suffix keeps them in the literals for the same reason.
        std::string part;
        const char* message;
    } rows[] = {
        {"an unpaired high surrogate",
         Utf16("<a>", false) + "\x00\xD8"s + Utf16("</a>", false, false),
         "it is not well-formed UTF-16 (an unpaired surrogate at byte 8)"},
        {"an unpaired low surrogate", Utf16("<a>", true) + "\xDC\x00"s + Utf16("</a>", true, false),
         "it is not well-formed UTF-16 (an unpaired surrogate at byte 8)"},
        {"a high surrogate at the end", Utf16("<a/>", false) + "\x00\xD8"s,
         "it is not well-formed UTF-16 (an unpaired surrogate at byte 10)"},
        // Told as the part's first fault, however the part is cut.
        {"a fault of the XML before a broken character",
         Utf16("<a><<b/>", false) + "\x00\xD8"s + Utf16("</a>", false, false),
         "it is not well-formed XML (not well-formed (invalid token) at byte 10)"},
        {"an odd number of bytes", Utf16("<a/>", true) + "x",
         "it is not well-formed UTF-16 (an odd number of bytes)"},
        {"a mismatched tag", Utf16("<a>к</b>", false),
         "it is not well-formed XML (mismatched tag at byte 14)"},
        {"a mismatched tag without a mark", Utf16("<a>к</b>", true, false),
         "it is not well-formed XML (mismatched tag at byte 12)"},
        {"a declaration of UTF-8", Utf16("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", true),
         "its XML is in the encoding UTF-8, not UTF-16"},
    };
    for (const auto& row : rows) {
        // One byte and three bytes cut inside the two-byte units, and the part's own size feeds it
        // in one piece. The message and its place must be the same each time.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, row.part.size()}) {
            try {
                Streamed(row.part, XmlDialect::Wordprocessing, piece);
                ADD_FAILURE() << row.name << ": no Error";
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), row.message) << row.name << ", in pieces of " << piece;
            }
        }
    }
}

TEST(XmlInPlace, RefusesAPartThatIsNotXml) {
    EXPECT_THROW(HyphenateXmlPart(Words(), "<w:document><w:p>", XmlDialect::Wordprocessing), Error);
    // The second part is single-byte text whose declaration claims UTF-16, so the bytes and the
    // declaration disagree.
    EXPECT_THROW(HyphenateXmlPart(Words(), "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
                                  XmlDialect::OpenDocument),
                 Error);
}

// Cut anywhere, a stream refuses what the whole part is refused for, with the same words.
TEST(XmlInPlace, AStreamRefusesWhatThePartIsRefusedFor) {
    using namespace std::string_literals;
    // Faults of different kinds: parts that end too early (one of them empty), UTF-16 with an
    // element left open or an unpaired surrogate at the end, declarations that do not fit the
    // bytes or name another encoding, text after the root, and mismatched tags. No message is
    // written out here; the rows only require both ways of reading to agree.
    const std::string refused[] = {
        "<w:document><w:p>",
        "",
        "<",
        "\xFF\xFE<\0a\0>\0"s,
        "\xFE\xFF\0<\0a\0/\0>\xD8\x00"s,
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a><b></a>",
        // Text after the root element, and past it an invalid or a cut character: expat tells
        // one or the other by where its pieces end; the junk is told first either way.
        "<a>слово</a>\n\nслово\xD0",
        "<p><p>а</p>б</p>в<\x7F>г",
        Word("<w:p><w:r><w:t>слово</w:r></w:p>"),
    };
    for (const std::string& part : refused) {
        // Copied out of the handler, because the exception and the text it points to are gone once
        // the handler ends.
        std::string whole;
        try {
            HyphenateXmlPart(Words(), part, XmlDialect::Wordprocessing);
            ADD_FAILURE() << "no Error for " << part;
        } catch (const Error& e) {
            whole = e.what();
        }
        // The error may come from a Feed or only from Finish, so the whole run of the stream is
        // inside the try.
        for (const std::size_t piece : {1, 2, 7}) {
            try {
                Streamed(part, XmlDialect::Wordprocessing, piece);
                ADD_FAILURE() << "no Error for " << part;
            } catch (const Error& e) {
                EXPECT_EQ(e.what(), whole) << piece << "-byte pieces of " << part;
            }
        }
    }
}

}  // namespace
}  // namespace softhyph
