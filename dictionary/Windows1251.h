#pragma once

// Byte values and case folding of the Windows-1251 code page, the one-byte encoding that all text
// is held in inside the program.

#include <string>

namespace softhyph::cp1251 {

inline constexpr unsigned char kSpace = 0x20;
inline constexpr unsigned char kTab = 0x09;
inline constexpr unsigned char kHyphenMinus = 0x2D;
inline constexpr unsigned char kEnDash = 0x96;
inline constexpr unsigned char kNoBreakSpace = 0xA0;
inline constexpr unsigned char kSoftHyphen = 0xAD;
inline constexpr unsigned char kCapitalYo = 0xA8;  // Ё
inline constexpr unsigned char kSmallYo = 0xB8;    // ё
// The Cyrillic letters А..я, 0xC0..0xFF: the only bytes the hyphenation rules call letters.
inline constexpr unsigned char kFirstLetter = 0xC0;
inline constexpr unsigned char kFirstSmallLetter = 0xE0;  // а

// The small form of a byte, by every case pair of the code page: А..Я to а..я, A..Z to a..z,
// Ё to ё, and the Serbian, Macedonian, Ukrainian and Belarusian capitals (Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј
// Ґ Є Ї І Ѕ) to theirs. Every other byte maps to itself: ToLower(0xDF) == 0xFF,
// ToLower(0xB8) == 0xB8, ToLower(0x98) == 0x98.
unsigned char ToLower(unsigned char byte);

// Lowers every byte of `text` in place; the length never changes.
void LowerInPlace(std::string& text);

}  // namespace softhyph::cp1251
