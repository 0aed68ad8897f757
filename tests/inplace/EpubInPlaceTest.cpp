// EPUB books hyphenated in place, on small books written entry by entry: the pages get their soft
// hyphens as XHTML takes them, every other entry is copied as its compressed bytes, the language
// of the book and of each page decides, the soft hyphens come out again exactly, and a book that
// cannot be taken is refused without writing anything.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "inplace/EpubInPlace.h"
#include "tests/inplace/InPlaceFixtures.h"
#include "tests/inplace/ZipFixtures.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TempFolder.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;
using support::InPlaceWords;
using support::RawEntry;
using support::ReadRawEntries;
using support::ReadZipEntry;
using support::TempFolder;
using support::Without;
using support::WriteZip;
using support::ZipEntry;
using ::testing::HasSubstr;

const std::string kContainer =
    "<?xml version=\"1.0\"?><container version=\"1.0\" "
    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
    "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
    "</rootfiles></container>";

// A package document of the language `language` (none: no dc:language), listing nav.xhtml as
// the navigation document and `pages` (hrefs) as XHTML, beside a style sheet, a picture, a font
// and the NCX.
std::string Package(const std::string& language, const std::vector<std::string>& pages) {
    std::string opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package "
        "xmlns=\"http://www.idpf.org/2007/opf\" "
        "version=\"3.0\" unique-identifier=\"id\"><metadata "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"id\">x</dc:identifier>"
        "<dc:title>Книга</dc:title>";
    if (!language.empty())
        opf += "<dc:language>" + language + "</dc:language>";
    opf +=
        "</metadata><manifest>"
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
        "properties=\"nav\"/>"
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>"
        "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>"
        "<item id=\"img\" href=\"images/cover.png\" media-type=\"image/png\"/>"
        "<item id=\"font\" href=\"fonts/serif.otf\" media-type=\"font/otf\"/>";
    for (std::size_t i = 0; i < pages.size(); ++i)
        opf += "<item id=\"p" + std::to_string(i) + "\" href=\"" + pages[i] +
               "\" media-type=\"application/xhtml+xml\"/>";
    opf += "</manifest><spine toc=\"ncx\">";
    for (std::size_t i = 0; i < pages.size(); ++i)
        opf += "<itemref idref=\"p" + std::to_string(i) + "\"/>";
    return opf + "</spine></package>";
}

// An XHTML page: `html` the attributes of its html element, `body` its body.
std::string Page(const std::string& body, const std::string& html = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html "
           "xmlns=\"http://www.w3.org/1999/xhtml\"" +
           html + "><head><title>Программа</title></head><body>" + body + "</body></html>";
}

const std::string kNav = Page(
    "<nav xmlns:epub=\"http://www.idpf.org/2007/ops\" epub:type=\"toc\"><ol><li><a "
    "href=\"text/ch1.xhtml\">Компьютер</a></li></ol></nav>");

// A book: the mimetype first and stored, its container, package document, navigation document,
// NCX, style sheet, picture and font, and its pages under OEBPS/text/.
std::vector<ZipEntry> Book(const std::string& language,
                           const std::vector<std::pair<std::string, std::string>>& pages,
                           const std::string& nav = kNav) {
    std::vector<std::string> hrefs;
    for (const auto& page : pages)
        hrefs.push_back("text/" + page.first);
    std::vector<ZipEntry> entries = {
        {"mimetype", "application/epub+zip", true},
        {"META-INF/container.xml", kContainer},
        {"OEBPS/content.opf", Package(language, hrefs)},
        {"OEBPS/nav.xhtml", nav},
        {"OEBPS/toc.ncx",
         "<ncx><navMap><navPoint><navLabel><text>Компьютер</text></navLabel>"
         "</navPoint></navMap></ncx>"},
        {"OEBPS/style.css", "p::before { content: \"программа\"; }"},
        {"OEBPS/images/cover.png", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 12), true},
        {"OEBPS/fonts/serif.otf", std::string("OTTO\0\x01\x02программа", 24)},
    };
    for (const auto& [name, body] : pages)
        entries.push_back({"OEBPS/text/" + name, body});
    return entries;
}

