// Real Russian documents from Debian's documentation packages, hyphenated in place with the
// built-in word list: the HTML pages themselves, and the .docx and .odt that LibreOffice writes
// from them. Nothing but soft hyphens changes, the words get the breaks the pass gives them,
// and LibreOffice reads the result as the same text.
//
// The pages come from debian-faq-ru and maint-guide-ru, and LibreOffice does the converting;
// where either is missing, the tests that need it skip (./dev test installs them).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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
#include "formats/TextFile.h"
#include "inplace/HtmlInPlace.h"
#include "inplace/OfficeInPlace.h"
#include "inplace/PagePieces.h"
#include "intake/office/Process.h"
#include "pass/HyphenationPass.h"
#include "tests/inplace/InPlaceFixtures.h"
#include "tests/inplace/ZipFixtures.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TempFolder.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;
using support::TempFolder;
using support::Without;

const Dictionary& BuiltIn() {
    static const Dictionary dictionary{std::string(BuiltInWordList())};
    return dictionary;
}

std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + 1))
        ++n;
    return n;
}

const std::vector<fs::path>& Pages() {
    static const std::vector<fs::path> pages = [] {
        std::vector<fs::path> found;
        for (const char* folder :
             {"/usr/share/doc/debian/FAQ/ru", "/usr/share/doc/maint-guide-ru/html"}) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(folder, error)) {
                if (entry.path().extension() == ".html")
                    found.push_back(entry.path());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }();
    return pages;
}

TEST(RealDocuments, HtmlPagesGainOnlySoftHyphens) {
    if (Pages().empty())
        GTEST_SKIP() << "debian-faq-ru and maint-guide-ru are not installed";
    std::size_t total = 0;
    for (const fs::path& page : Pages()) {
        const std::string input = support::ReadFile(page);
        ASSERT_EQ(input.find("&shy;"), std::string::npos) << page;
        const std::string output = HyphenateHtml(BuiltIn(), input);
        // XML knows no &shy;: an XHTML page that declares itself XML gets the numeric form.
        const std::string_view inserted = input.starts_with("<?xml") ? "&#173;" : "&shy;";
        EXPECT_EQ(Without(output, inserted), input) << page;
        const std::size_t added = Count(output, inserted);
        EXPECT_GT(added, 20u) << page;
        total += added;
        // The same page in Windows-1251, saying so, gets the same breaks.
        const auto inWindows1251 = [](std::string utf8) {
            for (const std::string_view name : {"charset=UTF-8", "encoding=\"UTF-8\""}) {
                if (const std::size_t at = utf8.find(name); at != std::string::npos)
                    utf8.replace(at + name.size() - 6, 5, "windows-1251");
            }
            return EncodeCp1251(utf8).bytes;
        };
        EXPECT_EQ(HyphenateHtml(BuiltIn(), inWindows1251(input)), inWindows1251(output)) << page;
        // Declaring nothing, with a byte that is no UTF-8: read as UTF-8 all the same, the byte
        // kept and counted.
        const auto undeclared = [](std::string html) {
            for (const std::string_view name : {" encoding=\"UTF-8\"", "; charset=UTF-8"}) {
                if (const std::size_t at = html.find(name); at != std::string::npos)
                    html.erase(at, name.size());
            }
            return html;
        };
        const std::string stray = "<!-- \xFF -->";
        TextReading reading;
        EXPECT_EQ(HyphenateHtml(BuiltIn(), undeclared(input) + stray, SoftHyphenForm::Entity,
                                nullptr, 0, &reading),
                  undeclared(output) + stray)
            << page;
        EXPECT_EQ(reading.invalid.count, 1u) << page;
    }
    EXPECT_GT(total, 10000u);
}

// A page of all the documentation's pages one after another (several megabytes, many pieces of
// words) comes out the same at every number of jobs.
TEST(RealDocuments, AHtmlPageIsTheSameAtEveryNumberOfJobs) {
    if (Pages().empty())
        GTEST_SKIP() << "debian-faq-ru and maint-guide-ru are not installed";
    std::string page = "<!DOCTYPE html>\n<html lang=\"ru\"><meta charset=\"utf-8\"><body>\n";
    for (const fs::path& path : Pages()) {
        const std::string html = support::ReadFile(path);
        const std::size_t body = html.find("<body");
        const std::size_t end = html.rfind("</body>");
        if (body != std::string::npos && end != std::string::npos && end > body)
            page.append(html, body, end - body);
    }
    page += "</body></html>\n";
    const std::string one = HyphenateHtml(BuiltIn(), page, SoftHyphenForm::Entity, nullptr, 1);
    EXPECT_EQ(Without(one, "&shy;"), page);
    EXPECT_GT(Count(one, "&shy;"), 30000u);
    for (const int jobs : {2, 3, 4, 8, 0})
        EXPECT_TRUE(HyphenateHtml(BuiltIn(), page, SoftHyphenForm::Entity, nullptr, jobs) == one)
            << jobs << " jobs";
}

