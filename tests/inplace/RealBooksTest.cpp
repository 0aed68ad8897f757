// EPUB books made by pandoc from Debian's Russian documentation (an EPUB 3, and an EPUB 2 with
// its NCX), hyphenated in place with the built-in word list: only the pages change, and only by
// soft hyphens; their words get the breaks the pass gives them; the soft hyphens come out again
// exactly; and epubcheck finds no error in the result that it did not find in the book.
//
// The books are made at test time; where pandoc, the documentation or epubcheck is missing, the
// tests that need it skip (./dev test installs them).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "base/TextCodec.h"
#include "base/Windows1251.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "inplace/EpubInPlace.h"
#include "intake/office/Process.h"
#include "pass/HyphenationPass.h"
#include "tests/inplace/InPlaceFixtures.h"
#include "tests/inplace/ZipFixtures.h"
#include "tests/support/TempFolder.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;
using support::RawEntry;
using support::ReadRawEntries;
using support::ReadZipEntry;
using support::TempFolder;
using support::Without;

const Dictionary& BuiltIn() {
    static const Dictionary dictionary{std::string(BuiltInWordList())};
    return dictionary;
}

constexpr const char* kPandoc = "/usr/bin/pandoc";
constexpr const char* kEpubcheck = "/usr/share/java/epubcheck.jar";
constexpr const char* kJava = "/usr/bin/java";

struct BookCase {
    const char* name;
    const char* page;    // the documentation's page the book is made of
    const char* format;  // pandoc's writer: epub3 or epub2
};

// The book pandoc makes of the case's page, in Russian, in `folder`; skips where it cannot.
fs::path MakeBook(const BookCase& book, const fs::path& folder) {
    const fs::path made = folder / (std::string(book.name) + ".epub");
    const ProcessResult result =
        RunProcess(kPandoc,
                   {"-f", "html", "-t", book.format, "--metadata", "title=Документация",
                    "--metadata", "lang=ru", "-o", made.string(), book.page},
                   std::chrono::seconds(120));
    if (result.exitStatus != 0 || !fs::exists(made))
        throw std::runtime_error("pandoc made no book: " + result.output);
    return made;
}

bool IsPage(const std::string& name) {
    return name.ends_with(".xhtml");
}

std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + 1))
        ++n;
    return n;
}

// The text of each element of a page that holds a run of words and nothing else: a paragraph, a
// heading, a cell, a link, with no element inside but the inline ones, and not in code; one a
// line, its soft hyphens U+00AD.
std::string LinesOf(const std::string& xhtml) {
    pugi::xml_document page;
    EXPECT_TRUE(
        page.load_buffer(xhtml.data(), xhtml.size(), pugi::parse_default | pugi::parse_ws_pcdata));
    const pugi::xpath_query text("string(.)");
    std::string lines;
    for (const pugi::xpath_node& found : page.select_nodes(
             "//*[local-name()='body']//*[local-name()='p' or local-name()='h1' or "
             "local-name()='h2' or local-name()='h3' or local-name()='td' or local-name()='dt' or "
             "local-name()='a'][not(.//*[not(local-name()='b' or local-name()='i' or "
             "local-name()='em' or local-name()='strong' or local-name()='span' or "
             "local-name()='a')])][not(ancestor-or-self::*[local-name()='pre' or "
             "local-name()='code'])]")) {
        std::string line = text.evaluate_string(found);
        std::replace_if(
            line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; },
            ' ');
        lines.append(line).push_back('\n');
    }
    return lines;
}

// The words of `text`, in small letters, as the pass keeps a word's case of the list's form.
std::vector<std::string> Words(const std::string& text) {
    Cp1251Text bytes = EncodeCp1251(text);
    for (char& c : bytes.bytes)
        c = static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(c)));
    std::vector<std::string> words;
    std::istringstream in(DecodeCp1251(bytes.bytes, bytes.foreign));
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

class PandocBooks : public ::testing::TestWithParam<BookCase> {
  protected:
    void SetUp() override {
        if (!fs::exists(kPandoc))
            GTEST_SKIP() << "pandoc is not installed";
        if (!fs::exists(GetParam().page))
            GTEST_SKIP() << GetParam().page << " is not installed";
    }
};

TEST_P(PandocBooks, ChangeOnlyInTheWordsOfTheirPages) {
    TempFolder folder;
    const fs::path book = MakeBook(GetParam(), folder.Path());
    const fs::path hyphenated = folder.Path() / "hyphenated.epub";
    HyphenateEpub(BuiltIn(), book, hyphenated);

    const std::vector<RawEntry> before = ReadRawEntries(book), after = ReadRawEntries(hyphenated);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], before[0]) << "the mimetype, first and stored";
    std::size_t added = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].mtime, before[i].mtime) << before[i].name;
        if (!IsPage(before[i].name)) {
            EXPECT_EQ(after[i], before[i]) << before[i].name << " was not copied as it was";
            continue;
        }
        const std::string page = ReadZipEntry(hyphenated, before[i].name);
        EXPECT_EQ(Without(page, "&#173;"), ReadZipEntry(book, before[i].name)) << before[i].name;
        EXPECT_EQ(page.find("&shy;"), std::string::npos);
        added += Count(page, "&#173;");
    }
    EXPECT_GT(added, 1000u);

    // Once hyphenated, a book takes no more.
    const fs::path again = folder.Path() / "again.epub";
    HyphenateEpub(BuiltIn(), hyphenated, again);
    EXPECT_EQ(support::ReadFile(again), support::ReadFile(hyphenated));

    // The soft hyphens come out again: the book as it was, byte for byte (its pages compressed
    // anew as pandoc compressed them, at zlib's default level).
    const fs::path back = folder.Path() / "back.epub";
    RemoveSoftHyphensFromEpub(hyphenated, back);
    EXPECT_EQ(ReadRawEntries(back), before);
    EXPECT_TRUE(support::ReadFile(back) == support::ReadFile(book));
}

