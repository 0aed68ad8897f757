// libsofthyph's C API on real prose: the per-word calls on the words of running text as a caller
// cuts them (at white space, punctuation and all), and the whole text in one call. The corpus is
// bench/make-prose-corpus's (build/release/bench-data/prose-40mb.txt, which bench/whole-process
// makes, or the file $SOFTHYPH_PROSE names), its first 8 MB.
//
//   build/release/bench/bench_api --benchmark_filter=Positions

#include <benchmark/benchmark.h>
#include <softhyph.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string& Prose() {
    static const std::string text = [] {
        const char* named = std::getenv("SOFTHYPH_PROSE");
        const std::string path =
            named != nullptr && *named != '\0' ? named : "build/release/bench-data/prose-40mb.txt";
        std::ifstream in(path, std::ios::binary);
        std::string bytes(8 * 1024 * 1024, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        bytes.resize(bytes.rfind('\n') == std::string::npos ? 0 : bytes.rfind('\n') + 1);
        return bytes;
    }();
    return text;
}

// The runs of the prose between white space, in order.
const std::vector<std::string_view>& Words() {
    static const std::vector<std::string_view> words = [] {
        std::vector<std::string_view> found;
        const std::string& text = Prose();
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t start = text.find_first_not_of(" \t\r\n", at);
            if (start == std::string::npos)
                break;
            const std::size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
            found.emplace_back(text.data() + start, end - start);
            at = end;
        }
        return found;
    }();
    return words;
}

softhyph_hyphenator* Builtin() {
    static softhyph_hyphenator* const words = [] {
        softhyph_hyphenator* opened = nullptr;
        softhyph_open_builtin(&opened);
        return opened;
    }();
    return words;
}

// softhyph_positions on each word, from as many threads as the run says, all on one handle.
void BM_Positions_Prose(benchmark::State& state) {
    const std::vector<std::string_view>& words = Words();
    if (words.empty()) {
        state.SkipWithError("no prose corpus (bench/whole-process makes it)");
        return;
    }
    softhyph_hyphenator* const handle = Builtin();
    std::size_t positions[32];
    std::size_t count = 0, breaks = 0;
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * words.size() /
                    static_cast<std::size_t>(state.threads());
    for (auto _ : state) {
        const std::string_view word = words[i];
        if (++i == words.size())
            i = 0;
        softhyph_positions(handle, word.data(), word.size(), positions, 32, &count);
        breaks += count;
    }
    benchmark::DoNotOptimize(breaks);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Positions_Prose)->MinTime(2.0)->Threads(1)->Threads(4)->UseRealTime();

// softhyph_inserted on each word, the string made and freed.
void BM_Inserted_Prose(benchmark::State& state) {
    const std::vector<std::string_view>& words = Words();
    if (words.empty()) {
        state.SkipWithError("no prose corpus (bench/whole-process makes it)");
        return;
    }
    softhyph_hyphenator* const handle = Builtin();
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        const std::string_view word = words[i];
        if (++i == words.size())
            i = 0;
        char* out = nullptr;
        std::size_t length = 0;
        softhyph_inserted(handle, word.data(), word.size(), nullptr, &out, &length);
        bytes += length;
        softhyph_free(out);
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Inserted_Prose)->MinTime(2.0);

// The 8 MB in one softhyph_hyphenate_text, on the calling thread.
void BM_HyphenateText_Prose(benchmark::State& state) {
    const std::string& text = Prose();
    if (text.empty()) {
        state.SkipWithError("no prose corpus (bench/whole-process makes it)");
        return;
    }
    for (auto _ : state) {
        char* out = nullptr;
        std::size_t length = 0;
        softhyph_hyphenate_text(Builtin(), text.data(), text.size(), &out, &length);
        benchmark::DoNotOptimize(length);
        softhyph_free(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Words().size()));
}
BENCHMARK(BM_HyphenateText_Prose)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
