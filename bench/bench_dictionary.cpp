// The dictionary's build and lookup on the built-in word list.
//
// The lookup runs over a stream of cores made from the list the way text brings them: a quarter
// as stored, a quarter capitalised, a quarter with a changed or longer ending (the ending pass),
// a quarter of letter strings the list does not hold; about half of all are not in the list.
// Words are drawn in two ways: as running text has them, by Zipf's law over the list (a few
// thousand words make up half of any text, and stay in the caches), and uniformly over the whole
// list, the worst case, where nearly every lookup waits for main memory. Real prose is the third
// stream: the cores of Debian's Russian documentation in their order (bench/make-prose-corpus).
// Each is looked up one word at a time, by the dictionary and through a WordCache, the answers
// of the last words that each thread of the pass keeps.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/TextCodec.h"
#include "bench/BenchSupport.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordCache.h"
#include "pass/WordSplitting.h"

namespace {

using softhyph::Dictionary;

const Dictionary& BuiltIn() {
    static const Dictionary& dictionary = softhyph::BuiltInDictionary();
    return dictionary;
}

enum class Draw { Zipf, Uniform };

std::vector<std::string> CoreStream(std::size_t count, Draw draw) {
    const softhyph::StringList& lines = BuiltIn().HyphenList();
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> uniform(1, lines.Count() - 2);
    std::vector<std::int64_t> all(static_cast<std::size_t>(lines.Count()));
    std::iota(all.begin(), all.end(), 0);
    const softhyph::bench::ZipfDraw zipf(std::move(all), random);
    std::uniform_int_distribution<int> letter(0xE0, 0xFF);
    std::vector<std::string> stream;
    stream.reserve(count);
    while (stream.size() < count) {
        const std::string_view stored =
            lines.Line(draw == Draw::Zipf ? zipf(random) : uniform(random));
        if (stored.size() < 2)
            continue;
        std::string word;
        for (const char c : stored)
            if (static_cast<unsigned char>(c) != 0xAD)
                word.push_back(c);
        switch (stream.size() % 4) {
            case 0:
                break;
            case 1:
                if (static_cast<unsigned char>(word[0]) >= 0xE0)
                    word[0] = static_cast<char>(word[0] - 0x20);
                break;
            case 2:
                if (stream.size() % 8 == 2)
                    word.push_back(static_cast<char>(letter(random)));
                else
                    word.back() = static_cast<char>(letter(random));
                break;
            default:
                for (char& c : word)
                    c = static_cast<char>(letter(random));
                break;
        }
        stream.push_back(std::move(word));
    }
    return stream;
}

void BM_BuildBuiltInDictionary(benchmark::State& state) {
    const std::string_view text = softhyph::BuiltInWordList();
    // What one dictionary holds resident: measured on the first build, while no other exists.
    double resident = -1;
    for (auto _ : state) {
        const double before = resident < 0 ? softhyph::bench::ResidentMegabytes() : 0;
        Dictionary dictionary{std::string(text)};
        benchmark::DoNotOptimize(dictionary.SlotCount());
        if (resident < 0)
            resident = softhyph::bench::ResidentMegabytes() - before;
    }
    state.counters["resident_MB"] = resident;
}
BENCHMARK(BM_BuildBuiltInDictionary)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The built-in list's dictionary built at run time, in memory of its own (huge pages where the
// kernel gives them), beside the one read in place from the image linked in.
const Dictionary& BuiltAtRunTime() {
    static const Dictionary dictionary{std::string(softhyph::BuiltInWordList())};
    return dictionary;
}

// The cores of real prose as the pass cuts them (bench/make-prose-corpus, the file that
// bench/whole-process makes: build/release/bench-data/prose-40mb.txt, or the one $SOFTHYPH_PROSE
// names), the first 8 MB of it; empty without the corpus.
const std::vector<std::string>& ProseStream() {
    static const std::vector<std::string> stream = [] {
        const char* named = std::getenv("SOFTHYPH_PROSE");
        const std::string path =
            named != nullptr && *named != '\0' ? named : "build/release/bench-data/prose-40mb.txt";
        std::ifstream in(path, std::ios::binary);
        std::string utf8(8 * 1024 * 1024, '\0');
        in.read(utf8.data(), static_cast<std::streamsize>(utf8.size()));
        utf8.resize(static_cast<std::size_t>(in.gcount()));
        utf8.resize(utf8.rfind('\n') == std::string::npos ? 0 : utf8.rfind('\n') + 1);
        const std::string text = softhyph::EncodeCp1251(utf8).bytes;
        std::vector<std::string> cores;
        std::string line;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            line.assign(text, at, end - at);
            line.push_back(' ');
            at = end + 1;
            for (std::string_view rest = line; rest.size() >= 2;) {
                const softhyph::WordParts word = softhyph::CutWordParts(rest);
                if (word.lead.empty() && word.core.empty() && word.trail.empty())
                    break;
                if (!word.core.empty())
                    cores.emplace_back(word.core);
            }
        }
        return cores;
    }();
    return stream;
}