std::vector<ZipEntry> RussianBook() {
    return Book("ru", {{"ch1.xhtml", Page("<h1>Программа</h1><p>Компьютер и <b>кни</b>гами; "
                                          "<code>программа</code></p>",
                                          " xml:lang=\"ru\" lang=\"ru\"")},
                       {"ch2.xhtml", Page("<p>Абажур</p>")}});
}

TEST(EpubInPlace, ABookChangesOnlyInTheWordsOfItsPages) {
    TempFolder folder;
    const fs::path input = folder.Path() / "book.epub";
    const fs::path output = folder.Path() / "book-hyphenated.epub";
    WriteZip(input, RussianBook());

    HyphenateEpub(InPlaceWords(), input, output);

    EXPECT_EQ(ReadZipEntry(output, "OEBPS/text/ch1.xhtml"),
              Page("<h1>Про&#173;грам&#173;ма</h1><p>Ком&#173;пью&#173;тер и "
                   "<b>кни&#173;</b>га&#173;ми; <code>программа</code></p>",
                   " xml:lang=\"ru\" lang=\"ru\""));
    EXPECT_EQ(ReadZipEntry(output, "OEBPS/text/ch2.xhtml"), Page("<p>Аба&#173;жур</p>"));
    EXPECT_THAT(ReadZipEntry(output, "OEBPS/nav.xhtml"), HasSubstr(">Ком&#173;пью&#173;тер</a>"));

    const std::vector<RawEntry> before = ReadRawEntries(input), after = ReadRawEntries(output);
    ASSERT_EQ(after.size(), before.size());
    // The mimetype stays first and stored, as the format requires.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[0].method, ZIP_CM_STORE);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].mtime, before[i].mtime) << before[i].name;
        const bool page = before[i].name.ends_with(".xhtml");
        if (!page)
            EXPECT_EQ(after[i], before[i]) << before[i].name << " was not copied as it was";
        else
            EXPECT_EQ(Without(ReadZipEntry(output, before[i].name), "&#173;"),
                      ReadZipEntry(input, before[i].name));
    }
}

TEST(EpubInPlace, TheCharacterFormPutsInTheCharacter) {
    TempFolder folder;
    WriteZip(folder.Path() / "in.epub", RussianBook());
    HyphenateEpub(InPlaceWords(), folder.Path() / "in.epub", folder.Path() / "out.epub",
                  SoftHyphenForm::Character);
    EXPECT_EQ(ReadZipEntry(folder.Path() / "out.epub", "OEBPS/text/ch2.xhtml"),
              Page("<p>Аба\u00ADжур</p>"));
}

// What an HTML parser reads otherwise than XML takes no text away and gets no soft hyphen: a
// CDATA section, and an element of raw text closed by "/>".
TEST(EpubInPlace, PagesAreReadAsXml) {
    const std::string page =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title/><script src=\"a.js\"/>"
        "</head><body><p>Слово<![CDATA[ a > слово ]]> и слово</p><textarea/><p>абажур</p>"
        "</body></html>";
    TempFolder folder;
    WriteZip(folder.Path() / "in.epub", Book("ru", {{"ch1.xhtml", page}}));
    HyphenateEpub(InPlaceWords(), folder.Path() / "in.epub", folder.Path() / "out.epub");
    EXPECT_EQ(ReadZipEntry(folder.Path() / "out.epub", "OEBPS/text/ch1.xhtml"),
              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title/><script src=\"a.js\"/>"
              "</head><body><p>Сло&#173;во<![CDATA[ a > слово ]]> и сло&#173;во</p><textarea/>"
              "<p>аба&#173;жур</p></body></html>");
}

struct LanguageCase {
    const char* name;
    const char* language;  // the book's dc:language; "": none
    const char* html;      // the page's html attributes
    const char* body;
    const char* expected;  // the body that comes out
    bool navigationHyphenated;
};

