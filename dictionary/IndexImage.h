#pragma once

// The index image: a dictionary's keys, prefix index and lookup index as one block of bytes, so
// that the built-in list's can be made when the program is built (by softhyph-index-image, from
// the same code that builds an index at run time) and linked in beside the list, to be used in
// place. Dictionary::IndexImage writes one and Dictionary::InPlace reads one.
//
// Layout, in the byte order and type sizes of the machine the program is built for (the image is
// made on it, for it, and never travels alone):
//
//   IndexImageHeader                       at offset 0
//   sections, in the order of ImageSection, each at a multiple of 64 bytes, zero bytes between:
//     HyphenSpans       StringList::Span per line of the word list (where each line lies in it)
//     KeyBytes          the keys, one after another
//     KeySpans          StringList::Span per key, into KeyBytes
//     PrefixTable       3 bytes per slot 0..2000: length, then up to two characters
//     PrefixStart       int32 per slot 0..2000
//     SlotOfPrefix      uint16 per prefix code (two bytes b1 b2: b1 * 256 + b2; one byte b:
//                       65536 + b): the first searched slot that holds the prefix, or 0
//     WholeKeyTables    KeyIndex::Table per searched slot 0..550, then
//     WholeKeySlots     their KeyIndex::Slot entries
//     KeyLessTwoTables, KeyLessTwoSlots   the same for keys without their last two characters
//
// The word list itself is not in the image: it is linked in as it is, and the spans point into
// it. The header names the list's size and the slot layout, so an image of another list or of
// another build is refused rather than misread.

#include <cstdint>

namespace softhyph {

enum class ImageSection : int {
    HyphenSpans,
    KeyBytes,
    KeySpans,
    PrefixTable,
    PrefixStart,
    SlotOfPrefix,
    WholeKeyTables,
    WholeKeySlots,
    KeyLessTwoTables,
    KeyLessTwoSlots,
    Count
};

struct IndexImageHeader {
    static constexpr char kMagic[8] = {'S', 'H', 'Y', 'I', 'D', 'X', '0', '1'};
    static constexpr std::uint64_t kAlignment = 64;

    struct Section {
        std::uint64_t offset;
        std::uint64_t size;  // in bytes
    };

    char magic[8];
    std::uint32_t slotBytes;  // sizeof(KeyIndex::Slot)
    std::int32_t slotCount;   // used prefix slots
    std::uint64_t wordListSize;
    Section sections[static_cast<int>(ImageSection::Count)];
};

}  // namespace softhyph
