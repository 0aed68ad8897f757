#pragma once

// Where the soft hyphens go in a stretch of running text, found exactly as the hyphenation pass
// finds them: the text is cut into lines at line feeds, a tab or a no-break space separates
// words as a space does, each word is split into lead, core and trail by SplitWord, and each
// non-empty core is looked up with HyphenateWord; given settings, its answer is made as they
// want it, as in the pass (pass/HyphenationSettings.h: a core the dictionary does not find gets
// its breaks from the patterns for unknown words, pass/UnknownWords.h).
//
// The in-place engines never rewrite a word, they only insert: a point is taken from the
// lookup's answer only where that answer, its soft hyphens removed, is the core itself, the
// case of letters aside (the list keeps a proper name's capitals: "санкт-петербург" comes back as
// "санкт-Пе·тер·бург", and only its breaks are used). A core whose answer differs otherwise gives
// no points.
//
//   flow "Абажур и книгами."  ->  points {3, 12, 14}   (Аба·жур и кни·га·ми.)
//
// Text is Windows-1251, one byte a character, as the pass holds it; a character the code page
// lacks stands as 0x98, a non-letter, as it does in the pass, with its code point beside the
// flow. A combining mark (a stress mark: абажу́р) goes with the letter before it, as in the pass:
// the core is looked up without it, and no point falls between a letter and its mark
// (pass/CombiningMarks.h). A soft hyphen already in the text stays a part of its word, as in the
// pass, and no point is given beside one.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pass/CombiningMarks.h"
#include "pass/HyphenationSettings.h"

namespace softhyph {

class Dictionary;
class BreakFinder {
  public:
    // `settings`: what is asked of the breaks beyond the list's answers, the patterns for unknown
    // words among them (HyphenationSettings.h).
    explicit BreakFinder(const Dictionary& dictionary, const HyphenationSettings& settings = {})
        : dictionary_(dictionary) {
        if (!settings.ChangeNothing())
            settings_.emplace(dictionary, settings);
    }

    // Appends to `points`, in increasing order, each offset in `flow` before which a soft hyphen
    // goes; `foreign` holds the code points of the flow's 0x98 bytes, in order (none: no 0x98 is
    // a combining mark). Throws what HyphenateWord throws (an empty dictionary). The words are
    // asked through the calling thread's cache of answers (dictionary/WordCache.h), which the
    // finders of one thread share, so a finder may be used on any thread, one at a time.
    void FindBreaks(std::string_view flow, std::vector<std::uint32_t>& points,
                    std::span<const char32_t> foreign = {});

    // The same for a flow of characters held with where each stands in its document, as
    // records with a `byte` member and a `foreign` one (the code point a 0x98 stands for):
    // `found` gets the indexes in `flow` before which a soft hyphen goes (cleared first).
    template <typename Character>
    void FindBreaksIn(const std::vector<Character>& flow, std::vector<std::uint32_t>& found) {
        flowBytes_.resize(flow.size());
        flowForeign_.clear();
        for (std::size_t i = 0; i < flow.size(); ++i) {
            flowBytes_[i] = flow[i].byte;
            if (flow[i].byte == '\x98')
                flowForeign_.push_back(flow[i].foreign);
        }
        found.clear();
        FindBreaks(flowBytes_, found, flowForeign_);
    }

    // The points of one core, offsets within it, from the lookup's answer for it; empty when the
    // answer is not the core with soft hyphens added.
    static void PointsFromAnswer(std::string_view core, std::string_view answer,
                                 std::vector<std::uint32_t>& points, std::uint32_t base);

  private:
    const Dictionary& dictionary_;
    std::optional<SettingsStep> settings_;  // none when the settings change nothing
    std::string line_, core_, lead_, trail_, answer_, flowBytes_, original_;
    std::vector<char32_t> flowForeign_;
    CoreMarks coreMarks_;
};

}  // namespace softhyph
