#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/TextCodec.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordCache.h"
#include "pass/CombiningMarks.h"
#include "pass/HyphenationSettings.h"
#include "pass/SourceSpacing.h"
#include "pass/WordSplitting.h"

namespace softhyph {

// One non-empty line of R2 rebuilt as the pass rebuilds it: every core hyphenated (the line split
// with tabs as two spaces and no-break spaces as spaces, each kept as it was in the output), a
// space added unless it ends with one. The text of an output
// line depends on its plain line alone, so lines can be rebuilt in any order, on any thread (one
// rebuilder each, which keeps the answers of its last words: WordCache.h). The result stays valid
// until the next call. Given settings, each core's answer is made as they want it
// (HyphenationSettings.h): with the patterns for unknown words, a core the dictionary does not
// find gets its breaks from them (UnknownWords.h). Given the line's foreign characters (the code
// points of its 0x98 bytes), a combining mark goes with the letter before it: a core is looked
// up without its marks, and its breaks stand after them (CombiningMarks.h).
//
//   LineRebuilder rebuild(dictionary);
//   rebuild("Абажур и книгами.")  ->  "Аба·жур и кни·га·ми. "
class LineRebuilder {
  public:
    explicit LineRebuilder(const Dictionary& dictionary, const HyphenationSettings& settings = {});
    ~LineRebuilder();

    const std::string& operator()(std::string_view line, std::span<const char32_t> foreign = {});

    // The line with soft hyphens put in and nothing else changed: as above, without the space
    // the pass adds at the end (softhyph-cli's text output, which gives its input back).
    //
    //   rebuild.Exact("Абажур и книгами.")  ->  "Аба·жур и кни·га·ми."
    //   rebuild.Exact("абажур\t")           ->  "аба·жур\t"
    const std::string& Exact(std::string_view line, std::span<const char32_t> foreign = {}) {
        (*this)(line, foreign);
        // The pass adds its space unless the line ends in a space, a tab or a no-break space.
        if (!line.empty() && line.back() != ' ' && line.back() != '\t' && line.back() != '\xA0')
            OutLine_.pop_back();
        return OutLine_;
    }

    // Exact's line, for a line in UTF-8 and its UTF-8 output: appended to `out`, every byte of
    // the line as it came but for the soft hyphens (U+00AD) put into its cores. Only the cores
    // are looked at in Windows-1251; the rest (spaces, punctuation, Latin, digits) is copied.
    // Each byte that belongs to no character is counted in `invalid` at its offset plus
    // `offset`, as EncodeCp1251 counts it. A line without a line break:
    //
    //   rebuild.AppendExactUtf8("«Абажур», 12 pt", out, invalid, 0)  ->  out "«Аба·жур», 12 pt"
    //
    // Each core's answer is the one Exact gives, the settings' included.
    //
    // False, with `out` and `invalid` as they were, when the line must take the way through
    // Windows-1251 (EncodeCp1251, Exact, DecodeCp1251), which gives the same bytes for all
    // others: a combining mark in it (CombiningMarks.h), or an answer that is more than the
    // core with soft hyphens put in (a word list's own form).
    bool AppendExactUtf8(std::string_view line, std::string& out, InvalidBytes& invalid,
                         std::size_t offset);

