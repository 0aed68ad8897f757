#include "inplace/WordBreaks.h"

#include <algorithm>
#include <memory>
#include <string>

#include "base/Windows1251.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordCache.h"
#include "pass/WordSplitting.h"

namespace softhyph {

namespace {

// This thread's cache of answers for `dictionary`, kept from one document (and one piece) to the
// next; the cache itself forgets its answers when another dictionary takes this one's place.
WordCache& CacheFor(const Dictionary& dictionary) {
    thread_local std::unique_ptr<WordCache> cache;
    thread_local const Dictionary* cacheFor = nullptr;
    if (cacheFor != &dictionary || !cache) {
        cache = std::make_unique<WordCache>(dictionary);
        cacheFor = &dictionary;
    }
    return *cache;
}

}  // namespace

void BreakFinder::PointsFromAnswer(std::string_view core, std::string_view answer,
                                   std::vector<std::uint32_t>& points, std::uint32_t base) {
    const std::size_t before = points.size();
    std::size_t j = 0;
    bool previousWasSoftHyphen = false;
    for (const char c : answer) {
        if (j < core.size() &&
            (c == core[j] || cp1251::ToLower(static_cast<unsigned char>(c)) ==
                                 cp1251::ToLower(static_cast<unsigned char>(core[j])))) {
            previousWasSoftHyphen = c == static_cast<char>(cp1251::kSoftHyphen);
            ++j;
            continue;
        }
        // A soft hyphen of the answer's own: a break before core[j]. None at either end, and
        // none beside a soft hyphen that the text already has.
        const bool beside = previousWasSoftHyphen ||
                            (j < core.size() && core[j] == static_cast<char>(cp1251::kSoftHyphen));
        if (c == static_cast<char>(cp1251::kSoftHyphen) && j > 0 && j < core.size() && !beside &&
            (points.size() == before || points.back() != base + j)) {
            points.push_back(base + static_cast<std::uint32_t>(j));
            continue;
        }
        points.resize(before);
        return;
    }
    if (j != core.size())
        points.resize(before);
}

void BreakFinder::FindBreaks(std::string_view flow, std::vector<std::uint32_t>& points,
                             std::span<const char32_t> foreign) {
    // Asked on each call, not kept: a finder may be made on one thread and used on another.
    WordCache& cache = CacheFor(dictionary_);
    // When a combining mark is among the flow's foreign characters: the 0x98 bytes before
    // `counted`, which the words have reached.
    const bool marks = HoldsCombiningMark(foreign);
    std::size_t foreignBefore = 0;
    std::size_t counted = 0;
    std::size_t lineStart = 0;
    while (lineStart <= flow.size()) {
        std::size_t lineEnd = flow.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = flow.size();
        // The pass turns a tab into two spaces and a no-break space into one; either way a
        // separator. One space for a tab keeps the offsets of the line.
        line_.assign(flow.substr(lineStart, lineEnd - lineStart));
        for (char& c : line_) {
            if (c == '\t' || c == static_cast<char>(cp1251::kNoBreakSpace))
                c = ' ';
        }
        line_.push_back(' ');
        std::string_view rest = line_;
        std::size_t offset = lineStart;
        while (rest.size() >= 2) {
            const std::size_t before = rest.size();
            SplitWord(rest, core_, lead_, trail_);
            if (!core_.empty()) {
                std::string_view lead = lead_;
                bool marked = false;
                if (marks) {
                    foreignBefore += ForeignBytesIn(flow.substr(counted, offset - counted));
                    counted = offset;
                    marked = coreMarks_.TakeOutOfWord(
                        lead, core_, ForeignOf(lead_, foreign, foreignBefore, core_), answer_);
                }
                if (!marked)
                    answer_ = core_;
                bool found = false;
                // Most words are answered from the cache of this thread's last ones (as in the
                // pass, prefetching the next word's reads costs more than it saves then).
                if (settings_)
                    original_ = answer_;
                cache.HyphenateWord(answer_, found);
                if (settings_)
                    settings_->Apply(lead, trail_, original_, answer_, found);
                if (marked)
                    coreMarks_.PutBack(answer_);
                if (answer_.size() > core_.size())
                    PointsFromAnswer(core_, answer_, points,
                                     static_cast<std::uint32_t>(offset + lead_.size()));
            }
            offset += before - rest.size();
        }
        lineStart = lineEnd + 1;
    }
}

}  // namespace softhyph
