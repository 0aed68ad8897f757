#include "inplace/WordBreaks.h"

#include <algorithm>
#include <exception>
#include <string>
#include <thread>

#include "dictionary/Dictionary.h"
#include "base/Windows1251.h"
#include "pass/WordSplitting.h"

namespace softhyph {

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

void BreakFinder::FindBreaks(std::string_view flow, std::vector<std::uint32_t>& points) {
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
            if (const std::string_view next = NextCore(rest); !next.empty())
                dictionary_.Prefetch(next);
            if (!core_.empty()) {
                answer_ = core_;
                bool found = false;
                dictionary_.HyphenateWord(answer_, found);
                if (!found && unknownWords_)
                    unknownWords_->Hyphenate(lead_, answer_);
                if (answer_.size() > core_.size())
                    PointsFromAnswer(core_, answer_, points,
                                     static_cast<std::uint32_t>(offset + lead_.size()));
            }
            offset += before - rest.size();
        }
        lineStart = lineEnd + 1;
    }
}

std::vector<std::uint32_t> FindBreaksInParallel(const Dictionary& dictionary,
                                                std::string_view text, unsigned threads,
                                                const RussianPatternSets* unknownWords) {
    constexpr std::size_t kPieceAtLeast = 1 << 18;
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(
        std::min<std::size_t>(threads, std::max<std::size_t>(1, text.size() / kPieceAtLeast)));
    std::vector<std::uint32_t> points;
    if (threads <= 1) {
        BreakFinder(dictionary, unknownWords).FindBreaks(text, points);
        return points;
    }
    // Piece k runs from starts[k] to starts[k + 1], each start just after a line feed.
    std::vector<std::size_t> starts{0};
    for (unsigned k = 1; k < threads; ++k) {
        const std::size_t at = text.find('\n', std::max(starts.back(), text.size() * k / threads));
        if (at == std::string_view::npos)
            break;
        starts.push_back(at + 1);
    }
    starts.push_back(text.size());
    std::vector<std::vector<std::uint32_t>> found(starts.size() - 1);
    std::vector<std::exception_ptr> failures(found.size());
    std::vector<std::thread> workers;
    for (std::size_t k = 0; k < found.size(); ++k) {
        workers.emplace_back([&, k] {
            try {
                BreakFinder(dictionary, unknownWords).FindBreaks(text.substr(starts[k], starts[k + 1] - starts[k]),
                                                   found[k]);
                for (std::uint32_t& point : found[k])
                    point += static_cast<std::uint32_t>(starts[k]);
            } catch (...) {
                failures[k] = std::current_exception();
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (failures[k])
            std::rethrow_exception(failures[k]);
        points.insert(points.end(), found[k].begin(), found[k].end());
    }
    return points;
}

}  // namespace softhyph