// Each run of words of the pages, hyphenated in place and by the pass over the same words as
// lines of text, gives the same words with the same breaks.
TEST_P(PandocBooks, PagesGetThePassesBreaks) {
    TempFolder folder;
    const fs::path book = MakeBook(GetParam(), folder.Path());
    const fs::path hyphenated = folder.Path() / "hyphenated.epub";
    HyphenateEpub(BuiltIn(), book, hyphenated, SoftHyphenForm::Character);
    std::string inPlace;
    for (const RawEntry& entry : ReadRawEntries(hyphenated)) {
        if (IsPage(entry.name))
            inPlace += LinesOf(ReadZipEntry(hyphenated, entry.name));
    }
    const std::string lines = Without(inPlace, "\u00AD");

    StyledDocument document = ReadDocument(lines);
    MemoryPlainSource R2(document);
    MemoryFormattedSource R1(std::move(document));
    MemoryOutputEditor Rx2;
    Button5Click(BuiltIn(), R1, R2, Rx2);
    const std::string byPass = WriteDocument(Rx2.Document(), OutputFormat::Text);

    const std::vector<std::string> inPlaceWords = Words(inPlace), passWords = Words(byPass);
    ASSERT_EQ(inPlaceWords.size(), passWords.size());
    int differences = 0;
    for (std::size_t i = 0; i < passWords.size() && differences < 20; ++i) {
        if (inPlaceWords[i] != passWords[i]) {
            ADD_FAILURE() << "in place: " << inPlaceWords[i] << "\nby the pass: " << passWords[i];
            ++differences;
        }
    }
    EXPECT_GT(Count(inPlace, "\u00AD"), 500u);
}

// `line` with each place "(line,column)" made "(line)".
std::string WithoutColumns(std::string line) {
    const auto digits = [&](std::size_t at) {
        std::size_t end = at;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9')
            ++end;
        return end;
    };
    for (std::size_t open = line.find('('); open != std::string::npos;
         open = line.find('(', open + 1)) {
        const std::size_t comma = digits(open + 1);
        if (comma == open + 1 || comma >= line.size() || line[comma] != ',')
            continue;
        const std::size_t close = digits(comma + 1);
        if (close > comma + 1 && close < line.size() && line[close] == ')')
            line.erase(comma, close - comma);
    }
    return line;
}

// epubcheck's errors of a book, each with the book's own path and the column it names taken out
// (a line with soft hyphens is longer), sorted.
std::vector<std::string> EpubcheckErrors(const fs::path& book) {
    const ProcessResult result =
        RunProcess(kJava, {"-jar", kEpubcheck, book.string()}, std::chrono::seconds(300));
    EXPECT_FALSE(result.timedOut);
    EXPECT_THAT(result.output, ::testing::HasSubstr("Messages:")) << result.output;
    std::vector<std::string> errors;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("ERROR") && !line.starts_with("FATAL"))
            continue;
        for (std::size_t at; (at = line.find(book.string())) != std::string::npos;)
            line.replace(at, book.string().size(), "BOOK");
        errors.push_back(WithoutColumns(line));
    }
    std::sort(errors.begin(), errors.end());
    return errors;
}

// epubcheck (Java, some ten seconds a book) finds no error in the hyphenated book that it does
// not find in the book itself. (The book taken back is the book, entry by entry: above.)
TEST_P(PandocBooks, EpubcheckFindsNoNewError) {
    if (!fs::exists(kEpubcheck) || !fs::exists(kJava))
        GTEST_SKIP() << "epubcheck is not installed";
    TempFolder folder;
    const fs::path book = MakeBook(GetParam(), folder.Path());
    // Under one name, so that the messages that name the book compare.
    const fs::path hyphenated = folder.MakeFolder("hyphenated") / book.filename();
    const fs::path back = folder.MakeFolder("back") / book.filename();
    HyphenateEpub(BuiltIn(), book, hyphenated);
    RemoveSoftHyphensFromEpub(hyphenated, back);
    std::vector<std::future<std::vector<std::string>>> checks;
    for (const fs::path& checked : {book, hyphenated, back})
        checks.push_back(std::async(std::launch::async, EpubcheckErrors, checked));
    std::vector<std::vector<std::string>> errors;
    for (auto& check : checks)
        errors.push_back(check.get());
    for (const std::size_t i : {1, 2}) {
        std::vector<std::string> added;
        std::set_difference(errors[i].begin(), errors[i].end(), errors[0].begin(), errors[0].end(),
                            std::back_inserter(added));
        EXPECT_THAT(added, ::testing::IsEmpty()) << (i == 1 ? "hyphenated" : "taken back");
    }
}

INSTANTIATE_TEST_SUITE_P(
    RealBooks, PandocBooks,
    ::testing::Values(BookCase{"faq3", "/usr/share/doc/debian/FAQ/ru/pkg-basics.ru.html", "epub3"},
                      BookCase{"guide2", "/usr/share/doc/maint-guide-ru/html/dreq.ru.html",
                               "epub2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace softhyph
