// The figures of bench/quality-report, corpus by corpus: how many of the words softhyph, TeX's
// patterns and libhyphen break, and every break of softhyph's that the list's own rules forbid.
//
//   quality_breaks DIR NAME...
//
// For each NAME, DIR holds NAME.txt (the corpus: UTF-8 text without soft hyphens), NAME.default
// and NAME.thorough (softhyph-cli's output of it, without and with --unknown-words patterns) and
// NAME.peer (peer_libhyphen's), each with U+00AD at its breaks. A word is a run of Cyrillic
// letters (А..я, Ё, ё), a combining mark after a letter (the stress mark of Това́рный) taken as
// part of it. For the words of four letters or more, it prints the share with a break
// in each output and by TeX's hyph-ru patterns and exceptions (BuiltInPatterns, two letters at
// least on either side, as TeX and Hyphenopoly set them); then, for each softhyph output, the
// breaks that RulesAllowBreakInWord refuses, counted by where the word's answer came from, and
// a few of them. A row of totals follows. "TeX ruled" counts only the words with a break of
// TeX's that the rules allow.
//
// A second table sets the thorough mode beside TeX word by word: the words TeX breaks and it
// leaves whole, by why (every break of TeX's is one the rules forbid, вы·кл; the word has the
// shape of an abbreviation in both cases, Ча·Во; other), and the words it breaks and TeX leaves
// whole; the most frequent of each follow. A third counts every word the thorough mode leaves
// whole, by why (WhyWhole): the rules allow no break in it at all, an abbreviation, glued to
// Latin letters or digits, a break only between a consonant and its vowel, held whole by the
// list, left whole by the patterns; the most frequent of each follow.
//
// Where a break came from is told again from the built-in list, since softhyph-cli does not say:
// "list" when the word, in small letters (or with е for ё), is a key of the list, "ending" when
// the lookup finds it by an ending test, "unlisted" otherwise (a part of a longer core, such as a
// word next to a Latin letter), which is "patterns" with --unknown-words patterns. A soft
// hyphen at a word's edge (beside a letter of another script, a digit, a sign) is a break after
// its last letter or before its first, which the rules never allow.

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/TextCodec.h"
#include "dictionary/BuiltInWordList.h"
#include "hyphenation/BuiltInPatterns.h"
#include "pass/UnknownWords.h"

namespace {

using namespace softhyph;

constexpr char32_t kSoftHyphen = 0xAD;
constexpr std::size_t kFewestLetters = 4;
constexpr std::size_t kExamplesShown = 4;

bool IsCyrillicLetter(char32_t c) {
    return (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451;
}

bool IsCombiningMark(char32_t c) {
    return c >= 0x300 && c <= 0x36F;
}

struct Word {
    std::string letters;              // Windows-1251, as written
    std::vector<std::size_t> breaks;  // before letters[i]; 0 and size() at the word's edges
    bool glued = false;  // right beside a Latin letter, a digit or an underscore (имя_пакета)
};

bool Glues(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "quality_breaks: cannot open %s\n", path.c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(file), {}};
}

// The words of a UTF-8 text, with the soft hyphens inside them and at their edges. Soft hyphens
// that touch no Cyrillic letter are counted in `stray`.
std::vector<Word> Words(const std::string& path, std::size_t& stray) {
    const std::string text = ReadFile(path);
    std::vector<Word> words;
    Word word;
    bool breakPending = false;     // a soft hyphen after the open word's last letter
    bool breakBeforeNext = false;  // a soft hyphen with no word open
    char32_t before = ' ';         // the last character that was no letter, mark or soft hyphen
    const auto close = [&](char32_t after) {
        if (word.letters.empty())
            return;
        if (breakPending)
            word.breaks.push_back(word.letters.size());
        word.glued = word.glued || Glues(after);
        words.push_back(std::move(word));
        word = Word{};
        breakPending = false;
    };
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = DecodeUtf8At(text, i);
        if (IsCyrillicLetter(c)) {
            if (word.letters.empty())
                word.glued = Glues(before);
            if (breakPending || (word.letters.empty() && breakBeforeNext))
                word.breaks.push_back(word.letters.size());
            breakPending = breakBeforeNext = false;
            word.letters.push_back(static_cast<char>(UnicodeToCp1251(c)));
        } else if (IsCombiningMark(c) && !word.letters.empty()) {
            // A stress mark belongs to the letter before it, and a break to after the mark.
        } else if (c == kSoftHyphen) {
            if (!word.letters.empty()) {
                breakPending = true;
            } else {
                stray += breakBeforeNext;
                breakBeforeNext = true;
            }
        } else {
            const bool ended = !word.letters.empty();
            close(c);
            if (breakBeforeNext && !ended)
                ++stray;
            breakBeforeNext = false;
            before = c;
        }
    }
    close(' ');
    stray += breakBeforeNext;
    return words;
}

