#include "Sources.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "Cp1251.h"
#include "Recoder.h"

namespace softhyph::wordlist {

namespace {

std::string_view Trim(std::string_view line) {
    constexpr std::string_view kBlank = " \t\r";
    const std::size_t first = line.find_first_not_of(kBlank);
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(kBlank) - first + 1);
}

[[noreturn]] void Fail(const std::string& path, std::size_t line, const std::string& what) {
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
}

std::string ToCp1251(const std::string& path, std::string_view text, const std::string& encoding) {
    Recoder recoder(encoding, "CP1251");
    std::optional<std::string> converted = recoder.Convert(text);
    if (!converted)
        throw std::runtime_error(path + ": not convertible from " + encoding);
    return *std::move(converted);
}

bool IsKeywordLine(std::string_view line) {
    return line.front() >= 'A' && line.front() <= 'Z';
}

}  // namespace

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error(path + ": cannot be opened");
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        throw std::runtime_error(path + ": cannot be read");
    return std::move(bytes).str();
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

HyphenRuPatterns ReadHyphenDic(const std::string& path) {
    const std::string raw = ReadFile(path);
    const std::size_t first_end = raw.find('\n');
    if (first_end == std::string::npos)
        throw std::runtime_error(path + ": no patterns");
    const std::string encoding(Trim(std::string_view(raw).substr(0, first_end)));
    const std::string text = ToCp1251(path, std::string_view(raw).substr(first_end + 1), encoding);

    HyphenRuPatterns result;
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
            } catch (const std::runtime_error& error) {
                Fail(path, number, error.what());
            }
        }
    }
    return result;
}

std::vector<Pattern> ReadTexPatterns(const std::string& path) {
    const std::string text = ToCp1251(path, ReadFile(path), "UTF-8");
    std::vector<Pattern> patterns;
    std::size_t number = 0;
    for (const std::string_view untrimmed : SplitLines(text)) {
        ++number;
        const std::string_view line = Trim(untrimmed);
        if (line.empty())
            continue;
        try {
            patterns.push_back(Pattern::Parse(line));
        } catch (const std::runtime_error& error) {
            Fail(path, number, error.what());
        }
    }
    return patterns;
}

Exceptions ReadTexExceptions(const std::string& path) {
    const std::string text = ToCp1251(path, ReadFile(path), "UTF-8");
    Exceptions exceptions;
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
                    Fail(path, number, "a misplaced '-'");
                breaks.back() = 1;
            } else if (IsFormLetter(byte) && !IsCapital(byte)) {
                word.push_back(c);
                breaks.push_back(0);
            } else {
                Fail(path, number, "a byte that is no small Russian letter");
            }
        }
        if (breaks.back())
            Fail(path, number, "a '-' at the end");
        if (!exceptions.emplace(std::move(word), std::move(breaks)).second)
            Fail(path, number, "a word listed twice");
    }
    return exceptions;
}

}  // namespace softhyph::wordlist
