#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dictionary/Dictionary.h"
#include "dictionary/WordCache.h"
#include "pass/SourceSpacing.h"
#include "pass/UnknownWords.h"
#include "pass/WordSplitting.h"

namespace softhyph {

// One non-empty line of R2 rebuilt as the pass rebuilds it: every core hyphenated (the line split
// with tabs as two spaces and no-break spaces as spaces, each kept as it was in the output), a
// space added unless it ends with one. The text of an output
// line depends on its plain line alone, so lines can be rebuilt in any order, on any thread (one
// rebuilder each, which keeps the answers of its last words: WordCache.h). The result stays valid
// until the next call. Given the patterns for unknown words, a core the dictionary does not find
// gets its breaks from them (UnknownWords.h).
//
//   LineRebuilder rebuild(dictionary);
//   rebuild("Абажур и книгами.")  ->  "Аба·жур и кни·га·ми. "
class LineRebuilder {
  public:
    explicit LineRebuilder(const Dictionary& dictionary,
                           const RussianPatternSets* unknownWords = nullptr)
        : cache_(dictionary) {
        if (unknownWords != nullptr)
            unknownWords_.emplace(dictionary, *unknownWords);
    }

    const std::string& operator()(std::string_view line);

    // The line with soft hyphens put in and nothing else changed: as above, without the space
    // the pass adds at the end (softhyph-cli's text output, which gives its input back).
    //
    //   rebuild.Exact("Абажур и книгами.")  ->  "Аба·жур и кни·га·ми."
    //   rebuild.Exact("абажур\t")           ->  "аба·жур\t"
    const std::string& Exact(std::string_view line) {
        (*this)(line);
        // The pass adds its space unless the line ends in a space, a tab or a no-break space.
        if (!line.empty() && line.back() != ' ' && line.back() != '\t' && line.back() != '\xA0')
            OutLine_.pop_back();
        return OutLine_;
    }

    // The same, with the pass's points for the style carry-over and the word report:
    // `startLine()` once the line is prepared; `wordStep(core, outLength)` for each non-empty
    // core before its lookup, with the length of the output line before the word's lead; and
    // `looked(outLength, core, found)` after it, with the length before the core.
    template <typename StartLine, typename WordStep, typename Looked>
    const std::string& operator()(std::string_view line, StartLine startLine, WordStep wordStep,
                                  Looked looked) {
        // Most lines hold neither a tab nor a no-break space: one look tells, and spares them
        // the preparing and the restoring.
        const bool plain = !HoldsTabOrNoBreakSpace(line);
        if (plain)
            spacing_.Forget();
        else
            spacing_.Remember(line);
        PlainLine_.assign(line);
        PlainLine_.push_back(' ');
        if (!plain)
            TabsToSpaces(PlainLine_);
        startLine();
        if (!plain)
            NbspToSpace(PlainLine_);
        OutLine_.clear();
        // Ends when the last word took the added space, or when a single space is left because
        // the line ended with one; that space is not output.
        std::string_view rest = PlainLine_;
        if (rest.size() < 2)
            return OutLine_;
        WordParts word = CutWordParts(rest);
        for (;;) {
            const auto wordStart = static_cast<std::size_t>(word.lead.data() - PlainLine_.data());
            const std::size_t trailStart = wordStart + word.lead.size() + word.core.size();
            const bool more = rest.size() >= 2;
            WordParts next;
            if (more)
                next = CutWordParts(rest);
            bool found = false;
            if (!word.core.empty()) {
                core_.assign(word.core);
                wordStep(std::string_view(core_), OutLine_.size());
                // Text repeats its words: most are answered from the cache of the last ones, and
                // the rest by the dictionary. (Prefetching the next word's reads costs more in
                // real prose than it saves, since the cache answers most words from memory close
                // by.)
                cache_.HyphenateWord(core_, found);
                if (!found && unknownWords_)
                    unknownWords_->Hyphenate(word.lead, core_);
            } else {
                core_.clear();
            }
            // Words split at the prepared spaces; the output keeps the source's tabs and
            // no-break spaces.
            spacing_.Restore(OutLine_, word.lead, wordStart);
            if (!core_.empty())
                looked(OutLine_.size(), std::string_view(core_), found);
            OutLine_.append(core_);
            spacing_.Restore(OutLine_, word.trail, trailStart);
            if (!more)
                break;
            word = next;
        }
        return OutLine_;
    }

  private:
    WordCache cache_;  // the answers of this rebuilder's last words
    std::optional<UnknownWords> unknownWords_;
    std::string PlainLine_;
    std::string OutLine_;
    std::string core_;
    SourceSpacing spacing_;
};

// The non-empty cores that the rebuilder looks up in `line`, in order, without looking them up:
// `core(view)` for each, the view valid during the call; `prepared` holds the prepared line.
//
//   ForEachCore("«Привет», 12 мир", buffer, f)  ->  f("Привет"), f("мир")
template <typename Core>
void ForEachCore(std::string_view line, std::string& prepared, Core core) {
    prepared.assign(line);
    prepared.push_back(' ');
    if (HoldsTabOrNoBreakSpace(line)) {
        TabsToSpaces(prepared);
        NbspToSpace(prepared);
    }
    std::string_view rest = prepared;
    while (rest.size() >= 2) {
        const WordParts word = CutWordParts(rest);
        if (!word.core.empty())
            core(word.core);
    }
}

}  // namespace softhyph
