// The text route of softhyph-cli at one job, on real Russian prose (bench/make-prose-corpus,
// the file that bench/whole-process makes: build/release/bench-data/prose-40mb.txt, or the one
// $SOFTHYPH_PROSE names; without it the benchmarks say so and skip):
//   BM_EncodeCp1251      UTF-8 in, Windows-1251 and the foreign characters out
//   BM_DecodeCp1251      the way back, as the text output writes it
//   BM_CutLines          the decoded text cut into lines with their foreign characters
//   BM_RebuildLines      each line's words cut and hyphenated, the source's spacing kept
//   BM_HyphenateText     the whole route: read in pieces, decode, rebuild, write (--jobs 1)
// Each reports bytes of the corpus a second, so the steps compare with one another and with the
// whole; bench/whole-process gives the whole process beside the libhyphen harness.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "base/Posix.h"
#include "base/TextCodec.h"
#include "dictionary/BuiltInWordList.h"
#include "formats/TextFile.h"
#include "intake/TextStream.h"
#include "pass/LineRebuilder.h"

namespace {

using namespace softhyph;

std::string CorpusPath() {
    const char* named = std::getenv("SOFTHYPH_PROSE");
    return named != nullptr && *named != '\0' ? named : "build/release/bench-data/prose-40mb.txt";
}

// The first 8 MB of the corpus: enough for steady figures, quick to repeat.
const std::string& Prose() {
    static const std::string prose = [] {
        std::ifstream in(CorpusPath(), std::ios::binary);
        std::string text(8 * 1024 * 1024, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
        return text;
    }();
    return prose;
}

bool SkipWithoutCorpus(benchmark::State& state) {
    if (!Prose().empty())
        return false;
    state.SkipWithError(
        ("no prose corpus at " + CorpusPath() + " (bench/whole-process makes it)").c_str());
    return true;
}

const Cp1251Text& Encoded() {
    static const Cp1251Text text = EncodeCp1251(Prose());
    return text;
}

void Report(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Prose().size()));
}

void BM_EncodeCp1251(benchmark::State& state) {
    if (SkipWithoutCorpus(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeCp1251(Prose()).bytes.data());
    Report(state);
}
BENCHMARK(BM_EncodeCp1251)->Unit(benchmark::kMillisecond);

void BM_DecodeCp1251(benchmark::State& state) {
    if (SkipWithoutCorpus(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeCp1251(Encoded().bytes, Encoded().foreign).data());
    Report(state);
}
BENCHMARK(BM_DecodeCp1251)->Unit(benchmark::kMillisecond);

void BM_CutLines(benchmark::State& state) {
    if (SkipWithoutCorpus(state))
        return;
    for (auto _ : state) {
        std::size_t lines = 0;
        ForEachLine(Encoded(), [&](std::string_view, const ForeignCharacters& foreign) {
            lines += 1 + foreign.size();
        });
        benchmark::DoNotOptimize(lines);
    }
    Report(state);
}
BENCHMARK(BM_CutLines)->Unit(benchmark::kMillisecond);

void BM_RebuildLines(benchmark::State& state) {
    if (SkipWithoutCorpus(state))
        return;
    LineRebuilder rebuild(BuiltInDictionary());
    for (auto _ : state) {
        std::size_t bytes = 0;
        ForEachLine(Encoded(), [&](std::string_view line, const ForeignCharacters&) {
            if (!line.empty())
                bytes += rebuild(line).size();
        });
        benchmark::DoNotOptimize(bytes);
    }
    Report(state);
}
BENCHMARK(BM_RebuildLines)->Unit(benchmark::kMillisecond);

void BM_HyphenateText(benchmark::State& state) {
    if (SkipWithoutCorpus(state))
        return;
    char name[] = "/tmp/softhyph-bench-XXXXXX";
    UniqueFd fd(::mkstemp(name));
    ::unlink(name);
    if (fd.Get() < 0 || WriteAll(fd.Get(), Prose()) != 0) {
        state.SkipWithError("cannot write the corpus to a private file");
        return;
    }
    for (auto _ : state) {
        std::size_t written = 0;
        auto stream = TextStream::Open(fd.Get());
        HyphenateText(
            BuiltInDictionary(), *stream, OutputFormat::Text,
            [&](std::string_view piece) { written += piece.size(); }, 1);
        benchmark::DoNotOptimize(written);
    }
    Report(state);
}
BENCHMARK(BM_HyphenateText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
