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

bool AllCapitals(std::string_view part) {
    return part.size() >= 2 && std::all_of(part.begin(), part.end(), [](char c) {
               return IsCapital(static_cast<unsigned char>(c));
           });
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

}  // namespace

std::string UnknownWords::HyphenatePart(std::string_view part) {
    if (part.empty())
        return {};
    // The spellings to look up, in order: as it stands, in small letters, with е for ё.
    std::string candidates[3];
    std::size_t count = 0;
    candidates[count++] = part;
    if (AllCapitals(part)) {
        std::string lower(part);
        for (char& c : lower)
            c = static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(c)));
        candidates[count++] = std::move(lower);
    }
    if (IsYo(At(part, 0))) {
        std::string ie = candidates[count - 1];
        ie[0] = static_cast<char>(At(ie, 0) == kSmallYo ? kSmallIe : kCapitalIe);
        candidates[count++] = std::move(ie);
    }
    for (std::size_t k = 0; k < count; ++k) {
        std::string word = candidates[k];
        bool found = false;
        // A part that begins with ё has no letter byte first: the dictionary is asked only for
        // the spelling with е.
        if (IsYo(At(word, 0)))
            continue;
        dictionary_.HyphenateWord(word, found);
        if (found)
            return PutBreaksInto(part, word);
    }
    return hyphenator_.Hyphenate(part);
}

void UnknownWords::Hyphenate(std::string_view lead, std::string& core) {
    const bool yoBefore = !lead.empty() && IsYo(At(lead, lead.size() - 1));
    std::string word = yoBefore ? lead.back() + core : core;

    // The runs of Russian letters, each on its own; the bytes between them stay as they are.
    std::string result;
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

    if (yoBefore) {
        // The ё stays in the lead; a break right after it would stand before the core.
        result.erase(0, 1);
        if (!result.empty() && result[0] == kSoftHyphen)
            result.erase(0, 1);
    }
    core = std::move(result);
}

}  // namespace softhyph