class BookLanguages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(BookLanguages, DecideWhatIsHyphenated) {
    const LanguageCase& row = GetParam();
    TempFolder folder;
    WriteZip(folder.Path() / "in.epub",
             Book(row.language, {{"ch1.xhtml", Page(row.body, row.html)}}));
    HyphenateEpub(InPlaceWords(), folder.Path() / "in.epub", folder.Path() / "out.epub");
    EXPECT_EQ(ReadZipEntry(folder.Path() / "out.epub", "OEBPS/text/ch1.xhtml"),
              Page(row.expected, row.html));
    EXPECT_EQ(ReadZipEntry(folder.Path() / "out.epub", "OEBPS/nav.xhtml") != kNav,
              row.navigationHyphenated);
}

INSTANTIATE_TEST_SUITE_P(
    EpubInPlace, BookLanguages,
    ::testing::Values(
        LanguageCase{"RussianBook", "ru", "", "<p>слово</p>", "<p>сло&#173;во</p>", true},
        LanguageCase{"RussianOfARegion", " ru-RU ", "", "<p>слово</p>", "<p>сло&#173;во</p>", true},
        LanguageCase{"NoLanguageGiven", "", "", "<p>слово</p>", "<p>сло&#173;во</p>", false},
        LanguageCase{"EnglishBook", "en", "", "<p>слово</p>", "<p>слово</p>", false},
        LanguageCase{"EnglishBookWithARussianQuotation", "en", "",
                     "<p>word <i lang=\"ru\">слово</i></p>",
                     "<p>word <i lang=\"ru\">сло&#173;во</i></p>", false},
        LanguageCase{"EnglishBookWithARussianPage", "en", " xml:lang=\"ru\"", "<p>слово</p>",
                     "<p>сло&#173;во</p>", false},
        LanguageCase{"RussianBookWithAnEnglishPage", "ru", " xml:lang=\"en\" lang=\"en\"",
                     "<p>слово</p>", "<p>слово</p>", true},
        LanguageCase{"RussianBookWithAnEnglishPassage", "ru", "",
                     "<p lang=\"en\">слово</p><p>слово</p>",
                     "<p lang=\"en\">слово</p><p>сло&#173;во</p>", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EpubInPlace, RemovalGivesTheBookBackAndHyphenatingTwiceChangesNothing) {
    TempFolder folder;
    const fs::path original = folder.Path() / "book.epub";
    const fs::path hyphenated = folder.Path() / "hyphenated.epub";
    WriteZip(original, RussianBook());
    for (const SoftHyphenForm form : {SoftHyphenForm::Entity, SoftHyphenForm::Character}) {
        SCOPED_TRACE(form == SoftHyphenForm::Entity ? "entity" : "character");
        HyphenateEpub(InPlaceWords(), original, hyphenated, form);
        ASSERT_NE(support::ReadFile(hyphenated), support::ReadFile(original));

        const fs::path again = folder.Path() / "again.epub";
        HyphenateEpub(InPlaceWords(), hyphenated, again, form);
        EXPECT_EQ(support::ReadFile(again), support::ReadFile(hyphenated));

        const fs::path back = folder.Path() / "back.epub";
        RemoveSoftHyphensFromEpub(hyphenated, back);
        EXPECT_EQ(support::ReadFile(back), support::ReadFile(original));
        RemoveSoftHyphensFromEpub(original, back);
        EXPECT_EQ(support::ReadFile(back), support::ReadFile(original));
    }
}

// What libzip writes its own way in the headers it copies is put back: a book whose writer marks
// every name as UTF-8 (as pandoc does) comes back from hyphenating and taking out as it was, byte
// for byte, and its entries keep the mark when hyphenated.
TEST(EpubInPlace, KeepsTheHeadersOfItsEntries) {
    TempFolder folder;
    const fs::path original = folder.Path() / "book.epub";
    WriteZip(original, RussianBook());
    std::string zip = support::ReadFile(original);
    std::size_t marked = 0;
    for (const auto& [signature, flagsAt] :
         {std::pair<std::string_view, std::size_t>{"PK\x03\x04", 6}, {"PK\x01\x02", 8}}) {
        for (std::size_t at = zip.find(signature); at != std::string::npos;
             at = zip.find(signature, at + 1), ++marked)
            zip[at + flagsAt + 1] = static_cast<char>(zip[at + flagsAt + 1] | 0x08);
    }
    ASSERT_EQ(marked, 2 * RussianBook().size());
    std::ofstream(original, std::ios::binary | std::ios::trunc) << zip;

    const fs::path hyphenated = folder.Path() / "hyphenated.epub";
    const fs::path back = folder.Path() / "back.epub";
    HyphenateEpub(InPlaceWords(), original, hyphenated);
    RemoveSoftHyphensFromEpub(hyphenated, back);
    EXPECT_EQ(support::ReadFile(back), zip);
    const std::string out = support::ReadFile(hyphenated);
    for (std::size_t at = out.find("PK\x03\x04"); at != std::string::npos;
         at = out.find("PK\x03\x04", at + 1))
        EXPECT_TRUE(out[at + 7] & 0x08) << "the local header at " << at;
}

// Many pages at once come out as one at a time.
TEST(EpubInPlace, IsTheSameAtEveryNumberOfJobs) {
    std::vector<std::pair<std::string, std::string>> pages;
    for (int i = 0; i < 40; ++i)
        pages.emplace_back("ch" + std::to_string(i) + ".xhtml",
                           Page(std::string(i * 50, ' ') + "<p>Компьютер и программа</p>"));
    TempFolder folder;
    WriteZip(folder.Path() / "in.epub", Book("ru", pages));
    HyphenateEpub(InPlaceWords(), folder.Path() / "in.epub", folder.Path() / "one.epub",
                  SoftHyphenForm::Entity, {}, 1);
    const std::string one = support::ReadFile(folder.Path() / "one.epub");
    for (const int jobs : {2, 8, 0}) {
        HyphenateEpub(InPlaceWords(), folder.Path() / "in.epub", folder.Path() / "many.epub",
                      SoftHyphenForm::Entity, {}, jobs);
        EXPECT_EQ(support::ReadFile(folder.Path() / "many.epub"), one) << jobs << " jobs";
    }
}

// A font obfuscated by the IDPF's rule (or Adobe's) is no content: the book is taken, the font
// copied as it is.
TEST(EpubInPlace, TakesABookWithObfuscatedFonts) {
    for (const char* method :
         {"http://www.idpf.org/2008/embedding", "http://ns.adobe.com/pdf/enc#RC"}) {
        std::vector<ZipEntry> entries = RussianBook();
        entries.insert(entries.begin() + 2,
                       {"META-INF/encryption.xml",
                        std::string("<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:"
                                    "container\" xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">"
                                    "<enc:EncryptedData><enc:EncryptionMethod Algorithm=\"") +
                            method +
                            "\"/><enc:CipherData><enc:CipherReference "
                            "URI=\"OEBPS/fonts/serif.otf\"/></enc:CipherData></enc:EncryptedData>"
                            "</encryption>"});
        TempFolder folder;
        WriteZip(folder.Path() / "in.epub", entries);
        HyphenateEpub(InPlaceWords(), folder.Path() / "in.epub", folder.Path() / "out.epub");
        EXPECT_EQ(ReadZipEntry(folder.Path() / "out.epub", "OEBPS/text/ch2.xhtml"),
                  Page("<p>Аба&#173;жур</p>"))
            << method;
    }
}

// ---- refusals -----------------------------------------------------------------------------

std::string Encryption(const std::string& method, const std::string& uri) {
    return "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
           "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
           "<enc:EncryptionMethod Algorithm=\"" +
           method + "\"/><enc:CipherData><enc:CipherReference URI=\"" + uri +
           "\"/></enc:CipherData></enc:EncryptedData></encryption>";
}

// The book with the entry `name` given `bytes` (added after the container when it is new), or
// taken out (`bytes` null).
std::vector<ZipEntry> Changed(std::vector<ZipEntry> entries, const std::string& name,
                              const char* bytes) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->name == name) {
            if (bytes == nullptr)
                entries.erase(it);
            else
                it->bytes = bytes;
            return entries;
        }
    }
    if (bytes != nullptr)
        entries.insert(entries.begin() + 2, {name, bytes});
    return entries;
}