std::string Lower(std::string_view word) {
    std::string lower;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        lower.push_back(static_cast<char>(byte >= 0xC0 && byte <= 0xDF ? byte + 0x20
                                          : byte == 0xA8               ? 0xB8
                                                                       : byte));
    }
    return lower;
}

std::string YoAsIe(std::string word) {
    for (char& c : word)
        if (static_cast<unsigned char>(c) == 0xB8)
            c = static_cast<char>(0xE5);
    return word;
}

std::string Utf8WithBreaks(const Word& word) {
    std::string out;
    for (std::size_t i = 0; i <= word.letters.size(); ++i) {
        for (const std::size_t at : word.breaks)
            if (at == i)
                out += "\u00B7";
        if (i < word.letters.size())
            AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(word.letters[i])));
    }
    return out;
}

// Where TeX's patterns and exceptions break `word` (Windows-1251): before word[i] for each i.
class TexBreaks {
  public:
    std::vector<std::size_t> Of(std::string_view word) {
        std::vector<std::size_t> breaks;
        const std::string lower = Lower(word);
        const RussianPatternSets& sets = BuiltInPatterns();
        if (const auto exception = sets.exceptions.find(lower);
            exception != sets.exceptions.end()) {
            for (std::size_t i = 0; i < exception->second.size(); ++i)
                if (exception->second[i])
                    breaks.push_back(i);
            return breaks;
        }
        sets.tex.Levels(lower, levels_);
        for (std::size_t i = kMinLetters; i + kMinLetters <= lower.size(); ++i)
            if (levels_[i] % 2 == 1)
                breaks.push_back(i);
        return breaks;
    }

  private:
    static constexpr std::size_t kMinLetters = 2;
    std::vector<std::uint8_t> levels_;
};

enum Source { kList, kEnding, kOther, kSources };
// The name of kOther in each mode: with the patterns, a word the list lacks takes their breaks.
constexpr std::array<const char*, kSources> kSourceNames = {"list", "ending", "unlisted"};
constexpr std::array<const char*, kSources> kThoroughSourceNames = {"list", "ending", "patterns"};

class SourceOfAnswer {
  public:
    Source Of(std::string_view word) {
        const Dictionary& dictionary = BuiltInDictionary();
        if (keys_.empty()) {
            const StringList& keys = dictionary.KeyList();
            keys_.reserve(static_cast<std::size_t>(keys.Count()));
            for (std::int64_t j = 0; j < keys.Count(); ++j)
                keys_.insert(keys.Line(j));
        }
        const std::string lower = Lower(word);
        const std::string plain = YoAsIe(lower);
        if (keys_.count(lower) || keys_.count(plain))
            return kList;
        for (const std::string& spelling : {std::string(word), lower, plain}) {
            std::string answer = spelling;
            bool found = false;
            dictionary.HyphenateWord(answer, found);
            if (found)
                return kEnding;
        }
        return kOther;
    }

  private:
    std::unordered_set<std::string_view> keys_;
};

struct ModeFigures {
    const char* const* sourceNames = kSourceNames.data();
    std::size_t broken = 0;  // words of four letters or more with a break
    std::size_t breaks = 0;  // every break, in words of any length
    std::array<std::size_t, kSources> forbidden{};
    std::size_t stray = 0;
    std::vector<std::string> examples;

    std::size_t Forbidden() const {
        return forbidden[kList] + forbidden[kEnding] + forbidden[kOther];
    }

    void Add(const ModeFigures& other) {
        broken += other.broken;
        breaks += other.breaks;
        for (std::size_t s = 0; s < kSources; ++s)
            forbidden[s] += other.forbidden[s];
        stray += other.stray;
        for (const std::string& example : other.examples)
            if (examples.size() < kExamplesShown)
                examples.push_back(example);
    }
};

// Why a word that TeX's patterns break is left whole by the thorough mode.
enum Gap { kRulesForbidTex, kAbbreviation, kOtherGap, kGaps };
constexpr std::array<const char*, kGaps> kGapNames = {
    "TeX's breaks forbidden", "in both cases, left as abbreviations", "other"};

