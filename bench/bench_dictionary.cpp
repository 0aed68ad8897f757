// The dictionary's build and lookup on the built-in word list.
//
// The lookup runs over a stream of cores made from the list the way text brings them: a quarter
// as stored, a quarter capitalised, a quarter with a changed or longer ending (the ending pass),
// a quarter of letter strings the list does not hold; about half of all are not in the list.
// Words are drawn in two ways: as running text has them, by Zipf's law over the list (a few
// thousand words make up half of any text, and stay in the caches), and uniformly over the whole
// list, the worst case, where nearly every lookup waits for main memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"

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

enum class Ahead { Nothing, NextWord };

template <std::string& (Dictionary::*Lookup)(std::string&) const>
void RunLookup(benchmark::State& state, Draw draw, std::size_t streamSize,
               const Dictionary& dictionary = BuiltIn(), Ahead ahead = Ahead::Nothing) {
    static const std::vector<std::string> zipfStream = CoreStream(1'000'000, Draw::Zipf);
    static const std::vector<std::string> uniformStream = CoreStream(1'000'000, Draw::Uniform);
    const std::vector<std::string>& stream = draw == Draw::Zipf ? zipfStream : uniformStream;
    std::size_t i = 0;
    std::string word;
    for (auto _ : state) {
        const std::size_t next = i + 1 == streamSize ? 0 : i + 1;
        if (ahead == Ahead::NextWord)
            dictionary.Prefetch(stream[next]);
        word = stream[i];
        benchmark::DoNotOptimize((dictionary.*Lookup)(word).data());
        i = next;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HyphenateWord_RunningText(benchmark::State& state) {
    RunLookup<&Dictionary::HyphenateWord>(state, Draw::Zipf, 1'000'000);
}
BENCHMARK(BM_HyphenateWord_RunningText)->MinTime(2.0);

// As the pass looks words up: the next word's memory reads started before this word's lookup.
void BM_HyphenateWord_RunningText_NextWordPrefetched(benchmark::State& state) {
    RunLookup<&Dictionary::HyphenateWord>(state, Draw::Zipf, 1'000'000, BuiltIn(),
                                          Ahead::NextWord);
}
BENCHMARK(BM_HyphenateWord_RunningText_NextWordPrefetched)->MinTime(2.0);

void BM_HyphenateWord_RunningText_BuiltAtRunTime(benchmark::State& state) {
    RunLookup<&Dictionary::HyphenateWord>(state, Draw::Zipf, 1'000'000, BuiltAtRunTime());
}
BENCHMARK(BM_HyphenateWord_RunningText_BuiltAtRunTime)->MinTime(2.0);

void BM_HyphenateWord_UniformOverTheList(benchmark::State& state) {
    RunLookup<&Dictionary::HyphenateWord>(state, Draw::Uniform, 1'000'000);
}
BENCHMARK(BM_HyphenateWord_UniformOverTheList)->MinTime(2.0);

// The literal scan, on the first words of the same streams.
void BM_HyphenateWordByScan_RunningText(benchmark::State& state) {
    RunLookup<&Dictionary::HyphenateWordByScan>(state, Draw::Zipf, 5'000);
}
BENCHMARK(BM_HyphenateWordByScan_RunningText)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_HyphenateWordByScan_UniformOverTheList(benchmark::State& state) {
    RunLookup<&Dictionary::HyphenateWordByScan>(state, Draw::Uniform, 5'000);
}
BENCHMARK(BM_HyphenateWordByScan_UniformOverTheList)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
