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

// The value of a hexadecimal digit (0-9, a-f, A-F), or -1 for any other byte: AsciiHexValue('b')
// == 11.
constexpr int AsciiHexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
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
