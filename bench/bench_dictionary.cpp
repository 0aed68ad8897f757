// The dictionary's build and lookup on the built-in word list.
//
// The lookup runs over a stream of cores made from the list the way text brings them: a quarter
// as stored, a quarter capitalised, a quarter with a changed or longer ending (the ending pass),
// a quarter of letter strings the list does not hold; about half of all are not in the list.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <random>
#include <string>
#include <vector>

#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"

namespace {

using softhyph::Dictionary;

const Dictionary& BuiltIn() {
    static const Dictionary dictionary{std::string(softhyph::BuiltInWordList())};
    return dictionary;
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::vector<std::string> CoreStream(std::size_t count) {
    const softhyph::StringList& lines = BuiltIn().HyphenList();
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> line(1, lines.Count() - 2);
    std::uniform_int_distribution<int> letter(0xE0, 0xFF);
    std::vector<std::string> stream;
    stream.reserve(count);
    while (stream.size() < count) {
        const std::string_view stored = lines.Line(line(random));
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
    for (auto _ : state) {
        Dictionary dictionary{std::string(text)};
        benchmark::DoNotOptimize(dictionary.SlotCount());
    }
    state.counters["lines"] = static_cast<double>(BuiltIn().HyphenList().Count());
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_BuildBuiltInDictionary)->Unit(benchmark::kMillisecond)->MinTime(2.0);

template <std::string& (Dictionary::*Lookup)(std::string&) const>
void RunLookup(benchmark::State& state, std::size_t streamSize) {
    const Dictionary& dictionary = BuiltIn();
    static const std::vector<std::string> stream = CoreStream(200'000);
    std::size_t i = 0;
    std::string word;
    for (auto _ : state) {
        word = stream[i];
        benchmark::DoNotOptimize((dictionary.*Lookup)(word).data());
        if (++i == streamSize)
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HyphenateWord(benchmark::State& state) {
    RunLookup<&Dictionary::HyphenateWord>(state, 200'000);
}
BENCHMARK(BM_HyphenateWord)->MinTime(2.0);

void BM_HyphenateWordByScan(benchmark::State& state) {
    RunLookup<&Dictionary::HyphenateWordByScan>(state, 2'000);
}
BENCHMARK(BM_HyphenateWordByScan)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
