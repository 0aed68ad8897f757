#include "pass/UnknownWords.h"

#include <algorithm>

#include "base/TextCodec.h"
#include "base/Windows1251.h"

namespace softhyph {

namespace {

constexpr auto kSoftHyphen = static_cast<char>(cp1251::kSoftHyphen);
constexpr unsigned char kCapitalYo = 0xA8;  // Ё
constexpr unsigned char kSmallYo = cp1251::kSmallYo;
constexpr unsigned char kCapitalIe = 0xC5;  // Е
constexpr unsigned char kSmallIe = 0xE5;    // е

unsigned char At(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

bool IsYo(unsigned char byte) {
    return byte == kSmallYo || byte == kCapitalYo;
}

bool IsRussianLetter(unsigned char byte) {
    return byte >= cp1251::kFirstLetter || IsYo(byte);
}

bool IsCapital(unsigned char byte) {
    return (byte >= cp1251::kFirstLetter && byte < cp1251::kFirstSmallLetter) || byte == kCapitalYo;
}

// `original` with a soft hyphen wherever `hyphenated`, which has the same characters apart from
// its soft hyphens (and perhaps their case), has one.
std::string PutBreaksInto(std::string_view original, std::string_view hyphenated) {
    std::string result;
    result.reserve(hyphenated.size());
    std::size_t next = 0;
    for (const char c : hyphenated) {
        if (c == kSoftHyphen) {
            result.push_back(kSoftHyphen);
        } else {
            if (next == original.size())
                return std::string(original);
            result.push_back(original[next++]);
        }
    }
    return next == original.size() ? result : std::string(original);
}

bool IsSmall(unsigned char byte) {
    return byte >= cp1251::kFirstSmallLetter || byte == kSmallYo;
}

bool IsVowelLetter(unsigned char byte) {
    switch (cp1251::ToLower(byte)) {
        case 0xE0:  // а
        case 0xE5:  // е
        case kSmallYo:
        case 0xE8:  // и
        case 0xEE:  // о
        case 0xF3:  // у
        case 0xFB:  // ы
        case 0xFD:  // э
        case 0xFE:  // ю
        case 0xFF:  // я
            return true;
        default:
            return false;
    }
}

// The endings of Russian inflection, in small letters: a noun's, an adjective's, a verb's, and
// the empty one of a noun's nominative (экран beside экра·на).
const std::vector<std::string>& Endings() {
    static const std::vector<std::string> endings = [] {
        std::vector<std::string> inWindows1251;
        for (const std::string_view ending :
             {"",   "а",  "е",   "и",   "й",   "о",   "у",   "ы",   "ь",   "ю",  "я",  "ам",
              "ах", "ая", "ев",  "ее",  "ей",  "ем",  "ею",  "ие",  "ий",  "им", "их", "ми",
              "ов", "ое", "ой",  "ом",  "ою",  "ую",  "ые",  "ый",  "ым",  "ых", "юю", "ям",
              "ях", "яя", "ами", "его", "ему", "ими", "ого", "ому", "ыми", "ями"})
            inWindows1251.push_back(EncodeCp1251(ending).bytes);
        return inWindows1251;
    }();
    return endings;
}

bool IsEnding(std::string_view letters) {
    return std::find(Endings().begin(), Endings().end(), letters) != Endings().end();
}

std::string Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

bool RulesAllowSomeBreak(std::string_view word) {
    // Asked of most words of a text in the thorough mode: each hyphen-free part once, for a
    // break after its first vowel and its second letter, up to its last vowel and its last
    // letter but one, before no ь, ъ or й (RulesAllowBreak).
    constexpr std::size_t kEdge = 2;
    for (std::size_t begin = 0; begin < word.size();) {
        std::size_t end = word.find('-', begin);
        if (end == std::string_view::npos)
            end = word.size();
        const std::string_view part = word.substr(begin, end - begin);
        std::size_t firstVowel = part.size(), lastVowel = part.size();
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (IsVowelLetter(At(part, i))) {
                firstVowel = std::min(firstVowel, i);
                lastVowel = i;
            }
        }
        if (lastVowel < part.size() && part.size() >= 2 * kEdge) {
            // Between the first vowel and the last one, a vowel stands on either side.
            for (std::size_t i = std::max(firstVowel + 1, kEdge);
                 i <= std::min(lastVowel, part.size() - kEdge); ++i) {
                const unsigned char lower = cp1251::ToLower(At(part, i));
                if (lower != 0xFC && lower != 0xFA && lower != 0xE9)  // ь ъ й
                    return true;
            }
        }
        begin = end + 1;
    }
    return false;
}

bool IsTheListsOwnAnswer(Dictionary::Match match, std::string_view answer) {
    if (match == Dictionary::Match::Exact)
        return true;
    if (match == Dictionary::Match::None)
        return false;
    return answer.find(kSoftHyphen) != std::string_view::npos || !RulesAllowSomeBreak(answer);
}

bool InCapitals(std::string_view word) {
    std::size_t capitals = 0;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsSmall(byte))
            return false;
        capitals += IsCapital(byte) ? 1 : 0;
    }
    return capitals >= 2;
}

