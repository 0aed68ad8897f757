#include "hyphenation/RussianHyphenation.h"

#include <algorithm>

#include "base/Windows1251.h"

namespace softhyph {

namespace {

constexpr std::size_t kMinLettersAtEdge = 2;
constexpr unsigned char kHyphenMinus = 0x2D;
constexpr unsigned char kSoftHyphen = cp1251::kSoftHyphen;
constexpr unsigned char kSmallYo = cp1251::kSmallYo;
constexpr unsigned char kSmallIe = 0xE5;  // е

// а е ё и о у ы э ю я, in either case.
bool IsVowel(unsigned char byte) {
    switch (cp1251::ToLower(byte)) {
        case 0xE0:
        case 0xE5:
        case kSmallYo:
        case 0xE8:
        case 0xEE:
        case 0xF3:
        case 0xFB:
        case 0xFD:
        case 0xFE:
        case 0xFF:
            return true;
        default:
            return false;
    }
}

// ь, ъ and й (either case) belong to the syllable before them, so no line may begin with one.
bool BarsBreakBefore(unsigned char byte) {
    const unsigned char lower = cp1251::ToLower(byte);
    return lower == 0xFC || lower == 0xFA || lower == 0xE9;
}

void SpellYoAsIe(std::string_view text, std::string& out) {
    out.assign(text);
    std::replace(out.begin(), out.end(), static_cast<char>(kSmallYo), static_cast<char>(kSmallIe));
}

bool HasVowel(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return IsVowel(static_cast<unsigned char>(c)); });
}

}  // namespace

bool RulesAllowBreak(std::string_view part, std::size_t i) {
    if (i < kMinLettersAtEdge || part.size() < i + kMinLettersAtEdge)
        return false;
    if (BarsBreakBefore(static_cast<unsigned char>(part[i])))
        return false;
    return HasVowel(part.substr(0, i)) && HasVowel(part.substr(i));
}

bool RulesAllowBreakInWord(std::string_view word, std::size_t i) {
    if (i == 0 || i >= word.size())
        return false;
    const std::size_t hyphenBefore = word.rfind(static_cast<char>(kHyphenMinus), i - 1);
    const std::size_t begin = hyphenBefore == std::string_view::npos ? 0 : hyphenBefore + 1;
    const std::size_t end = std::min(word.find(static_cast<char>(kHyphenMinus), i), word.size());
    return RulesAllowBreak(word.substr(begin, end - begin), i - begin);
}

bool RulesAllowBreakInWord(std::string_view word, std::size_t i, std::size_t newFrom) {
    if (!RulesAllowBreakInWord(word, i))
        return false;
    if (newFrom >= word.size())
        return true;
    const auto letter = [&](std::size_t at) { return static_cast<unsigned char>(word[at]); };
    const auto isConsonant = [](unsigned char byte) {
        return byte >= cp1251::kFirstLetter && !IsVowel(byte) && !BarsBreakBefore(byte);
    };
    if ((i == newFrom || i + 1 == newFrom) && isConsonant(letter(i - 1)) && IsVowel(letter(i)))
        return false;  // лок·али, плин·ий: the consonant goes with the vowel after it
    if (i + 1 == newFrom && isConsonant(letter(i)) &&
        cp1251::ToLower(letter(i)) == cp1251::ToLower(letter(i + 1)))
        return false;  // бе·ше·нно: a doubled consonant is parted, бе·шен·но
    return true;
}

void RussianHyphenator::MarkByPatterns(std::string_view part, std::uint8_t* breaks) {
    SpellYoAsIe(part, yo_as_ie_);
    hyphen_ru_.Levels(yo_as_ie_, hyphen_ru_levels_);
    tex_.Levels(part, tex_levels_);
    for (std::size_t i = 1; i < part.size(); ++i) {
        if (!RulesAllowBreak(part, i))
            continue;
        const bool by_hyphen_ru = hyphen_ru_levels_[i] % 2 == 1;
        const bool by_tex = tex_levels_[i] % 2 == 1;
        if (by_hyphen_ru != by_tex)
            ++(by_hyphen_ru ? counts_.hyphen_ru_only : counts_.tex_only);
        breaks[i] = by_hyphen_ru && by_tex;
    }
}

std::string RussianHyphenator::Hyphenate(std::string_view word) {
    lower_.assign(word);
    std::transform(lower_.begin(), lower_.end(), lower_.begin(), [](char c) {
        return static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(c)));
    });

    breaks_.assign(word.size() + 1, 0);
    auto exception = exceptions_.find(lower_);
    if (exception == exceptions_.end() && lower_.find(static_cast<char>(kSmallYo)) != lower_.npos) {
        SpellYoAsIe(lower_, yo_as_ie_);
        exception = exceptions_.find(yo_as_ie_);
        if (exception != exceptions_.end())
            ++counts_.from_exceptions_by_yo;
    }
    const bool excepted = exception != exceptions_.end();
    if (excepted) {
        ++counts_.from_exceptions;
        breaks_ = exception->second;
    }

    const std::string_view lower(lower_);
    std::size_t begin = 0;
    while (begin <= lower.size()) {
        const std::size_t end =
            std::min(lower.find(static_cast<char>(kHyphenMinus), begin), lower.size());
        const std::string_view part = lower.substr(begin, end - begin);
        if (excepted) {
            for (std::size_t i = 0; i <= part.size(); ++i) {
                std::uint8_t& brk = breaks_[begin + i];
                if (brk && !RulesAllowBreak(part, i)) {
                    brk = 0;
                    ++counts_.exception_breaks_ruled_out;
                }
            }
        } else {
            MarkByPatterns(part, breaks_.data() + begin);
        }
        begin = end + 1;
    }

    std::string hyphenated;
    hyphenated.reserve(2 * word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (breaks_[i])
            hyphenated.push_back(static_cast<char>(kSoftHyphen));
        hyphenated.push_back(word[i]);
    }
    return hyphenated;
}

}  // namespace softhyph
