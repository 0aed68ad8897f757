#pragma once

// The index image: a dictionary's keys, prefix index and lookup index as one block of bytes, so
// that the built-in list's can be made when the program is built (by softhyph-index-image, from
// the same code that builds an index at run time) and linked in beside the list, to be used in
// place. Dictionary::IndexImage writes one and Dictionary::InPlace reads one.
//
// Layout, in the byte order and type sizes of the machine that uses it: the data file holds it
// little-endian (base/DataFile.h), which a big-endian machine reverses in a copy with
// ReversedByteOrder, as it does to write the file:
//
//   IndexImageHeader                       at offset 0
//   sections, in the order of ImageSection, each at a multiple of 64 bytes, zero bytes between:
//     PrefixTable       3 bytes per slot 0..2000: length, then up to two characters
//     PrefixStart       int32 per slot 0..2000
//     PrefixStartOffset uint32 per slot 0..2000: where line PrefixStart begins in the word list
//     SlotOfPrefix      uint16 per prefix code (two bytes b1 b2: b1 * 256 + b2; one byte b:
//                       65536 + b): the first searched slot that holds the prefix, or 0
//     KeyTables         KeyIndex::Table per searched slot 0..550, then
//     KeySlots          their KeyIndex::Slot entries (8 bytes: a fingerprint and where the
//                       line begins in the word list; whole keys and keys less two together)
//
// The word list itself is not in the image: it is linked in as it is, and the slots point into
// it. Nor are its lines and keys: the lookup reads the stored forms where they stand, and a
// dictionary read in place cuts its HyphenList and KeyList only when they are asked for. The
// header names the list's size and line count and the slot layout, so an image of another list
// or of another build is refused rather than misread.

#include <cstdint>
#include <string>
#include <string_view>

namespace softhyph {

enum class ImageSection : int {
    PrefixTable,
    PrefixStart,
    PrefixStartOffset,
    SlotOfPrefix,
    KeyTables,
    KeySlots,
    Count
};

struct IndexImageHeader {
    static constexpr char kMagic[8] = {'S', 'H', 'Y', 'I', 'D', 'X', '0', '2'};
    static constexpr std::uint64_t kAlignment = 64;

    struct Section {
        std::uint64_t offset;
        std::uint64_t size;  // in bytes
    };

    char magic[8];
    std::uint32_t slotBytes;  // sizeof(KeyIndex::Slot)
    std::int32_t slotCount;   // used prefix slots
    std::uint64_t wordListSize;
    std::int64_t lineCount;
    Section sections[static_cast<int>(ImageSection::Count)];
};

// `image` with each number of its header and sections in the other byte order, the magic and
// the prefix table's characters as they were; `native` says whether `image` is in this
// machine's order (its header is read as it stands) or in the other (read reversed). Bytes that
// are no image come back with what could be reversed reversed, for InPlace to refuse.
std::string ReversedByteOrder(std::string_view image, bool native);

}  // namespace softhyph