bool IsMixedCaseAbbreviation(std::string_view part) {
    for (std::size_t i = 1; i < part.size(); ++i) {
        const unsigned char before = At(part, i - 1), here = At(part, i);
        if (IsSmall(before) && IsCapital(here))
            return true;  // вУЗе, ЧаВо, КЗоТ
        if (i >= 2 && IsCapital(At(part, i - 2)) && IsCapital(before) && IsSmall(here))
            return true;  // ГОСТа
    }
    return false;
}

void LookUpInSmallLetters(const Dictionary& dictionary, std::string_view lead, std::string& core) {
    const bool yoBefore = !lead.empty() && IsYo(At(lead, lead.size() - 1));
    std::string word = yoBefore ? lead.back() + core : core;
    if (word.empty())
        return;
    std::string lower = word;
    for (char& c : lower)
        c = static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(c)));
    if (IsYo(At(lower, 0)))
        lower[0] = static_cast<char>(kSmallIe);
    bool found = false;
    dictionary.HyphenateWord(lower, found);
    if (!found)
        return;
    std::string result = PutBreaksInto(word, lower);
    if (yoBefore) {
        result.erase(0, 1);
        if (!result.empty() && result[0] == kSoftHyphen)
            result.erase(0, 1);
    }
    core = std::move(result);
}

bool UnknownWords::FromTheList(std::string_view spelling, bool asItStands, std::string& result) {
    // The spellings to look up, in order: as it stands, in small letters, with е for a ё at
    // either end (the list holds ёлка as елка, and бельё as белье).
    std::string candidates[3];
    std::size_t count = 0;
    candidates[count++] = spelling;
    if (lowerCapitals_ && InCapitals(spelling))
        candidates[count++] = Lowered(spelling);
    const bool yoFirst = IsYo(At(spelling, 0));
    const bool yoLast = spelling.size() > 1 && IsYo(At(spelling, spelling.size() - 1));
    if (yoFirst || yoLast) {
        std::string ie = candidates[count - 1];
        for (const std::size_t at : {std::size_t{0}, ie.size() - 1}) {
            if ((at == 0 ? yoFirst : yoLast) && IsYo(At(ie, at)))
                ie[at] = static_cast<char>(At(ie, at) == kSmallYo ? kSmallIe : kCapitalIe);
        }
        candidates[count++] = std::move(ie);
    }
    for (std::size_t k = asItStands ? 0 : 1; k < count; ++k) {
        std::string& word = candidates[k];
        // A word that begins with ё has no letter byte first, and the list holds such words
        // with е: the dictionary is asked only for that spelling.
        if (IsYo(At(word, 0)))
            continue;
        Dictionary::Match match;
        dictionary_.HyphenateWord(word, match);
        if (IsTheListsOwnAnswer(match, word)) {
            result = PutBreaksInto(spelling, word);
            return true;
        }
    }
    return false;
}