// Parsed in pieces of any size, each page comes out as parsed whole; so does a page of the
// bodies of all of them one after another (as bench/inplace-memory makes its page), which is cut
// between them, XHTML's empty anchors (<a id="…"/>, open to the end of their heading) and all.
TEST(RealDocuments, AHtmlPageIsTheSameParsedInPieces) {
    if (Pages().empty())
        GTEST_SKIP() << "debian-faq-ru and maint-guide-ru are not installed";
    constexpr std::size_t kWhole = std::size_t{1} << 40;
    std::string bodies = "<!DOCTYPE html>\n<html lang=\"ru\"><meta charset=\"utf-8\"><body>\n";
    for (const fs::path& path : Pages()) {
        const std::string input = support::ReadFile(path);
        const std::string whole = html::HyphenatePage(BuiltIn(), input, kWhole);
        for (const std::size_t size : {700, 3000, 10000, 40000})
            EXPECT_TRUE(html::HyphenatePage(BuiltIn(), input, size) == whole)
                << path << " in pieces of " << size;
        const std::size_t body = input.find("<body");
        const std::size_t start = input.find('>', body);
        const std::size_t end = input.rfind("</body>");
        if (body != std::string::npos && end != std::string::npos && end > start)
            bodies.append(input, start + 1, end - start - 1);
    }
    bodies += "</body></html>\n";
    const std::string whole = html::HyphenatePage(BuiltIn(), bodies, kWhole);
    for (const std::size_t size : {1 << 14, 1 << 16, 1 << 18, 1 << 20})
        EXPECT_TRUE(html::HyphenatePage(BuiltIn(), bodies, size) == whole) << "pieces of " << size;
    html::PagePieces pieces(bodies, 1 << 16);
    while (pieces.NextTree()) {
    }
    EXPECT_GT(pieces.Cuts(), bodies.size() >> 17);
}

// A paragraph per line of real prose, hyphenated in place and by the pass over the same lines
// as plain text, gives the same words with the same breaks.
TEST(RealDocuments, HtmlWordsGetThePassesBreaks) {
    const fs::path text = "/usr/share/doc/maint-guide-ru/maint-guide.ru.txt.gz";
    if (!fs::exists(text))
        GTEST_SKIP() << "maint-guide-ru is not installed";
    const ProcessResult unpacked =
        RunProcess("/usr/bin/gzip", {"-dc", text.string()}, std::chrono::seconds(60));
    ASSERT_EQ(unpacked.exitStatus, 0);
    // Kept to 64 KiB by the process runner: enough prose for the comparison.
    std::string prose;
    for (const char c : unpacked.output) {
        if (c == '\t' || c == '\r' || c == '\f' || c == '\v')
            prose.push_back(' ');
        else
            prose.push_back(c);
    }
    std::string lines, page = "<!DOCTYPE html><meta charset=utf-8>";
    std::size_t start = 0;
    while (start < prose.size()) {
        std::size_t end = prose.find('\n', start);
        if (end == std::string::npos)
            end = prose.size();
        std::string line = prose.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (line.empty() || line.find_first_of("<&\xC2") != std::string::npos)
            continue;  // markup characters and no-break spaces would need escaping
        lines.append(line).push_back('\n');
        page.append("<p>").append(line).append("</p>\n");
    }

    StyledDocument document = ReadDocument(lines);
    MemoryPlainSource R2(document);
    MemoryFormattedSource R1(std::move(document));
    MemoryOutputEditor Rx2;
    Button5Click(BuiltIn(), R1, R2, Rx2);
    const std::string byPass = WriteDocument(Rx2.Document(), OutputFormat::Text);

    std::string inPlace = HyphenateHtml(BuiltIn(), page, SoftHyphenForm::Character);
    inPlace =
        Without(Without(Without(inPlace, "<!DOCTYPE html><meta charset=utf-8>"), "<p>"), "</p>");
    // The pass writes a word in the case of the list's form; in place the text keeps its own.
    const auto lowered = [](const std::string& utf8) {
        Cp1251Text text = EncodeCp1251(utf8);
        for (char& c : text.bytes)
            c = static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(c)));
        return DecodeCp1251(text.bytes, text.foreign);
    };
    const auto words = [&](const std::string& text) {
        std::vector<std::string> list;
        std::istringstream in(lowered(text));
        for (std::string word; in >> word;)
            list.push_back(word);
        return list;
    };
    const std::vector<std::string> inPlaceWords = words(inPlace), passWords = words(byPass);
    ASSERT_EQ(inPlaceWords.size(), passWords.size());
    int differences = 0;
    for (std::size_t i = 0; i < passWords.size() && differences < 20; ++i) {
        if (inPlaceWords[i] != passWords[i]) {
            ADD_FAILURE() << "in place: " << inPlaceWords[i] << "\nby the pass: " << passWords[i];
            ++differences;
        }
    }
    EXPECT_GT(Count(inPlace, "\u00AD"), 1000u);
}

