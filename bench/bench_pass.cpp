// The hyphenation pass on in-memory editors over a generated document of about 1 MB (150,000
// words, one in ten styled), read from its RTF source: with the built-in dictionary, and with a
// word list of only its headings and the empty last line, which leaves what splitting, the
// source cursor and the editors cost on their own. Also the RTF reader on that source.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/TextGenerator.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "formats/RtfReader.h"
#include "formats/RtfWriter.h"
#include "pass/HyphenationPass.h"

namespace {

using namespace softhyph;

const Dictionary& BuiltIn() {
    static const Dictionary& dictionary = BuiltInDictionary();
    return dictionary;
}

// The heading lines А..Я and the empty last line: every lookup comes back unchanged.
const Dictionary& HeadingsOnly() {
    static const Dictionary dictionary = [] {
        std::string text;
        for (const unsigned char letter :
             std::string("\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
                         "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDD\xDE\xDF"))
            text += static_cast<char>(letter), text += "\r\n";
        return Dictionary(text + "\r\n");
    }();
    return dictionary;
}

const std::string& RtfSource() {
    static const std::string rtf = WriteRtf(bench::GenerateText(BuiltIn(), bench::TextShape{}));
    return rtf;
}

void RunPass(benchmark::State& state, const Dictionary& dictionary) {
    const StyledDocument formatted = ReadRtf(RtfSource());
    StyledDocument plain;
    std::size_t characters = 0;
    for (const StyledLine& line : formatted) {
        plain.push_back(StyledLine::Plain(line.text, line.foreign));
        characters += line.text.size() + 1;
    }
    MemoryFormattedSource R1(formatted);
    MemoryPlainSource R2(plain);
    for (auto _ : state) {
        MemoryOutputEditor Rx2;
        Button5Click(dictionary, R1, R2, Rx2);
        benchmark::DoNotOptimize(Rx2.Document().data());
    }
    state.counters["document_MB"] = static_cast<double>(characters) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * characters));
}

void BM_PassWithBuiltInDictionary(benchmark::State& state) {
    RunPass(state, BuiltIn());
}
BENCHMARK(BM_PassWithBuiltInDictionary)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_PassWithHeadingsOnly(benchmark::State& state) {
    RunPass(state, HeadingsOnly());
}
BENCHMARK(BM_PassWithHeadingsOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ReadRtf(benchmark::State& state) {
    const std::string& rtf = RtfSource();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRtf(rtf).data());
    state.counters["rtf_MB"] = static_cast<double>(rtf.size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
