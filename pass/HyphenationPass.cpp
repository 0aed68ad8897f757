#include "pass/HyphenationPass.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/Wait.h"
#include "dictionary/Dictionary.h"
#include "pass/LineRebuilder.h"
#include "pass/StreamingPass.h"
#include "pass/StyleCarryOver.h"

namespace softhyph {

void ResetPass(FormattedSource& R1, PlainSource& R2, OutputEditor& Rx2, std::int64_t& SrcLine,
               std::int64_t& SrcColumn, std::int64_t& OutPos) {
    Rx2.Clear();
    R1.SetVisible(false);
    R2.SetVisible(false);
    Rx2.SetVisible(false);
    SrcLine = 0;
    SrcColumn = 0;
    OutPos = 0;
}

void At(OutputEditor& Rx2, std::int64_t start, std::int64_t length, TFontStyles style) {
    Rx2.SetSelStart(start);
    Rx2.SetSelLength(length);
    Rx2.SetSelectionStyle(style);
}

const std::string& LineRebuilder::operator()(std::string_view line,
                                             std::span<const char32_t> foreign) {
    return (*this)(
        line, foreign, [] {}, [](std::string_view, std::size_t) {},
        [](std::size_t, std::string_view, bool) {});
}

namespace {

// One line rebuilt ahead of the pass's own walk: its output text, and what the walk hears of
// each core, in order.
struct RebuiltLine {
    struct Word {
        std::size_t plainAt, plainLength;            // the core as looked up, in `cores`
        std::size_t hyphenatedAt, hyphenatedLength;  // its answer, in `cores`
        std::size_t outBeforeLead, outBeforeCore;
        bool found;
    };
    std::string plain;
    ForeignCharacters foreign;
    std::string out;
    std::string cores;
    std::vector<Word> words;
};

// Lines rebuilt at once, then walked in order: a run is memory enough to keep every core busy.
constexpr std::size_t kRunOfLines = 4096;

void Rebuild(const Dictionary& dictionary, const HyphenationSettings& settings, RebuiltLine& line) {
    line.cores.clear();
    line.words.clear();
    if (line.plain.empty()) {
        line.out.clear();
        return;
    }
    RebuiltLine::Word* pending = nullptr;
    line.out = RebuilderFor(dictionary, settings)(
        line.plain, line.foreign, [] {},
        [&](std::string_view core, std::size_t outLength) {
            line.words.push_back({line.cores.size(), core.size(), 0, 0, outLength, 0, false});
            line.cores.append(core);
            pending = &line.words.back();
        },
        [&](std::size_t outLength, std::string_view core, bool found) {
            pending->hyphenatedAt = line.cores.size();
            pending->hyphenatedLength = core.size();
            pending->outBeforeCore = outLength;
            pending->found = found;
            line.cores.append(core);
        });
}

// The end of every line of the pass: the output line appended to Rx2 where OutPos stands, with
// the styles the carry-over gave it, and OutPos moved past it and its line break. An empty plain
// line gives an empty output line, which the carry-over never saw and which takes no style.
void AppendOutLine(OutputEditor& Rx2, StyleCarryOver& carryOver, std::int64_t& OutPos,
                   bool plainLineEmpty, std::string_view OutLine,
                   const ForeignCharacters& foreign) {
    if (plainLineEmpty) {
        Rx2.AppendLine({}, {});
        OutPos += 1;
        return;
    }
    Rx2.AppendLine(OutLine, foreign);
    carryOver.ApplyRuns(Rx2, OutPos, OutLine);
    OutPos += static_cast<std::int64_t>(OutLine.size()) + 1;
}

}  // namespace

void Button5Click(const Dictionary& dictionary, FormattedSource& R1, PlainSource& R2,
                  OutputEditor& Rx2, WordObserver* observer, const HyphenationSettings& settings,
                  int jobs) {
    EditorSource source(R1);
    StyleCarryOver carryOver(source);
    carryOver.Prepare();
    std::int64_t OutPos = 0;
    ResetPass(R1, R2, Rx2, carryOver.SrcLine(), carryOver.SrcColumn(), OutPos);
    carryOver.LoadFirstLine();
    const std::int64_t lineCount = R2.LineCount();
    jobs = JobsFor(jobs);

    // A document of one grain of lines (64) is rebuilt here: a pool would give it no second
    // thread's work, only its start.
    if (jobs > 1 && lineCount > 64) {
        // The output text of a line depends on its plain line alone, so runs of lines are
        // rebuilt on all cores; the carry-over, the report and the editors then hear each line's
        // words in order on this thread, as the walk below gives them. The editors are touched
        // from this thread alone.
        std::vector<RebuiltLine> run;
        tbb::task_arena arena(jobs);
        for (std::int64_t first = 0; first < lineCount;) {
            const auto count =
                static_cast<std::size_t>(std::min<std::int64_t>(kRunOfLines, lineCount - first));
            run.resize(count);
            for (std::size_t k = 0; k < count; ++k) {
                run[k].plain = R2.Line(first + static_cast<std::int64_t>(k));
                run[k].foreign = R2.Foreign(first + static_cast<std::int64_t>(k));
            }
            arena.execute([&] {
                tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 64),
                                  [&](const tbb::blocked_range<std::size_t>& range) {
                                      for (std::size_t k = range.begin(); k < range.end(); ++k)
                                          Rebuild(dictionary, settings, run[k]);
                                  });
            });
            for (std::size_t k = 0; k < count; ++k) {
                const RebuiltLine& line = run[k];
                if (line.plain.empty()) {
                    AppendOutLine(Rx2, carryOver, OutPos, true, {}, {});
                    continue;
                }
                carryOver.StartLine(
                    line.plain, source.OwnStyles(first + static_cast<std::int64_t>(k), line.plain));
                for (const RebuiltLine::Word& word : line.words) {
                    const std::string_view cores = line.cores;
                    carryOver.WordStep(cores.substr(word.plainAt, word.plainLength),
                                       static_cast<std::int64_t>(word.outBeforeLead));
                    if (observer != nullptr)
                        observer->Word(OutPos + static_cast<std::int64_t>(word.outBeforeCore),
                                       cores.substr(word.hyphenatedAt, word.hyphenatedLength),
                                       word.found);
                }
                AppendOutLine(Rx2, carryOver, OutPos, false, line.out, line.foreign);
            }
            first += static_cast<std::int64_t>(count);
            // A long pass lets whoever waits for it look in between two runs (the window repaints,
            // and may call the pass off by throwing).
            WhileWaiting();
        }
        Rx2.SetVisible(true);
        return;
    }

    LineRebuilder rebuild(dictionary, settings);
    for (std::int64_t i = 0; i < lineCount; ++i) {
        const std::string PlainLine = R2.Line(i);
        if (PlainLine.empty()) {
            AppendOutLine(Rx2, carryOver, OutPos, true, {}, {});
            continue;
        }
        const ForeignCharacters foreign = R2.Foreign(i);
        const std::string& OutLine = rebuild(
            PlainLine, foreign,
            [&] { carryOver.StartLine(PlainLine, source.OwnStyles(i, PlainLine)); },
            [&](std::string_view core, std::size_t outLength) {
                carryOver.WordStep(core, static_cast<std::int64_t>(outLength));
            },
            [&](std::size_t outLength, std::string_view core, bool found) {
                if (observer != nullptr)
                    observer->Word(OutPos + static_cast<std::int64_t>(outLength), core, found);
            });
        AppendOutLine(Rx2, carryOver, OutPos, false, OutLine, foreign);
    }
    Rx2.SetVisible(true);
}

}  // namespace softhyph
