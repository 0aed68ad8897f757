#pragma once

// The Windows-1251 bytes the generator works in, and the few letter classes that its filters and
// the order of the word list need (the rules of hyphenation are the core's,
// dictionary/RussianHyphenation.h). Only the Russian alphabet matters:
// every other byte counts as "not a letter". The generator keeps its own copy of these instead of
// using the core library's, because it must build without it.

namespace softhyph::wordlist {

inline constexpr unsigned char kHyphenMinus = 0x2D;
inline constexpr unsigned char kSoftHyphen = 0xAD;
inline constexpr unsigned char kCapitalYo = 0xA8;  // Ё
inline constexpr unsigned char kSmallYo = 0xB8;    // ё
inline constexpr unsigned char kCapitalA = 0xC0;   // А, the first of А..Я
inline constexpr unsigned char kSmallA = 0xE0;     // а, the first of а..я
inline constexpr unsigned char kSmallIe = 0xE5;    // е

// А..я without Ё and ё: the letters that may open or close a form.
constexpr bool IsPlainLetter(unsigned char byte) {
    return byte >= kCapitalA;
}

// The letters a form may be made of: А..я and ё. A capital Ё is not among them.
constexpr bool IsFormLetter(unsigned char byte) {
    return IsPlainLetter(byte) || byte == kSmallYo;
}

constexpr bool IsCapital(unsigned char byte) {
    return (byte >= kCapitalA && byte < kSmallA) || byte == kCapitalYo;
}

constexpr unsigned char ToLower(unsigned char byte) {
    if (byte >= kCapitalA && byte < kSmallA)
        return static_cast<unsigned char>(byte + 0x20);
    return byte == kCapitalYo ? kSmallYo : byte;
}

constexpr unsigned char ToUpper(unsigned char byte) {
    if (byte >= kSmallA)
        return static_cast<unsigned char>(byte - 0x20);
    return byte == kSmallYo ? kCapitalYo : byte;
}

// The place of a byte in the alphabetical order, case ignored: а..е, then ё as a letter of its
// own, then ж..я; any other byte after all letters, in byte order.
constexpr int AlphabetRank(unsigned char byte) {
    const unsigned char lower = ToLower(byte);
    if (lower == kSmallYo)
        return kSmallIe - kSmallA + 1;
    if (lower >= kSmallA)
        return lower - kSmallA + (lower > kSmallIe ? 1 : 0);
    return 64 + lower;
}

}  // namespace softhyph::wordlist