std::function<void(const fs::path&)> Writes(std::vector<ZipEntry> entries) {
    return [entries](const fs::path& path) { WriteZip(path, entries); };
}

std::function<void(const fs::path&)> Bytes(std::string bytes) {
    return [bytes](const fs::path& path) { std::ofstream(path, std::ios::binary) << bytes; };
}

struct RefusalCase {
    const char* name;
    std::function<void(const fs::path&)> write;
    const char* message;  // after the book's name
    OfficeLimits limits = {};
};

class BookRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BookRefusals, SayWhyNameTheBookAndWriteNothing) {
    TempFolder folder;
    const fs::path input = folder.Path() / "in.epub";
    GetParam().write(input);
    const fs::path output = folder.Path() / "out.epub";
    for (const bool hyphenating : {true, false}) {
        SCOPED_TRACE(hyphenating ? "hyphenating" : "removing");
        try {
            if (hyphenating)
                HyphenateEpub(InPlaceWords(), input, output, SoftHyphenForm::Entity, {}, 0,
                              GetParam().limits, {"Книга.epub", "out.epub"});
            else
                RemoveSoftHyphensFromEpub(input, output, 0, GetParam().limits,
                                          {"Книга.epub", "out.epub"});
            FAIL() << "the book was taken";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(std::string("Книга.epub") + GetParam().message));
        }
        EXPECT_EQ(support::FolderEntries(folder.Path()), std::vector<std::string>{"in.epub"});
    }
}

