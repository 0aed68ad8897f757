#include "pass/StreamingPass.h"

#include <algorithm>

#include "base/Cores.h"
#include "pass/LineRebuilder.h"

namespace softhyph {

LineRebuilder& RebuilderFor(const Dictionary& dictionary, const RussianPatternSets* unknownWords) {
    // One rebuilder per thread, dictionary and patterns: its buffers grow to the longest line
    // once.
    thread_local std::unique_ptr<LineRebuilder> rebuilder;
    thread_local const Dictionary* rebuilderFor = nullptr;
    thread_local const RussianPatternSets* patternsFor = nullptr;
    if (rebuilderFor != &dictionary || patternsFor != unknownWords || !rebuilder) {
        rebuilder = std::make_unique<LineRebuilder>(dictionary, unknownWords);
        rebuilderFor = &dictionary;
        patternsFor = unknownWords;
    }
    return *rebuilder;
}

void RebuildLines(const Dictionary& dictionary, StyledDocument& lines,
                  const RussianPatternSets* unknownWords) {
    LineRebuilder& rebuild = RebuilderFor(dictionary, unknownWords);
    for (StyledLine& line : lines) {
        if (line.text.empty())
            continue;  // an empty line stays empty, with no space added
        const std::string& out = rebuild(line.text, line.foreign);
        line.text.assign(out);
        line.styles.assign(out.size(), TFontStyles{});
        line.breakStyle = TFontStyles{};
    }
}

int JobsFor(int jobs) {
    // More jobs than cores gain nothing, and oneTBB would warn of the workers it cannot have.
    const int cores = UsableCores();
    return jobs > 0 ? std::min(jobs, cores) : cores;
}

}  // namespace softhyph