// Why the thorough mode leaves a word whole, whether TeX breaks it or not, in this order: the
// rules allow no break in it (текст, быть: one vowel); it has the shape of an abbreviation in
// both cases (ЧаВо); every break the rules allow parts a consonant from the vowel after it,
// which the syllables forbid (эт·ой, оч·ень); it stands beside a Latin letter, a digit or an
// underscore (the thorough mode cuts a core there, so this tells only where such words stand);
// the list holds it whole (него, узнать); or the list lacks it (or finds it only by an ending
// test) and the patterns leave it whole.
enum Whole {
    kNoBreakAllowed,
    kWholeAbbreviation,
    kConsonantFromVowel,
    kGlued,
    kListHoldsIt,
    kPatternsLeaveIt,
    kWholes
};
constexpr std::array<const char*, kWholes> kWholeNames = {
    "no break the rules allow",
    "in both cases, left as abbreviations",
    "only a consonant parted from its vowel",
    "beside a Latin letter, a digit or _",
    "the list's word, held whole",
    "not the list's, the patterns break it nowhere"};

using WordCounts = std::map<std::string, std::size_t>;

std::size_t Total(const WordCounts& words) {
    std::size_t count = 0;
    for (const auto& [word, times] : words)
        count += times;
    return count;
}

struct GapFigures {
    std::array<WordCounts, kGaps> words;  // by TeX's breaks, in UTF-8
    std::size_t beyondTex = 0;            // words the thorough mode breaks and TeX leaves whole
    WordCounts beyondTexWords;
    std::array<WordCounts, kWholes> whole;  // the words the thorough mode leaves whole, by why

    std::size_t Count(Gap gap) const { return Total(words[gap]); }

    void Add(const GapFigures& other) {
        for (std::size_t g = 0; g < kGaps; ++g)
            for (const auto& [word, times] : other.words[g])
                words[g][word] += times;
        beyondTex += other.beyondTex;
        for (const auto& [word, times] : other.beyondTexWords)
            beyondTexWords[word] += times;
        for (std::size_t w = 0; w < kWholes; ++w)
            for (const auto& [word, times] : other.whole[w])
                whole[w][word] += times;
    }
};

struct CorpusFigures {
    std::size_t words = 0;
    ModeFigures byDefault, thorough;
    std::size_t texBroken = 0;
    std::size_t texBrokenByTheRules = 0;  // with a break of TeX's that the rules allow
    std::size_t peerBroken = 0;
    GapFigures gaps;

    void Add(const CorpusFigures& other) {
        words += other.words;
        byDefault.Add(other.byDefault);
        thorough.Add(other.thorough);
        texBroken += other.texBroken;
        texBrokenByTheRules += other.texBrokenByTheRules;
        peerBroken += other.peerBroken;
        gaps.Add(other.gaps);
    }
};

bool Long(const Word& word) {
    return word.letters.size() >= kFewestLetters;
}

// A break at an edge does not make a word broken.
bool BrokenInside(const Word& word) {
    for (const std::size_t at : word.breaks)
        if (at > 0 && at < word.letters.size())
            return true;
    return false;
}

// `longWords`, when given, receives the output's words of four letters or more.
ModeFigures ScanSofthyph(const std::string& path, std::size_t words, bool withPatterns,
                         SourceOfAnswer& sources, std::vector<Word>* longWords = nullptr) {
    ModeFigures figures;
    if (withPatterns)
        figures.sourceNames = kThoroughSourceNames.data();
    std::size_t long_words = 0;
    for (Word& word : Words(path, figures.stray)) {
        long_words += Long(word);
        figures.broken += Long(word) && BrokenInside(word);
        figures.breaks += word.breaks.size();
        bool shown = false;
        for (const std::size_t at : word.breaks) {
            if (RulesAllowBreakInWord(word.letters, at))
                continue;
            const Source source = sources.Of(word.letters);
            ++figures.forbidden[source];
            if (!shown && figures.examples.size() < kExamplesShown)
                figures.examples.push_back(Utf8WithBreaks(word) + " (" +
                                           figures.sourceNames[source] + ")");
            shown = true;
        }
        if (longWords && Long(word))
            longWords->push_back(std::move(word));
    }
    if (long_words != words) {
        std::fprintf(stderr, "quality_breaks: %s holds %zu words of four letters, the corpus %zu\n",
                     path.c_str(), long_words, words);
        std::exit(1);
    }
    return figures;
}