bool UnknownWords::AsAWordInOddCase(std::string_view part, std::string& result) {
    // Two capitals at the start, then small letters only, three or more: the first two letters
    // set off, as a menu marks its key (ПРописные, ДВумя). An abbreviation of two letters takes
    // an ending of one or two (ЦКа, ЦКом); ГОСТами has a capital more.
    constexpr std::size_t kFewestSmallAfterTwoCapitals = 3;
    std::size_t capitalVowels = 0;
    bool smallAfterTwoCapitals = part.size() >= 2 + kFewestSmallAfterTwoCapitals &&
                                 IsCapital(At(part, 0)) && IsCapital(At(part, 1));
    for (std::size_t i = 0; i < part.size(); ++i) {
        const unsigned char byte = At(part, i);
        capitalVowels += IsCapital(byte) && IsVowelLetter(byte);
        smallAfterTwoCapitals = smallAfterTwoCapitals && (i < 2 || IsSmall(byte));
    }
    if (capitalVowels < 2 && !smallAfterTwoCapitals)
        return false;
    std::string lower = Lowered(part);
    if (IsYo(At(lower, 0)))
        return false;
    Dictionary::Match match;
    dictionary_.HyphenateWord(lower, match);
    if (match != Dictionary::Match::Exact)
        return false;
    result = PutBreaksInto(part, lower);
    return true;
}

bool UnknownWords::AsGluedWords(std::string_view part, std::string& result) {
    constexpr std::size_t kFewestLetters = 3;
    std::string joined;
    std::size_t begin = 0;
    for (std::size_t end = 1; end <= part.size(); ++end) {
        if (end < part.size() && !(IsSmall(At(part, end - 1)) && IsCapital(At(part, end))))
            continue;
        const std::string_view piece = part.substr(begin, end - begin);
        if (piece.size() < kFewestLetters)
            return false;
        for (std::size_t i = 1; i < piece.size(); ++i)
            if (!IsSmall(At(piece, i)))
                return false;
        std::string answer;
        if (!FromTheList(piece, true, answer))
            answer = hyphenator_.Hyphenate(piece);
        if (begin > 0 && RulesAllowBreakInWord(part, begin))
            joined.push_back(kSoftHyphen);
        joined += answer;
        begin = end;
    }
    result = std::move(joined);
    return true;
}

bool UnknownWords::FromTheStemsForms(std::string_view part, std::string& result) {
    constexpr std::size_t kFewestStemLetters = 3;
    constexpr std::size_t kLongestOwnEnding = 2;
    if (part.size() <= kFewestStemLetters || !RulesAllowSomeBreak(part) ||
        (!lowerCapitals_ && InCapitals(part)))
        return false;
    const std::string lower = Lowered(part);
    // The list holds a word that begins with ё with е, which no form of its stem is looked up by.
    if (IsYo(At(lower, 0)))
        return false;
    std::string yoAsIe = lower;
    std::replace(yoAsIe.begin(), yoAsIe.end(), static_cast<char>(kSmallYo),
                 static_cast<char>(kSmallIe));
    if (exceptions_.find(yoAsIe) != exceptions_.end())
        return false;
    const std::size_t n = lower.size();
    taken_.assign(n + 1, 0);
    refused_.assign(n + 1, 0);
    for (std::size_t ownEnding = 1; ownEnding <= kLongestOwnEnding; ++ownEnding) {
        if (n < kFewestStemLetters + ownEnding)
            break;
        const std::size_t stem = n - ownEnding;
        if (!IsEnding(std::string_view(lower).substr(stem)))
            continue;
        bool anyAllowed = false;
        for (std::size_t i = 1; i <= stem && !anyAllowed; ++i)
            anyAllowed = RulesAllowBreakInWord(lower, i, stem);
        if (!anyAllowed)
            continue;
        for (const std::string& ending : Endings()) {
            const std::size_t formSize = stem + ending.size();
            if (formSize == n && std::string_view(lower).substr(stem) == ending)
                continue;  // the part itself
            form_.assign(lower, 0, stem).append(ending);
            const std::string letters = form_;
            Dictionary::Match match;
            dictionary_.HyphenateWord(form_, match);
            if (match != Dictionary::Match::Exact || form_.size() == letters.size())
                continue;
            // Before which of the form's letters it breaks, up to the end of the stem.
            std::size_t at = 0;
            bool breakHere = false;
            for (const char c : form_) {
                if (c == kSoftHyphen) {
                    breakHere = true;
                    continue;
                }
                if (at > stem)
                    break;
                if (breakHere) {
                    if (RulesAllowBreakInWord(lower, at, stem))
                        taken_[at] = 1;
                } else if (at < stem && RulesAllowBreakInWord(letters, at)) {
                    refused_[at] = 1;
                }
                breakHere = false;
                ++at;
            }
        }
    }
    std::string broken;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (taken_[i] && !refused_[i]) {
            broken.push_back(kSoftHyphen);
            any = true;
        }
        broken.push_back(part[i]);
    }
    if (any)
        result = std::move(broken);
    return any;
}