// ---- .docx and .odt written by LibreOffice ---------------------------------------------------

// Converts `source` with LibreOffice to `extension` through the export filter `filter`, into
// `folder`.
fs::path Convert(const fs::path& source, const std::string& extension, const std::string& filter,
                 const fs::path& folder) {
    const fs::path profile = folder / "profile";
    const ProcessResult result = RunProcess(
        *support::OfficeProgram(),
        {"-env:UserInstallation=file://" + profile.string(), "--headless", "--norestore",
         "--convert-to", extension + ":" + filter, "--outdir", folder.string(), source.string()},
        std::chrono::seconds(180));
    fs::remove_all(profile);
    const fs::path made = folder / (source.stem().string() + "." + extension);
    if (!fs::exists(made))
        throw std::runtime_error("LibreOffice made no " + made.string() + ": " + result.output);
    return made;
}

// The text of a document as LibreOffice reads it, as UTF-8 plain text.
std::string TextOf(const fs::path& document, const fs::path& folder) {
    fs::create_directories(folder);
    return support::ReadFile(Convert(document, "txt", "Text (encoded):UTF8", folder));
}

// A part's tree with the soft hyphens taken out: w:softHyphen elements go, and the pieces of
// text they split join again; U+00AD leaves the text.
void Normalise(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        if (std::string_view(child.name()) == "w:softHyphen") {
            node.remove_child(child);
        } else if (child.type() == pugi::node_pcdata) {
            child.set_value(Without(child.value(), "\u00AD").c_str());
        } else {
            Normalise(child);
        }
        child = next;
    }
    // Neighbouring w:t with the same attributes are one text.
    for (pugi::xml_node child = node.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        if (next && std::string_view(child.name()) == "w:t" &&
            std::string_view(next.name()) == "w:t" &&
            std::string(child.attribute("xml:space").value()) ==
                next.attribute("xml:space").value()) {
            const std::string joined = std::string(child.text().get()) + next.text().get();
            child.text().set(joined.c_str());
            node.remove_child(next);
            continue;
        }
        child = next;
    }
}

std::string NormalisedPart(const std::string& xml) {
    pugi::xml_document document;
    EXPECT_TRUE(
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata));
    Normalise(document);
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return out.str();
}

struct OfficeCase {
    const char* page;
    const char* extension;
};

class LibreOfficeDocuments : public ::testing::TestWithParam<OfficeCase> {};

TEST_P(LibreOfficeDocuments, ChangeOnlyBySoftHyphens) {
    if (!support::OfficeProgram())
        GTEST_SKIP() << "LibreOffice is not installed";
    const fs::path page = GetParam().page;
    if (!fs::exists(page))
        GTEST_SKIP() << page << " is not installed";
    TempFolder folder;
    const std::string extension = GetParam().extension;
    fs::path input = Convert(page, "odt", "writer8", folder.Path());
    if (extension == "docx")
        input = Convert(input, "docx", "MS Word 2007 XML", folder.Path() / "docx");
    const fs::path output = folder.Path() / ("hyphenated." + extension);
    HyphenateOfficeDocument(BuiltIn(), input, output);

    const std::vector<support::RawEntry> before = support::ReadRawEntries(input);
    const std::vector<support::RawEntry> after = support::ReadRawEntries(output);
    ASSERT_EQ(after.size(), before.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(after[i].name, before[i].name);
        if (after[i] == before[i])
            continue;
        ++changed;
        const std::string& name = before[i].name;
        EXPECT_TRUE(name == "content.xml" || name == "styles.xml" || name.starts_with("word/"))
            << name << " changed";
        EXPECT_EQ(NormalisedPart(support::ReadZipEntry(output, name)),
                  NormalisedPart(support::ReadZipEntry(input, name)))
            << name;
    }
    EXPECT_GE(changed, 1u);

    const std::string textBefore = TextOf(input, folder.Path() / "text-before");
    const std::string textAfter = TextOf(output, folder.Path() / "text-after");
    EXPECT_EQ(Without(textAfter, "\u00AD"), textBefore);
    EXPECT_GT(Count(textAfter, "\u00AD"), 100u) << "LibreOffice should read the soft hyphens";
}

INSTANTIATE_TEST_SUITE_P(
    RealDocuments, LibreOfficeDocuments,
    ::testing::Values(OfficeCase{"/usr/share/doc/debian/FAQ/ru/pkg-basics.ru.html", "docx"},
                      OfficeCase{"/usr/share/doc/debian/FAQ/ru/pkg-basics.ru.html", "odt"},
                      OfficeCase{"/usr/share/doc/maint-guide-ru/html/dreq.ru.html", "docx"},
                      OfficeCase{"/usr/share/doc/maint-guide-ru/html/dreq.ru.html", "odt"}),
    [](const auto& info) {
        std::string name = fs::path(info.param.page).stem().stem().string();
        std::erase(name, '-');
        return name + "_" + info.param.extension;
    });

}  // namespace
}  // namespace softhyph