enum class Stream { Zipf, Uniform, Prose };

const std::vector<std::string>& StreamOf(Stream which) {
    static const std::vector<std::string> zipfStream = CoreStream(1'000'000, Draw::Zipf);
    static const std::vector<std::string> uniformStream = CoreStream(1'000'000, Draw::Uniform);
    return which == Stream::Zipf      ? zipfStream
           : which == Stream::Uniform ? uniformStream
                                      : ProseStream();
}

// Looks the stream's words up one after the other with `lookup` (a Dictionary or a WordCache),
// `streamSize` of them at most, starting over at the end.
template <typename Lookup>
void RunLookup(benchmark::State& state, Stream which, std::size_t streamSize, Lookup& lookup) {
    const std::vector<std::string>& stream = StreamOf(which);
    if (stream.empty()) {
        state.SkipWithError("no prose corpus (bench/whole-process makes it)");
        return;
    }
    streamSize = std::min(streamSize, stream.size());
    std::size_t i = 0;
    std::string word;
    for (auto _ : state) {
        word = stream[i];
        benchmark::DoNotOptimize(lookup.HyphenateWord(word).data());
        i = i + 1 == streamSize ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void RunDictionary(benchmark::State& state, Stream which,
                   const Dictionary& dictionary = BuiltIn()) {
    RunLookup(state, which, 1'000'000, dictionary);
}

// As the pass looks words up: through the answers of the last words that each of its threads
// keeps (WordCache).
void RunCached(benchmark::State& state, Stream which) {
    const std::vector<std::string>& stream = StreamOf(which);
    if (stream.empty()) {
        state.SkipWithError("no prose corpus (bench/whole-process makes it)");
        return;
    }
    const std::size_t size = std::min<std::size_t>(stream.size(), 1'000'000);
    softhyph::WordCache cache(BuiltIn());
    // hit_rate: the share of the stream's words, once through from an empty cache, that the
    // cache answers itself.
    std::size_t held = 0;
    std::string word;
    for (std::size_t j = 0; j < size; ++j) {
        held += cache.Holds(stream[j]);
        word = stream[j];
        cache.HyphenateWord(word);
    }
    state.counters["hit_rate"] = static_cast<double>(held) / static_cast<double>(size);
    std::size_t i = 0;
    for (auto _ : state) {
        word = stream[i];
        benchmark::DoNotOptimize(cache.HyphenateWord(word).data());
        i = i + 1 == size ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// The first words of the running-text stream over and over, so that all the memory their lookups
// read stays in the core's caches: what a lookup costs with no wait for main memory.
void BM_HyphenateWord_RunningText_InCache(benchmark::State& state) {
    RunLookup(state, Stream::Zipf, static_cast<std::size_t>(state.range(0)), BuiltIn());
}
BENCHMARK(BM_HyphenateWord_RunningText_InCache)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->MinTime(2.0);

void BM_HyphenateWord_RunningText(benchmark::State& state) {
    RunDictionary(state, Stream::Zipf);
}
BENCHMARK(BM_HyphenateWord_RunningText)->MinTime(2.0);

void BM_HyphenateWord_RunningText_Cached(benchmark::State& state) {
    RunCached(state, Stream::Zipf);
}
BENCHMARK(BM_HyphenateWord_RunningText_Cached)->MinTime(2.0);

void BM_HyphenateWord_RunningText_BuiltAtRunTime(benchmark::State& state) {
    RunDictionary(state, Stream::Zipf, BuiltAtRunTime());
}
BENCHMARK(BM_HyphenateWord_RunningText_BuiltAtRunTime)->MinTime(2.0);

// Real prose: the same ways.
void BM_HyphenateWord_Prose(benchmark::State& state) {
    RunDictionary(state, Stream::Prose);
}
BENCHMARK(BM_HyphenateWord_Prose)->MinTime(2.0);

void BM_HyphenateWord_Prose_Cached(benchmark::State& state) {
    RunCached(state, Stream::Prose);
}
BENCHMARK(BM_HyphenateWord_Prose_Cached)->MinTime(2.0);

void BM_HyphenateWord_UniformOverTheList(benchmark::State& state) {
    RunDictionary(state, Stream::Uniform);
}
BENCHMARK(BM_HyphenateWord_UniformOverTheList)->MinTime(2.0);

// The literal scan, on the first words of the same streams.
struct ByScan {
    const Dictionary& dictionary;
    std::string& HyphenateWord(std::string& word) const {
        return dictionary.HyphenateWordByScan(word);
    }
};

void BM_HyphenateWordByScan_RunningText(benchmark::State& state) {
    const ByScan scan{BuiltIn()};
    RunLookup(state, Stream::Zipf, 5'000, scan);
}
BENCHMARK(BM_HyphenateWordByScan_RunningText)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_HyphenateWordByScan_UniformOverTheList(benchmark::State& state) {
    const ByScan scan{BuiltIn()};
    RunLookup(state, Stream::Uniform, 5'000, scan);
}
BENCHMARK(BM_HyphenateWordByScan_UniformOverTheList)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