void UnknownWords::HyphenateAListWord(std::string_view lead, std::string& core,
                                      std::string_view trail) {
    if ((!lead.empty() && IsYo(At(lead, lead.size() - 1))) ||
        (!trail.empty() && IsYo(At(trail, 0))))
        return;
    if (!std::all_of(core.begin(), core.end(),
                     [](char c) { return IsRussianLetter(static_cast<unsigned char>(c)); }))
        return;
    std::string result;
    if (FromTheStemsForms(core, result))
        core = std::move(result);
}

std::string UnknownWords::HyphenatePart(std::string_view part) {
    if (part.empty())
        return {};
    std::string result;
    if (FromTheList(part, true, result)) {
        // A list word without a break.
        if (result.size() == part.size())
            FromTheStemsForms(part, result);
        return result;
    }
    // An abbreviation is never broken, and one written in both cases is told by its letters
    // (КЗоТ, ГОСТа); the patterns would break it as a word. A list word in an odd case
    // (РАЗМЕРа) and list words glued together (НомерВерсии) look alike, and are told apart.
    if (IsMixedCaseAbbreviation(part)) {
        if (AsAWordInOddCase(part, result) || AsGluedWords(part, result))
            return result;
        return std::string(part);
    }
    result = hyphenator_.Hyphenate(part);
    if (result.size() == part.size())
        FromTheStemsForms(part, result);
    return result;
}

void UnknownWords::Hyphenate(std::string_view lead, std::string& core, std::string_view trail) {
    const bool yoBefore = !lead.empty() && IsYo(At(lead, lead.size() - 1));
    const bool yoAfter = !trail.empty() && IsYo(At(trail, 0));
    std::string word = yoBefore ? lead.back() + core : core;
    if (yoAfter)
        word.push_back(trail.front());

    // The whole word first, in small letters or with е for its ё (ЧЕЛОВЕК-НЕВИДИМКА); as it
    // stands the dictionary has not found it. A word of one part is the part itself.
    std::string result;
    const bool onePart = std::all_of(word.begin(), word.end(), [](char c) {
        return IsRussianLetter(static_cast<unsigned char>(c));
    });
    if (onePart || !FromTheList(word, yoAfter, result)) {
        // The runs of Russian letters, each on its own; the bytes between them stay as they are.
        result.clear();
        result.reserve(2 * word.size());
        for (std::size_t begin = 0; begin < word.size();) {
            std::size_t end = begin;
            while (end < word.size() && IsRussianLetter(At(word, end)))
                ++end;
            if (end == begin) {
                result.push_back(word[begin++]);
                continue;
            }
            result += HyphenatePart(std::string_view(word).substr(begin, end - begin));
            begin = end;
        }
    }

    if (yoBefore) {
        // The ё stays in the lead; a break right after it would stand before the core.
        result.erase(0, 1);
        if (!result.empty() && result[0] == kSoftHyphen)
            result.erase(0, 1);
    }
    if (yoAfter) {
        // Likewise the ё after the core stays in the trail.
        result.pop_back();
        if (!result.empty() && result.back() == kSoftHyphen)
            result.pop_back();
    }
    core = std::move(result);
}

}  // namespace softhyph
