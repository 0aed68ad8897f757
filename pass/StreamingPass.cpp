#include "pass/StreamingPass.h"

#include <algorithm>
#include <cstdint>

#include "base/Cores.h"
#include "pass/LineRebuilder.h"

namespace softhyph {

LineRebuilder& RebuilderFor(const Dictionary& dictionary, const HyphenationSettings& settings) {
    // One rebuilder per thread, dictionary and settings: its buffers grow to the longest line
    // once. A dictionary is told by its Identity as well as its address, since another may take
    // the place of one that is gone, and the settings' answers kept for the words the list lacks
    // depend on the list.
    thread_local std::unique_ptr<LineRebuilder> rebuilder;
    thread_local const Dictionary* rebuilderFor = nullptr;
    thread_local std::uint64_t identityFor = 0;
    thread_local HyphenationSettings settingsFor;
    if (rebuilderFor != &dictionary || identityFor != dictionary.Identity() ||
        settingsFor != settings || !rebuilder) {
        rebuilder = std::make_unique<LineRebuilder>(dictionary, settings);
        rebuilderFor = &dictionary;
        identityFor = dictionary.Identity();
        settingsFor = settings;
    }
    return *rebuilder;
}

void RebuildLines(const Dictionary& dictionary, StyledDocument& lines,
                  const HyphenationSettings& settings) {
    LineRebuilder& rebuild = RebuilderFor(dictionary, settings);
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
