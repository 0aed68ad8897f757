#pragma once

// Looking at eight bytes at once: which bytes of a 64-bit word equal a given byte ("SWAR"). The
// text loops use it to step over the bytes of a line that need nothing (no line break, no 0x98,
// no byte above 0x7F) eight at a time.
//
//   const std::uint64_t w = LoadWord("ab\ncdefg");
//   MatchingBytes(w, '\n')  ->  0x0000000000800000   (the top bit of byte 2)
//   FirstByteIn(that)       ->  2
//   HighBytes(LoadWord("abcdefgh"))  ->  0
//
// A mask from MatchingBytes is exact up to its lowest set bit; above it a byte may be flagged
// that does not match, so callers use only the first match, or only whether there is one.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace softhyph {

static_assert(std::endian::native == std::endian::little, "the byte order the scans assume");

inline constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
inline constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;

// The eight bytes at `p`, the first in the lowest byte.
inline std::uint64_t LoadWord(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The top bit of each byte of `word` that equals `byte` (exact up to the lowest).
inline std::uint64_t MatchingBytes(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kEachByte * byte);
    return (x - kEachByte) & ~x & kTopBits;
}

// The top bit of each byte above 0x7F.
inline std::uint64_t HighBytes(std::uint64_t word) {
    return word & kTopBits;
}

// The index of the first byte that a non-zero mask flags.
inline std::size_t FirstByteIn(std::uint64_t mask) {
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

}  // namespace softhyph