    // The same, with the pass's points for the style carry-over and the word report:
    // `startLine()` once the line is prepared; `wordStep(core, outLength)` for each non-empty
    // core before its lookup, as the line has it, with the length of the output line before the
    // word's lead; and `looked(outLength, core, found)` after it, with the length before the
    // core, which reaches over the marks of its last letter.
    template <typename StartLine, typename WordStep, typename Looked>
    const std::string& operator()(std::string_view line, std::span<const char32_t> foreign,
                                  StartLine startLine, WordStep wordStep, Looked looked) {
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
        // Nearly every line holds no combining mark, and is cut and looked up as it stands.
        const bool marks = HoldsCombiningMark(foreign);
        std::size_t foreignBefore = 0;  // the line's 0x98 bytes before the current word
        WordParts word = CutWordParts(rest);
        for (;;) {
            const auto wordStart = static_cast<std::size_t>(word.lead.data() - PlainLine_.data());
            std::size_t trailStart = wordStart + word.lead.size() + word.core.size();
            const bool more = rest.size() >= 2;
            WordParts next;
            if (more)
                next = CutWordParts(rest);
            bool found = false;
            std::string_view lead = word.lead;
            std::string_view trail = word.trail;
            if (!word.core.empty()) {
                wordStep(word.core, OutLine_.size());
                const bool marked =
                    marks && coreMarks_.TakeOutOfWord(
                                 lead, word.core,
                                 ForeignOf(word.lead, foreign, foreignBefore, word.core), core_);
                if (!marked)
                    core_.assign(word.core);
                // Text repeats its words: most are answered from the cache of the last ones, and
                // the rest by the dictionary, one at a time. (Starting the dictionary's reads
                // ahead, for the next word or for a line's or a piece's misses together, gains
                // nothing measurable in real prose: the cache answers most words from memory
                // close by.)
                if (settings_)
                    original_.assign(core_);
                cache_.HyphenateWord(core_, found);
                if (settings_)
                    settings_->Apply(lead, trail, original_, core_, found);
                if (marked)
                    coreMarks_.PutBack(core_);
                if (marks) {
                    // The marks of the core's last letter are the word's, not its trail's.
                    const std::size_t ownMarks =
                        LeadingMarks(trail, ForeignOf(trail, foreign,
                                                      foreignBefore + ForeignBytesIn(word.lead) +
                                                          ForeignBytesIn(word.core)));
                    core_.append(trail.substr(0, ownMarks));
                    trail.remove_prefix(ownMarks);
                    trailStart += ownMarks;
                }
            } else {
                core_.clear();
            }
            if (marks)
                foreignBefore += ForeignBytesIn(word.lead) + ForeignBytesIn(word.core) +
                                 ForeignBytesIn(word.trail);
            // Words split at the prepared spaces; the output keeps the source's tabs and
            // no-break spaces.
            spacing_.Restore(OutLine_, word.lead, wordStart);
            if (!core_.empty())
                looked(OutLine_.size(), std::string_view(core_), found);
            OutLine_.append(core_);
            spacing_.Restore(OutLine_, trail, trailStart);
            if (!more)
                break;
            word = next;
        }
        return OutLine_;
    }

  private:
    class Utf8Output;  // where AppendExactUtf8 writes
    // A core of the line AppendExactUtf8 is given, at [from, to) of `line` and in the first
    // `length` bytes of original_ in Windows-1251, written with the soft hyphens of its answer;
    // false when the answer is more than that. `letters`: the core is letters А..я alone, two
    // bytes each (nearly every core is), so that a character's source is found without reading
    // the ones before it.
    bool AppendCoreUtf8(std::string_view line, std::size_t from, std::size_t to, std::size_t length,
                        bool letters, Utf8Output& out);
    // The places `after` (bit i: a soft hyphen after character i) written into that core.
    void AppendPlacesUtf8(std::string_view line, std::size_t from, std::size_t to, bool letters,
                          Utf8Output& out, std::uint64_t after);
    // Which ё stands just before the core at [from, to) of `line` and just after it: 0 for
    // none, 1 for ё, 2 for Ё, the one after times 4. They are the only bytes of the lead and
    // the trail that the settings look at.
    static unsigned YoBeside(std::string_view line, std::size_t from, std::size_t to);
    // The settings' answer for `core` (Windows-1251) with `yo` beside it, in core_.
    const std::string& SettingsAnswer(std::string_view core, unsigned yo);
    // `answer`'s places in `core`, as AppendAnswerUtf8 reads it; false when it is more than that.
    static bool PlacesOf(std::string_view core, std::string_view answer, std::uint32_t& after);
    // `answer` for that core written as AppendCoreUtf8 writes it; false when it is more than
    // the core with soft hyphens put in, one at most after each character and none before the
    // first.
    bool AppendAnswerUtf8(std::string_view line, std::size_t from, std::size_t to,
                          std::size_t length, Utf8Output& out, std::string_view answer);
    class SettingsAnswers;  // the settings' answers of the last cores, as places

    WordCache cache_;                       // the answers of this rebuilder's last words
    std::optional<SettingsStep> settings_;  // none when the settings change nothing
    std::unique_ptr<SettingsAnswers> settingsAnswers_;  // with settings_
    std::string PlainLine_;
    std::string OutLine_;
    std::string core_;
    std::string original_;  // the core before its lookup, for the settings
    CoreMarks coreMarks_;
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