bool RulesAllowOneOf(const Word& word) {
    return std::any_of(word.breaks.begin(), word.breaks.end(),
                       [&](std::size_t at) { return RulesAllowBreakInWord(word.letters, at); });
}

Whole WhyWhole(const Word& word, SourceOfAnswer& sources) {
    const std::string_view letters = word.letters;
    if (!RulesAllowSomeBreak(letters))
        return kNoBreakAllowed;
    if (IsMixedCaseAbbreviation(letters))
        return kWholeAbbreviation;
    bool syllable = false;
    for (std::size_t i = 1; i < letters.size() && !syllable; ++i)
        syllable = RulesAllowBreakInWord(letters, i, i);
    if (!syllable)
        return kConsonantFromVowel;
    if (word.glued)
        return kGlued;
    return sources.Of(letters) == kList ? kListHoldsIt : kPatternsLeaveIt;
}

// The words TeX breaks and the thorough mode leaves whole, by why, and those it breaks and TeX
// does not; `texWords` holds the corpus's words of four letters or more with TeX's breaks. And
// every word the thorough mode leaves whole, by why.
GapFigures Gaps(const std::vector<Word>& texWords, const std::vector<Word>& thorough,
                SourceOfAnswer& sources) {
    GapFigures gaps;
    for (std::size_t i = 0; i < texWords.size(); ++i) {
        const Word& tex = texWords[i];
        if (!BrokenInside(thorough[i]))
            ++gaps.whole[WhyWhole(tex, sources)][Utf8WithBreaks(Word{tex.letters, {}})];
        if (BrokenInside(thorough[i])) {
            if (tex.breaks.empty()) {
                ++gaps.beyondTex;
                ++gaps.beyondTexWords[Utf8WithBreaks(thorough[i])];
            }
            continue;
        }
        if (tex.breaks.empty())
            continue;
        const Gap gap = !RulesAllowOneOf(tex)                  ? kRulesForbidTex
                        : IsMixedCaseAbbreviation(tex.letters) ? kAbbreviation
                                                               : kOtherGap;
        ++gaps.words[gap][Utf8WithBreaks(tex)];
    }
    return gaps;
}

CorpusFigures Measure(const std::string& stem, SourceOfAnswer& sources) {
    CorpusFigures figures;
    TexBreaks tex;
    std::size_t stray = 0;
    std::vector<Word> texWords;
    for (Word& word : Words(stem + ".txt", stray)) {
        if (!Long(word))
            continue;
        ++figures.words;
        word.breaks = tex.Of(word.letters);
        figures.texBroken += !word.breaks.empty();
        figures.texBrokenByTheRules += RulesAllowOneOf(word);
        texWords.push_back(std::move(word));
    }
    std::size_t peerWords = 0;
    for (const Word& word : Words(stem + ".peer", stray)) {
        peerWords += Long(word);
        figures.peerBroken += Long(word) && BrokenInside(word);
    }
    if (peerWords != figures.words) {
        std::fprintf(stderr, "quality_breaks: %s.peer holds other words than the corpus\n",
                     stem.c_str());
        std::exit(1);
    }
    figures.byDefault = ScanSofthyph(stem + ".default", figures.words, false, sources);
    std::vector<Word> thorough;
    figures.thorough = ScanSofthyph(stem + ".thorough", figures.words, true, sources, &thorough);
    figures.gaps = Gaps(texWords, thorough, sources);
    return figures;
}

