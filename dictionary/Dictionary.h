#pragma once

// The hyphenation dictionary: a word list with soft hyphens (0xAD) at the break points of each
// entry, its lookup keys, a two-letter prefix index, and the lookup itself.
//
// The word list is Windows-1251 text, one entry per line (see StringList for how the text is cut
// into lines), conventionally with a one-letter heading line before each letter's entries and an
// empty last line:
//
//   А                      key "а "   (shorter than two: a space is appended)
//   аба\xADжур             key "абажур"  (soft hyphens removed, then lowered)
//   Мос\xADква             key "москва"
//   ...
//   (empty last line)      key " "    (it closes the last letter group)
//
// The index cuts the keys into prefix groups: slot 1 holds "а " at line 0; each line whose
// two-letter prefix differs from the current one opens the next slot, except that a prefix whose
// second character is a hyphen-minus or a space opens nothing (such lines stay in the group
// before them). PrefixTable(k) is the prefix of slot k and PrefixStart(k) its first line;
// unused slots hold "" and 0.
//
// Lookup: HyphenateWord("компьютеру") on a list holding ком\xADпью\xADтер gives
// "ком\xADпью\xADтеру": the word's prefix picks a slot among slots 1..550 (none: line 0 alone
// is searched), and the lines PrefixStart(k)..PrefixStart(k+1) are searched for an equal key,
// then for a key that the word extends by one or two letters, or (for words of six or more
// characters) a key of the same length that differs only in the last two; the first line that
// passes any of the three wins. Only the first letter is lowered for matching, and the result
// keeps the word's own first byte. An unknown word comes back unchanged, an empty word empty.
//
// A word found by an ending test takes the form's breaks only where the list's own rules allow
// them in the word as written (RulesAllowBreakInWord, RussianHyphenation.h): растушевать, by
// рас·ту·ше·ва·на, is рас·ту·ше·вать, since ть has no vowel, and локали, by лок·аут, is локали,
// since the seam of the form's letters and the word's own takes no break between a consonant
// and a vowel. A word found as it stands gets its line's breaks as stored.
//
// Degenerate input: a default-constructed dictionary (the word list could not be had) or one made
// from an empty text has no lines, and every lookup of a non-empty word throws
// Error("List index out of bounds (0)"). A list that would open more than 2000 prefix groups is
// refused with an Error, since the tables hold 2000 slots.
//
// A dictionary is cheap to copy: copies share the lists and tables. The built-in list's are made
// when the program is built and used in place (InPlace, IndexImage.h), so that a start costs
// nothing and its pages load as lookups need them.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dictionary/StringList.h"

namespace softhyph {

class Dictionary {
  public:
    static constexpr int kSlots = 2000;         // PrefixTable and PrefixStart: slots 1..2000
    static constexpr int kSearchedSlots = 550;  // the lookup compares slots 1..550 only
    // Prefixes of one or two bytes: b1 b2 stands at b1 * 256 + b2, b alone at 65536 + b.
    static constexpr std::size_t kPrefixCodes = 0x10000 + 0x100;

    Dictionary();
    // Loads the word list `text`, derives the keys and builds the prefix index and the lookup
    // index.
    explicit Dictionary(std::string text);
    Dictionary(const Dictionary&);
    Dictionary& operator=(const Dictionary&);
    Dictionary(Dictionary&&) noexcept;
    Dictionary& operator=(Dictionary&&) noexcept;
    ~Dictionary();

    // The index image of this dictionary: its keys, prefix index and lookup index as bytes, in
    // the layout IndexImage.h describes; the same list always gives the same bytes.
    std::string IndexImage() const;
    // The dictionary of the word list `wordList` read in place from its index image `image`,
    // both of which must outlive it and every copy; `image` must lie on an 8-byte boundary.
    // Only pointers are set. An image of another list or layout, or a damaged one, is refused
    // with Error("the index image does not fit its word list (why)").
    static Dictionary InPlace(std::string_view wordList, std::string_view image);

