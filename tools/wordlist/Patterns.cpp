#include "Patterns.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "Cp1251.h"

namespace softhyph::wordlist {

namespace {

// The bytes a pattern's letters may be: the edge mark, the hyphen-minus and the small Russian
// letters. TeX's Russian set has some two thousand patterns with a hyphen-minus, for words that
// hold one; the generator hyphenates each hyphen-separated part alone, so they never match.
bool IsPatternLetter(unsigned char byte) {
    return byte == '.' || byte == kHyphenMinus || (IsFormLetter(byte) && !IsCapital(byte));
}

}  // namespace

Pattern Pattern::Parse(std::string_view text) {
    Pattern pattern;
    pattern.digits.push_back(0);
    bool after_digit = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= '0' && byte <= '9') {
            if (after_digit)
                throw std::runtime_error("two digits in a row");
            pattern.digits.back() = static_cast<std::uint8_t>(byte - '0');
            after_digit = true;
            continue;
        }
        if (!IsPatternLetter(byte))
            throw std::runtime_error("a byte that is no pattern letter");
        pattern.letters.push_back(c);
        pattern.digits.push_back(0);
        after_digit = false;
    }
    if (pattern.letters.empty())
        throw std::runtime_error("no letters");
    const std::size_t dot = pattern.letters.find('.', 1);
    if (dot != std::string::npos && dot + 1 != pattern.letters.size())
        throw std::runtime_error("an edge mark inside the pattern");
    return pattern;
}

PatternSet::PatternSet(const std::vector<Pattern>& patterns) {
    // Ordered, so that the trie and its numbering never depend on the order of the input.
    std::map<std::string, std::vector<std::uint8_t>> merged;
    for (const Pattern& pattern : patterns) {
        auto [it, inserted] = merged.try_emplace(pattern.letters, pattern.digits);
        if (!inserted)
            std::transform(it->second.begin(), it->second.end(), pattern.digits.begin(),
                           it->second.begin(), [](auto a, auto b) { return std::max(a, b); });
    }
    pattern_count_ = merged.size();

    std::fill(std::begin(symbol_of_), std::end(symbol_of_), std::int16_t{-1});
    for (const auto& [letters, digits] : merged)
        for (const char c : letters)
            symbol_of_[static_cast<unsigned char>(c)] = 0;
    for (std::int16_t& symbol : symbol_of_)
        if (symbol == 0)
            symbol = static_cast<std::int16_t>(symbol_count_++);

    children_.assign(static_cast<std::size_t>(symbol_count_), kNone);
    digits_at_.push_back(kNone);
    for (const auto& [letters, digits] : merged) {
        std::int32_t node = 0;
        for (const char c : letters) {
            const auto slot = static_cast<std::size_t>(node * symbol_count_ +
                                                       symbol_of_[static_cast<unsigned char>(c)]);
            if (children_[slot] == kNone) {
                children_[slot] = static_cast<std::int32_t>(digits_at_.size());
                digits_at_.push_back(kNone);
                children_.resize(children_.size() + static_cast<std::size_t>(symbol_count_), kNone);
            }
            node = children_[slot];
        }
        digits_at_[static_cast<std::size_t>(node)] = static_cast<std::int32_t>(digits_.size());
        digits_.insert(digits_.end(), digits.begin(), digits.end());
    }
}

std::int32_t PatternSet::Child(std::int32_t node, unsigned char byte) const {
    const std::int16_t symbol = symbol_of_[byte];
    if (symbol < 0)
        return kNone;
    return children_[static_cast<std::size_t>(node * symbol_count_ + symbol)];
}

void PatternSet::Levels(std::string_view word, std::vector<std::uint8_t>& levels) const {
    const std::size_t n = word.size();
    levels.assign(n + 1, 0);
    // Byte k of ".word.", without building it.
    const auto dotted = [&](std::size_t k) -> unsigned char {
        return k == 0 || k == n + 1 ? '.' : static_cast<unsigned char>(word[k - 1]);
    };
    for (std::size_t start = 0; start < n + 2; ++start) {
        std::int32_t node = 0;
        for (std::size_t end = start; end < n + 2; ++end) {
            node = Child(node, dotted(end));
            if (node == kNone)
                break;
            const std::int32_t at = digits_at_[static_cast<std::size_t>(node)];
            if (at == kNone)
                continue;
            // Digit j of the pattern stands before byte start + j of ".word.", which is the gap
            // levels[start + j - 1]; the gaps outside the two edge marks do not exist in the word.
            for (std::size_t j = 0; j <= end - start + 1; ++j) {
                const std::size_t gap = start + j;
                if (gap == 0 || gap > n + 1)
                    continue;
                std::uint8_t& level = levels[gap - 1];
                level = std::max(level, digits_[static_cast<std::size_t>(at) + j]);
            }
        }
    }
}

}  // namespace softhyph::wordlist
