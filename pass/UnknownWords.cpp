#include "pass/UnknownWords.h"

#include <algorithm>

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

}  // namespace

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
    // The spellings to look up, in order: as it stands, in small letters, with е for ё.
    std::string candidates[3];
    std::size_t count = 0;
    candidates[count++] = spelling;
    if (lowerCapitals_ && InCapitals(spelling)) {
        std::string lower(spelling);
        for (char& c : lower)
            c = static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(c)));
        candidates[count++] = std::move(lower);
    }
    if (IsYo(At(spelling, 0))) {
        std::string ie = candidates[count - 1];
        ie[0] = static_cast<char>(At(ie, 0) == kSmallYo ? kSmallIe : kCapitalIe);
        candidates[count++] = std::move(ie);
    }
    for (std::size_t k = asItStands ? 0 : 1; k < count; ++k) {
        std::string& word = candidates[k];
        bool found = false;
        // A word that begins with ё has no letter byte first, and the list holds such words
        // with е: the dictionary is asked only for that spelling.
        if (IsYo(At(word, 0)))
            continue;
        dictionary_.HyphenateWord(word, found);
        if (found) {
            result = PutBreaksInto(spelling, word);
            return true;
        }
    }
    return false;
}

std::string UnknownWords::HyphenatePart(std::string_view part) {
    if (part.empty())
        return {};
    std::string result;
    if (FromTheList(part, true, result))
        return result;
    // An abbreviation is never broken, and one written in both cases is told by its letters
    // (КЗоТ, ГОСТа); the patterns would break it as a word.
    if (IsMixedCaseAbbreviation(part))
        return std::string(part);
    return hyphenator_.Hyphenate(part);
}

void UnknownWords::Hyphenate(std::string_view lead, std::string& core) {
    const bool yoBefore = !lead.empty() && IsYo(At(lead, lead.size() - 1));
    std::string word = yoBefore ? lead.back() + core : core;

    // The whole word first, in small letters or with е for its ё (ЧЕЛОВЕК-НЕВИДИМКА); as it
    // stands the dictionary has not found it. A word of one part is the part itself.
    std::string result;
    const bool onePart = std::all_of(word.begin(), word.end(), [](char c) {
        return IsRussianLetter(static_cast<unsigned char>(c));
    });
    if (onePart || !FromTheList(word, false, result)) {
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
    core = std::move(result);
}

}  // namespace softhyph
