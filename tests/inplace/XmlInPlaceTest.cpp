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

const Dictionary& Words() {
    return support::InPlaceWords();
}

constexpr const char* kWordHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
constexpr const char* kWordTail = "</w:body></w:document>";

// `visible` with each · as the soft hyphen of the dialect: in WordprocessingML a w:softHyphen
// between two pieces of the text element, "|" standing for a close and reopen.
std::string Word(std::string_view body) {
    return kWordHead + support::Marked(body, "<w:softHyphen/>") + kWordTail;
}

struct PartCase {
    const char* name;
    const char* body;
    const char* expected;
};

class WordParts : public ::testing::TestWithParam<PartCase> {};

TEST_P(WordParts, GetSoftHyphenElementsInTheirWords) {
    const std::string input = Word(GetParam().body);
    EXPECT_EQ(HyphenateXmlPart(Words(), input, XmlDialect::Wordprocessing),
              Word(GetParam().expected));
}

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

constexpr const char* kOdfHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:body><office:text>";
constexpr const char* kOdfTail = "</office:text></office:body></office:document-content>";

std::string Odf(std::string_view body) {
    return kOdfHead + support::Marked(body, "\u00AD") + kOdfTail;
}

class OdfParts : public ::testing::TestWithParam<PartCase> {};

TEST_P(OdfParts, GetSoftHyphenCharactersInTheirWords) {
    EXPECT_EQ(HyphenateXmlPart(Words(), Odf(GetParam().body), XmlDialect::OpenDocument),
              Odf(GetParam().expected));
}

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
    EXPECT_EQ(stream.SoftHyphens(), 3u);
    EXPECT_EQ(out, Odf("<text:p>сло·во ком·пью·тер</text:p>"));
}

TEST(XmlInPlace, SaysThatAUtf16PartIsNotSupported) {
    using namespace std::string_literals;
    for (const std::string& part :
         {"\xFF\xFE<\0a\0/\0>\0"s, "\xFE\xFF\0<\0a\0/\0>"s, "<\0a\0/\0>\0"s, "\0<\0a\0/\0>"s}) {
        try {
            HyphenateXmlPart(Words(), part, XmlDialect::Wordprocessing);
            ADD_FAILURE() << "no Error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "it is UTF-16 XML, which is not supported");
        }
    }
}

TEST(XmlInPlace, RefusesAPartThatIsNotXml) {
    EXPECT_THROW(HyphenateXmlPart(Words(), "<w:document><w:p>", XmlDialect::Wordprocessing), Error);
    EXPECT_THROW(HyphenateXmlPart(Words(), "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
                                  XmlDialect::OpenDocument),
                 Error);
}

// Cut anywhere, a stream refuses what the whole part is refused for, with the same words.
TEST(XmlInPlace, AStreamRefusesWhatThePartIsRefusedFor) {
    using namespace std::string_literals;
    const std::string refused[] = {
        "<w:document><w:p>",
        "",
        "<",
        "\xFF\xFE<\0a\0/\0>\0"s,
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a><b></a>",
        Word("<w:p><w:r><w:t>слово</w:r></w:p>"),
    };
    for (const std::string& part : refused) {
        std::string whole;
        try {
            HyphenateXmlPart(Words(), part, XmlDialect::Wordprocessing);
            ADD_FAILURE() << "no Error for " << part;
        } catch (const Error& e) {
            whole = e.what();
        }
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