    // `word` is a core: it begins and ends with a letter byte (0xC0..0xFF) and holds no space,
    // though the lookup gives a defined answer for any string. The result is left in `word` and
    // returned. This is the indexed lookup, with the same answer as HyphenateWordByScan for every
    // input.
    std::string& HyphenateWord(std::string& word) const {
        bool found;
        return HyphenateWord(word, found);
    }
    // The same, and whether the list knows the word: `found` is set when a line has an equal key
    // or passes one of the ending tests, false when the word comes back as it was for want of
    // one. A known word may have no break: жизнь is found, and comes back as it went in.
    std::string& HyphenateWord(std::string& word, bool& found) const {
        Match match;
        HyphenateWord(word, match);
        found = match != Match::None;
        return word;
    }
    // How the lookup found a word: a line with an equal key (the word itself, whose breaks are
    // the list's), or a line that passes an ending test (another form, whose breaks the word
    // takes where the rules allow them: сокет by сок, with none).
    enum class Match { None, Exact, ByEnding };
    std::string& HyphenateWord(std::string& word, Match& match) const;

    // ---- Inspection, for the tests, the benchmarks and the fuzzers; the program uses none.

    // The same lookup as a literal scan of the search range: the reference that defines the
    // answers, and slow (a group may hold tens of thousands of lines).
    std::string& HyphenateWordByScan(std::string& word) const;

    // The lines as stored, and line j's key as line j. A dictionary read in place cuts both on
    // the first call, since the lookup needs neither.
    const StringList& HyphenList() const;
    const StringList& KeyList() const;
    // slot: 0..2000 (slot 0 is unused and empty), else std::out_of_range
    std::string_view PrefixTable(int slot) const;
    std::int32_t PrefixStart(int slot) const;
    // The number of used slots.
    int SlotCount() const { return slotCount_; }

    // Which word list and index this dictionary answers from: shared by its copies, and never
    // the same for two dictionaries made apart, even one made where another stood. What is kept
    // of its answers (WordCache) is kept under it.
    std::uint64_t Identity() const { return identity_; }

  private:
    struct Range {
        std::int64_t first;
        std::int64_t last;  // included; below `first` when the range is empty
    };
    // The lookup index (Dictionary.cpp): the first slot of each one- and two-character prefix,
    // and the lines by key and by key without its last two characters (for keys of six or more
    // characters), in one KeyIndex.
    struct LookupIndex;
    // The word list's lines and keys, made with the dictionary or on first use.
    struct Lines;
    // A slot of PrefixTable: at most two characters.
    struct Prefix {
        std::uint8_t length;
        char bytes[2];
        std::string_view View() const { return {bytes, length}; }
    };
    // The prefix tables of a dictionary built at run time.
    struct Tables {
        std::array<Prefix, kSlots + 1> prefixTable{};  // slot 0 unused
        std::array<std::int32_t, kSlots + 1> prefixStart{};
        std::array<std::uint32_t, kSlots + 1> prefixStartOffset{};
    };

    const Lines& LinesOf() const;
    void BuildPrefixIndex(Tables& tables);
    void BuildLookupIndex();
    int SlotOf(std::string_view word) const;  // 0: no searched slot holds its prefix
    // What a lookup needs of its word: the slot of its prefix and the hashes it compares.
    struct Probe {
        int slot = 0;  // 0: the word's prefix is in no searched slot
        std::uint64_t hashOfWord = 0;
        std::uint64_t hashOfLess1 = 0;
        std::uint64_t hashOfLess2 = 0;
    };
    // The probe of a word whose first letter is folded, with the memory reads of its hashes'
    // slots started.
    Probe StartProbe(std::string_view folded) const;
    // The lookup of a word whose first letter is folded, from what StartProbe gave; `first` is
    // the word's own first byte.
    std::string& Answer(std::string& w, char first, Match& match, const Probe& probe) const;
    Range SearchRangeByScan(std::string_view word) const;

    std::shared_ptr<Lines> lines_;  // null for a default dictionary
    std::string_view wordList_;     // the bytes the lines lie in
    std::int64_t lineCount_ = 0;
    std::shared_ptr<const Tables> tables_;       // null for a default or an in-place dictionary
    std::span<const Prefix> prefixTable_;        // kSlots + 1 slots, or none before a build
    std::span<const std::int32_t> prefixStart_;  // likewise
    // Where line PrefixStart(k) begins in the word list, for each slot k; likewise.
    std::span<const std::uint32_t> prefixStartOffset_;
    int slotCount_ = 0;
    std::shared_ptr<const LookupIndex> index_;  // null until built
    std::uint64_t identity_ = NewIdentity();
    static std::uint64_t NewIdentity();
};

}  // namespace softhyph