double Share(std::size_t part, std::size_t whole) {
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

std::string Forbidden(const ModeFigures& mode) {
    std::string text = std::to_string(mode.Forbidden());
    text.append(" of ").append(std::to_string(mode.breaks));
    if (mode.Forbidden()) {
        for (std::size_t s = 0; s < kSources; ++s) {
            text.append(s ? ", " : " (").append(mode.sourceNames[s]).append(" ");
            text.append(std::to_string(mode.forbidden[s]));
        }
        text.append(")");
    }
    if (mode.stray)
        text.append(", ").append(std::to_string(mode.stray)).append(" outside Cyrillic words");
    return text;
}

void PrintRow(const std::string& name, const CorpusFigures& figures) {
    std::printf(
        "%-24s %8zu %7.1f %% %7.1f %% %7.1f %% %7.1f %% %7.1f %%   default %s; thorough %s\n",
        name.c_str(), figures.words, Share(figures.byDefault.broken, figures.words),
        Share(figures.thorough.broken, figures.words), Share(figures.texBroken, figures.words),
        Share(figures.texBrokenByTheRules, figures.words), Share(figures.peerBroken, figures.words),
        Forbidden(figures.byDefault).c_str(), Forbidden(figures.thorough).c_str());
    for (const auto& [mode, figuresOfMode] :
         {std::pair{"default", &figures.byDefault}, std::pair{"thorough", &figures.thorough}}) {
        if (figuresOfMode->examples.empty())
            continue;
        std::printf("%-24s   %s:", "", mode);
        for (const std::string& example : figuresOfMode->examples)
            std::printf(" %s", example.c_str());
        std::printf("\n");
    }
}

// The most frequent of `words`, with how often each occurs.
std::string MostFrequent(const WordCounts& words, std::size_t kShown = 8) {
    std::vector<std::pair<std::size_t, std::string>> byCount;
    for (const auto& [word, times] : words)
        byCount.emplace_back(times, word);
    std::stable_sort(byCount.begin(), byCount.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string text;
    for (std::size_t i = 0; i < byCount.size() && i < kShown; ++i)
        text.append(i ? ", " : "")
            .append(byCount[i].second)
            .append(" ")
            .append(std::to_string(byCount[i].first));
    return text;
}

void PrintGapRow(const std::string& name, const CorpusFigures& figures) {
    const GapFigures& gaps = figures.gaps;
    std::printf("%-24s %8zu %9zu %9zu %9zu %9zu %9zu\n", name.c_str(), figures.thorough.broken,
                figures.texBroken, gaps.Count(kRulesForbidTex), gaps.Count(kAbbreviation),
                gaps.Count(kOtherGap), gaps.beyondTex);
}

void PrintWholeRow(const std::string& name, const CorpusFigures& figures) {
    std::printf("%-24s %8zu", name.c_str(), figures.words - figures.thorough.broken);
    for (const WordCounts& words : figures.gaps.whole)
        std::printf(" %9zu", Total(words));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: quality_breaks DIR NAME...\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    std::printf("%-24s %8s %9s %9s %9s %9s %9s   %s\n", "corpus", "words", "default", "thorough",
                "TeX", "TeX ruled", "libhyphen", "breaks the rules forbid, of all softhyph's");
    SourceOfAnswer sources;
    CorpusFigures total;
    total.thorough.sourceNames = kThoroughSourceNames.data();
    std::vector<std::pair<std::string, CorpusFigures>> corpora;
    for (int i = 2; i < argc; ++i) {
        const CorpusFigures figures = Measure(dir + "/" + argv[i], sources);
        PrintRow(argv[i], figures);
        total.Add(figures);
        corpora.emplace_back(argv[i], figures);
    }
    PrintRow("total", total);

    std::printf(
        "\nThe words of 4 letters or more that TeX breaks and the thorough mode leaves "
        "whole, by why, and those it breaks and TeX leaves whole:\n");
    std::printf("%-24s %8s %9s %9s %9s %9s %9s\n", "corpus", "thorough", "TeX", "forbidden",
                "abbrev.", "other", "not TeX");
    for (const auto& [name, figures] : corpora)
        PrintGapRow(name, figures);
    PrintGapRow("total", total);
    for (std::size_t g = 0; g < kGaps; ++g) {
        if (!total.gaps.words[g].empty())
            std::printf("  %s: %s\n", kGapNames[g], MostFrequent(total.gaps.words[g]).c_str());
    }
    if (!total.gaps.beyondTexWords.empty())
        std::printf("  not TeX: %s\n", MostFrequent(total.gaps.beyondTexWords).c_str());

    std::printf(
        "\nThe words of 4 letters or more that the thorough mode leaves whole, by why: no break "
        "the rules allow, an abbreviation in both cases, only a consonant parted from its vowel, "
        "beside a Latin letter, a digit or _, the list's word held whole, the patterns':\n");
    std::printf("%-24s %8s %9s %9s %9s %9s %9s %9s\n", "corpus", "whole", "no break", "abbrev.",
                "cons.|vow", "glued", "list", "patterns");
    for (const auto& [name, figures] : corpora)
        PrintWholeRow(name, figures);
    PrintWholeRow("total", total);
    for (std::size_t w = 0; w < kWholes; ++w) {
        if (!total.gaps.whole[w].empty())
            std::printf("  %s (%zu words): %s\n", kWholeNames[w], total.gaps.whole[w].size(),
                        MostFrequent(total.gaps.whole[w], 12).c_str());
    }
    return 0;
}
