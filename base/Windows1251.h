#pragma once

// Byte values and case folding of the Windows-1251 code page, the one-byte encoding that all text
// is held in inside the program.

#include <array>

namespace softhyph::cp1251 {

inline constexpr unsigned char kHyphenMinus = 0x2D;
inline constexpr unsigned char kEnDash = 0x96;
inline constexpr unsigned char kNoBreakSpace = 0xA0;
inline constexpr unsigned char kSoftHyphen = 0xAD;
inline constexpr unsigned char kCapitalYo = 0xA8;  // Ё
inline constexpr unsigned char kSmallYo = 0xB8;    // ё
// The Cyrillic letters А..я, 0xC0..0xFF: the only bytes the hyphenation rules call letters.
inline constexpr unsigned char kFirstLetter = 0xC0;
inline constexpr unsigned char kFirstSmallLetter = 0xE0;  // а

namespace detail {
constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = static_cast<unsigned char>(byte);
    for (int byte = 'A'; byte <= 'Z'; ++byte)
        table[byte] = static_cast<unsigned char>(byte + 0x20);
    for (int byte = 0xC0; byte <= 0xDF; ++byte)
        table[byte] = static_cast<unsigned char>(byte + 0x20);
    // The capitals outside the two contiguous alphabets, each with its small letter.
    constexpr unsigned char kPairs[][2] = {
        {0x80, 0x90},  // Ђ ђ
        {0x81, 0x83},  // Ѓ ѓ
        {0x8A, 0x9A},  // Љ љ
        {0x8C, 0x9C},  // Њ њ
        {0x8D, 0x9D},  // Ќ ќ
        {0x8E, 0x9E},  // Ћ ћ
        {0x8F, 0x9F},  // Џ џ
        {0xA1, 0xA2},  // Ў ў
        {0xA3, 0xBC},  // Ј ј
        {0xA5, 0xB4},  // Ґ ґ
        {0xA8, 0xB8},  // Ё ё
        {0xAA, 0xBA},  // Є є
        {0xAF, 0xBF},  // Ї ї
        {0xB2, 0xB3},  // І і
        {0xBD, 0xBE},  // Ѕ ѕ
    };
    for (const auto& pair : kPairs)
        table[pair[0]] = pair[1];
    return table;
}
inline constexpr std::array<unsigned char, 256> kLowerTable = MakeLowerTable();
}  // namespace detail

// The small form of a byte, by every case pair of the code page: А..Я to а..я, A..Z to a..z,
// Ё to ё, and the Serbian, Macedonian, Ukrainian and Belarusian capitals (Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј
// Ґ Є Ї І Ѕ) to theirs. Every other byte maps to itself: ToLower(0xDF) == 0xFF,
// ToLower(0xB8) == 0xB8, ToLower(0x98) == 0x98.
inline unsigned char ToLower(unsigned char byte) {
    return detail::kLowerTable[byte];
}

}  // namespace softhyph::cp1251