const std::string kAes = "http://www.w3.org/2001/04/xmlenc#aes128-cbc";

INSTANTIATE_TEST_SUITE_P(
    EpubInPlace, BookRefusals,
    ::testing::Values(
        RefusalCase{"NotAZip", Bytes("Книга"),
                    " is not an EPUB book (not a valid ZIP archive)"},
        RefusalCase{"NoMimetype", Writes(Changed(RussianBook(), "mimetype", nullptr)),
                    " is not an EPUB book: its first entry is not the mimetype "
                    "application/epub+zip"},
        RefusalCase{"AnotherMimetype",
                    Writes(Changed(RussianBook(), "mimetype", "application/x-fictionbook")),
                    " is not an EPUB book: its first entry is not the mimetype"},
        RefusalCase{"NoContainer",
                    Writes(Changed(RussianBook(), "META-INF/container.xml", nullptr)),
                    " is not a valid EPUB book: it has no META-INF/container.xml"},
        RefusalCase{"AContainerThatNamesNoPackage",
                    Writes(Changed(RussianBook(), "META-INF/container.xml", "<container/>")),
                    " is not a valid EPUB book: its META-INF/container.xml names no package "
                    "document"},
        RefusalCase{"AMissingPackageDocument",
                    Writes(Changed(RussianBook(), "OEBPS/content.opf", nullptr)),
                    " is not a valid EPUB book: its package document OEBPS/content.opf is "
                    "missing"},
        RefusalCase{"ADamagedPackageDocument",
                    Writes(Changed(RussianBook(), "OEBPS/content.opf", "<package><manifest>")),
                    " is not a valid EPUB book: its package document OEBPS/content.opf is not "
                    "well-formed XML"},
        RefusalCase{"APageThatIsNotThere",
                    Writes(Changed(RussianBook(), "OEBPS/text/ch2.xhtml", nullptr)),
                    " is not a valid EPUB book: its package document names the page "
                    "OEBPS/text/ch2.xhtml, which the book does not hold"},
        RefusalCase{"APageOutsideTheBook",
                    Writes(Book("ru", {{"../../../ch1.xhtml", Page("")}})),
                    " is not a valid EPUB book: its package document names the page "
                    "text/../../../ch1.xhtml, which the book does not hold"},
        RefusalCase{"EncryptedPages",
                    Writes(Changed(RussianBook(), "META-INF/encryption.xml",
                                   Encryption(kAes, "OEBPS/text/ch1.xhtml").c_str())),
                    " is protected by DRM: META-INF/encryption.xml says that "
                    "OEBPS/text/ch1.xhtml is encrypted"},
        RefusalCase{"AnEncryptedPicture",
                    Writes(Changed(RussianBook(), "META-INF/encryption.xml",
                                   Encryption(kAes, "OEBPS/images/cover.png").c_str())),
                    " is protected by DRM: META-INF/encryption.xml says that "
                    "OEBPS/images/cover.png is encrypted"},
        RefusalCase{"APageObfuscatedAsAFont",
                    Writes(Changed(RussianBook(), "META-INF/encryption.xml",
                                   Encryption("http://www.idpf.org/2008/embedding",
                                              "OEBPS/text/ch2.xhtml")
                                       .c_str())),
                    " is protected by DRM: META-INF/encryption.xml says that "
                    "OEBPS/text/ch2.xhtml is encrypted"},
        RefusalCase{"ADamagedEncryptionList",
                    Writes(Changed(RussianBook(), "META-INF/encryption.xml", "<encryption>")),
                    " is protected by DRM: its META-INF/encryption.xml is damaged"},
        RefusalCase{"AnEntryUnderAPassword",
                    [](const fs::path& path) {
                        std::vector<ZipEntry> entries = RussianBook();
                        entries.back().encrypted = true;
                        WriteZip(path, entries);
                    },
                    " is encrypted (its entries are protected by a password)"},
        RefusalCase{"TooManyEntries", Writes(RussianBook()), " holds more than 5 entries",
                    OfficeLimits{std::uint64_t{1} << 30, 5}},
        RefusalCase{"ABomb",
                    Writes(Changed(RussianBook(), "OEBPS/images/zeros.bin",
                                   std::string(3 << 20, '0').c_str())),
                    " unpacks to more than 2 MB", OfficeLimits{2 << 20, 100000}},
        RefusalCase{"APageThatUnpacksToMoreThanItSays",
                    [](const fs::path& path) {
                        WriteZip(path, Book("ru", {{"ch1.xhtml", Page(std::string(1 << 20, ' '))}}));
                        const std::string zip = support::ClaimingUnpackedSize(
                            support::ReadFile(path), "OEBPS/text/ch1.xhtml", 16);
                        std::ofstream(path, std::ios::binary | std::ios::trunc) << zip;
                    },
                    " is damaged: OEBPS/text/ch1.xhtml unpacks to more than its archive says"},
        RefusalCase{"TwoEntriesOfOneName",
                    Bytes(support::ZipArchive({{"mimetype", "application/epub+zip"},
                                               {"META-INF/container.xml", kContainer},
                                               {"OEBPS/text/ch1.xhtml", Page("")},
                                               {"OEBPS/Text/CH1.xhtml", Page("")}})),
                    " is a damaged ZIP archive: the entries OEBPS/text/ch1.xhtml and "
                    "OEBPS/Text/CH1.xhtml name one part"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EpubInPlace, RefusesToWriteOverTheBook) {
    TempFolder folder;
    const fs::path input = folder.Path() / "in.epub";
    WriteZip(input, RussianBook());
    const std::string before = support::ReadFile(input);
    EXPECT_THROW(HyphenateEpub(InPlaceWords(), input, input), Error);
    EXPECT_THROW(RemoveSoftHyphensFromEpub(input, folder.Path() / "." / "in.epub"), Error);
    EXPECT_EQ(support::ReadFile(input), before);
}

}  // namespace
}  // namespace softhyph
