#include "hyphenation/LiangPatterns.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/CodePages.h"
#include "base/Error.h"
#include "base/Lines.h"
#include "base/TextCodec.h"

namespace softhyph {

namespace {

constexpr unsigned char kHyphenMinus = 0x2D;
constexpr unsigned char kSmallYo = 0xB8;
constexpr unsigned char kSmallA = 0xE0;
// The bytes a pattern's letters may be: the edge mark, the hyphen-minus and the small Russian
// letters. TeX's Russian set has some two thousand patterns with a hyphen-minus, for words that
// hold one; they match only where a word holding a hyphen-minus is hyphenated whole.
bool IsPatternLetter(unsigned char byte) {
    return byte == '.' || byte == kHyphenMinus || byte >= kSmallA || byte == kSmallYo;
}

// A UTF-8 pattern file's text in Windows-1251: a character outside the code page (and a byte of
// malformed UTF-8) becomes 0x98, which is no pattern letter, so a pattern holding one is refused.
std::string FromUtf8(std::string_view text) {
    return EncodeCp1251(text).bytes;
}

std::string_view Trim(std::string_view line) {
    constexpr std::string_view kBlank = " \t\r";
    const std::size_t first = line.find_first_not_of(kBlank);
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(kBlank) - first + 1);
}

[[noreturn]] void Fail(const std::string& name, std::size_t line, const std::string& what) {
    throw Error(name + ":" + std::to_string(line) + ": " + what);
}

bool IsKeywordLine(std::string_view line) {
    return line.front() >= 'A' && line.front() <= 'Z';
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
                throw Error("two digits in a row");
            pattern.digits.back() = static_cast<std::uint8_t>(byte - '0');
            after_digit = true;
            continue;
        }
        if (!IsPatternLetter(byte))
            throw Error("a byte that is no pattern letter");
        pattern.letters.push_back(c);
        pattern.digits.push_back(0);
        after_digit = false;
    }
    if (pattern.letters.empty())
        throw Error("no letters");
    const std::size_t dot = pattern.letters.find('.', 1);
    if (dot != std::string::npos && dot + 1 != pattern.letters.size())
        throw Error("an edge mark inside the pattern");
    return pattern;
}

LiangPatterns::LiangPatterns(const std::vector<Pattern>& patterns) {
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

std::int32_t LiangPatterns::Child(std::int32_t node, unsigned char byte) const {
    const std::int16_t symbol = symbol_of_[byte];
    if (symbol < 0)
        return kNone;
    return children_[static_cast<std::size_t>(node * symbol_count_ + symbol)];
}

void LiangPatterns::Levels(std::string_view word, std::vector<std::uint8_t>& levels) const {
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

HyphenDicPatterns ReadHyphenDic(const std::string& name, std::string_view bytes) {
    const std::size_t first_end = bytes.find('\n');
    if (first_end == std::string_view::npos)
        throw Error(name + ": no patterns");
    const std::string_view encoding = Trim(bytes.substr(0, first_end));
    const std::string_view rest = bytes.substr(first_end + 1);
    std::string text;
    if (encoding == "KOI8-R")
        text = RecodedToCp1251(rest, kKoi8RCodePage);
    else if (encoding == "UTF-8")
        text = FromUtf8(rest);
    else if (encoding == "CP1251" || encoding == "microsoft-cp1251")
        text = rest;
    else
        throw Error(name + ": the encoding " + std::string(encoding) + " is not understood");

    HyphenDicPatterns result;
    bool in_exceptions = false;
    std::size_t number = 1;
    for (const std::string_view untrimmed : SplitLines(text)) {
        ++number;
        const std::string_view line = Trim(untrimmed);
        if (line.empty() || line.front() == '%')
            continue;
        if (line == "\\hyphenation{") {
            in_exceptions = true;
        } else if (line == "}") {
            in_exceptions = false;
        } else if (in_exceptions) {
            ++result.skipped_exceptions;
        } else if (line == "\\patterns{" || IsKeywordLine(line)) {
            continue;
        } else {
            try {
                result.patterns.push_back(Pattern::Parse(line));
            } catch (const Error& error) {
                Fail(name, number, error.what());
            }
        }
    }
    return result;
}

std::vector<Pattern> ReadTexPatterns(const std::string& name, std::string_view bytes) {
    const std::string text = FromUtf8(bytes);
    std::vector<Pattern> patterns;
    std::size_t number = 0;
    for (const std::string_view untrimmed : SplitLines(text)) {
        ++number;
        const std::string_view line = Trim(untrimmed);
        if (line.empty())
            continue;
        try {
            patterns.push_back(Pattern::Parse(line));
        } catch (const Error& error) {
            Fail(name, number, error.what());
        }
    }
    return patterns;
}

HyphenationExceptions ReadTexExceptions(const std::string& name, std::string_view bytes) {
    const std::string text = FromUtf8(bytes);
    HyphenationExceptions exceptions;
    std::size_t number = 0;
    for (const std::string_view untrimmed : SplitLines(text)) {
        ++number;
        const std::string_view line = Trim(untrimmed);
        if (line.empty())
            continue;
        std::string word;
        std::vector<std::uint8_t> breaks(1, 0);
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == kHyphenMinus) {
                if (word.empty() || breaks.back())
                    Fail(name, number, "a misplaced '-'");
                breaks.back() = 1;
            } else if (byte >= kSmallA || byte == kSmallYo) {
                word.push_back(c);
                breaks.push_back(0);
            } else {
                Fail(name, number, "a byte that is no small Russian letter");
            }
        }
        if (breaks.back())
            Fail(name, number, "a '-' at the end");
        if (!exceptions.emplace(std::move(word), std::move(breaks)).second)
            Fail(name, number, "a word listed twice");
    }
    return exceptions;
}

}  // namespace softhyph
