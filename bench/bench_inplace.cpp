// Documents hyphenated in place, on real Russian text from Debian's documentation packages
// (debian-faq-ru, maint-guide-ru):
//
//   BM_HtmlInPlace       a page of 10 MB made of their HTML pages, hyphenated in place
//   BM_PassOnItsText     the same page's text alone (its markup taken out), through the pass as
//                        softhyph-cli's text route runs it: read, the pass, written as text
//   BM_WordInPlace       a Word document of 300 pages of their prose, in runs and paragraphs as
//                        a word processor writes them, with a picture, hyphenated in place from
//                        file to file (its size before, docx_MB, and after, out_MB)
//
// The targets: the page at least as fast as its text alone; the Word document under a second.
// Without the documentation packages the benchmarks say so and skip.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "inplace/HtmlInPlace.h"
#include "inplace/OfficeInPlace.h"
#include "pass/HyphenationPass.h"

namespace {

namespace fs = std::filesystem;
using softhyph::Dictionary;

const Dictionary& BuiltIn() {
    static const Dictionary dictionary{std::string(softhyph::BuiltInWordList())};
    return dictionary;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The bodies of the documentation's HTML pages, in a stable order.
const std::vector<std::string>& Bodies() {
    static const std::vector<std::string> bodies = [] {
        std::vector<fs::path> pages;
        for (const char* folder :
             {"/usr/share/doc/debian/FAQ/ru", "/usr/share/doc/maint-guide-ru/html"}) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(folder, error))
                if (entry.path().extension() == ".html")
                    pages.push_back(entry.path());
        }
        std::sort(pages.begin(), pages.end());
        std::vector<std::string> found;
        for (const fs::path& page : pages) {
            const std::string html = ReadFile(page);
            const std::size_t open = html.find("<body");
            const std::size_t start = open == std::string::npos ? open : html.find('>', open);
            const std::size_t end = html.rfind("</body>");
            if (start != std::string::npos && end != std::string::npos && end > start)
                found.push_back(html.substr(start + 1, end - start - 1));
        }
        return found;
    }();
    return bodies;
}

// A page of at least `size` bytes: the bodies one after another, as often as it takes.
const std::string& Page() {
    static const std::string page = [] {
        std::string html =
            "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
            "<title>Debian</title></head><body>\n";
        constexpr std::size_t kSize = 10 << 20;
        while (!Bodies().empty() && html.size() < kSize) {
            for (const std::string& body : Bodies())
                html += body;
        }
        return html + "</body></html>\n";
    }();
    return page;
}

// The page's text alone: its markup taken out, its line breaks kept.
const std::string& TextOfPage() {
    static const std::string text = [] {
        std::string out;
        bool inTag = false;
        for (const char c : Page()) {
            if (c == '<')
                inTag = true;
            else if (c == '>')
                inTag = false;
            else if (!inTag)
                out += c;
        }
        return out;
    }();
    return text;
}

bool Missing(benchmark::State& state) {
    if (!Bodies().empty())
        return false;
    state.SkipWithError("debian-faq-ru and maint-guide-ru are not installed");
    return true;
}

void BM_HtmlInPlace(benchmark::State& state) {
    if (Missing(state))
        return;
    BuiltIn();
    for (auto _ : state)
        benchmark::DoNotOptimize(softhyph::HyphenateHtml(BuiltIn(), Page()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Page().size()));
    state.counters["page_MB"] = static_cast<double>(Page().size()) / (1 << 20);
}
BENCHMARK(BM_HtmlInPlace)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PassOnItsText(benchmark::State& state) {
    if (Missing(state))
        return;
    BuiltIn();
    for (auto _ : state) {
        softhyph::StyledDocument document = softhyph::ReadDocument(TextOfPage());
        softhyph::MemoryPlainSource R2(document);
        softhyph::MemoryFormattedSource R1(std::move(document));
        softhyph::MemoryOutputEditor Rx2;
        softhyph::Button5Click(BuiltIn(), R1, R2, Rx2);
        benchmark::DoNotOptimize(
            softhyph::WriteDocument(Rx2.Document(), softhyph::OutputFormat::Text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextOfPage().size()));
    state.counters["text_MB"] = static_cast<double>(TextOfPage().size()) / (1 << 20);
}
BENCHMARK(BM_PassOnItsText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// ---- a Word document of 300 pages --------------------------------------------------------------

constexpr int kPages = 300;
constexpr int kWordsPerPage = 350;  // 12-point text on A4

std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// The prose of the page, as paragraphs of runs: every seventh word starts a run, and every
// other run is bold, as a word processor's styles and edits leave them.
std::string DocumentXml(int& words) {
    std::istringstream in(TextOfPage());
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    words = 0;
    int run = 0;
    for (std::string line; words < kPages * kWordsPerPage && std::getline(in, line);) {
        std::istringstream lineWords(line);
        std::vector<std::string> list;
        for (std::string word; lineWords >> word;)
            list.push_back(word);
        if (list.empty())
            continue;
        xml += "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr>";
        for (std::size_t i = 0; i < list.size(); i += 7, ++run) {
            xml += run % 2 ? "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">"
                           : "<w:r><w:t xml:space=\"preserve\">";
            for (std::size_t k = i; k < std::min(list.size(), i + 7); ++k)
                xml += Escaped(list[k]) + " ";
            xml += "</w:t></w:r>";
        }
        xml += "</w:p>";
        words += static_cast<int>(list.size());
    }
    return xml + "<w:sectPr/></w:body></w:document>";
}

struct WordDocument {
    fs::path folder, input, output;
    int words = 0;
    std::uintmax_t size = 0;
};

const WordDocument& Word() {
    static const WordDocument document = [] {
        WordDocument made;
        made.folder = fs::temp_directory_path() / ("softhyph-bench-" + std::to_string(::getpid()));
        fs::create_directories(made.folder);
        made.input = made.folder / "report.docx";
        made.output = made.folder / "report-hyphenated.docx";
        const std::string xml = DocumentXml(made.words);
        std::mt19937 random(5);
        std::string picture(2 << 20, '\0');
        for (char& c : picture)
            c = static_cast<char>(random());
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"[Content_Types].xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
             "PartName=\"/word/document.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
            {"word/document.xml", xml},
            {"word/media/image1.jpeg", picture},
        };
        int code = 0;
        zip_t* archive = zip_open(made.input.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        for (const auto& [name, bytes] : entries) {
            zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            zip_file_add(archive, name.c_str(), source, 0);
        }
        zip_close(archive);
        made.size = fs::file_size(made.input);
        return made;
    }();
    return document;
}

void BM_WordInPlace(benchmark::State& state) {
    if (Missing(state))
        return;
    BuiltIn();
    const WordDocument& document = Word();
    for (auto _ : state)
        softhyph::HyphenateOfficeDocument(BuiltIn(), document.input, document.output);
    state.counters["pages"] = document.words / kWordsPerPage;
    // What the rewritten parts' compression costs in size.
    state.counters["out_MB"] = static_cast<double>(fs::file_size(document.output)) / (1 << 20);
    state.counters["words"] = document.words;
    state.counters["docx_MB"] = static_cast<double>(document.size) / (1 << 20);
}
BENCHMARK(BM_WordInPlace)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    if (!Bodies().empty())
        fs::remove_all(Word().folder, ignored);
    return 0;
}
