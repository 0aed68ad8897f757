#pragma once

// The ASCII letters and digits, and small letters for the ASCII capitals A..Z alone, as file
// extensions, encoding names, HTML tag and attribute names and archive entry names are compared:
// every other byte, a byte of a UTF-8 character or a Windows-1251 letter included, stays as it is,
// whatever the C locale says.
//
//   AsciiLowered("Отчёт.DOCX") == "Отчёт.docx"     AsciiLower('Q') == 'q'     AsciiLowered("") ==
//   "" AsciiStartsWithNoCase("<META charset", "<meta") is true

#include <cstddef>
#include <string>
#include <string_view>

namespace softhyph {

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsAsciiAlnum(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = AsciiLower(c);
    return lowered;
}

// Whether `text` begins with `lowerPrefix` (given in small letters), A..Z in `text` read as a..z.
constexpr bool AsciiStartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size())
        return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
        if (AsciiLower(text[i]) != lowerPrefix[i])
            return false;
    return true;
}

}  // namespace softhyph
