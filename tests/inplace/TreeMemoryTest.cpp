#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "inplace/TreeMemory.h"

namespace softhyph::html {
namespace {

struct Block {
    unsigned char* bytes;
    std::size_t size;
    unsigned char fill;
};

Block Take(TreeMemory& memory, std::size_t size, unsigned char fill) {
    auto* bytes = static_cast<unsigned char*>(TreeMemory::Allocate(&memory, size));
    std::memset(bytes, fill, size);
    return {bytes, size, fill};
}

bool Intact(const Block& block) {
    for (std::size_t i = 0; i < block.size; ++i)
        if (block.bytes[i] != block.fill)
            return false;
    return true;
}

// Blocks of every size gumbo asks for, small and large, side by side: each is 8-aligned, holds
// its size, and none overlaps another, whether chunks are shared or a block stands alone.
TEST(TreeMemory, GivesAlignedBlocksThatDoNotOverlap) {
    TreeMemory memory;
    std::vector<Block> blocks;
    const std::size_t sizes[] = {0,   1,   7,   8,    15,   16,    17,    40,
                                 511, 512, 513, 1024, 4096, 65536, 65537, 100000};
    for (int round = 0; round < 300; ++round)  // past the first 1 MB chunk
        for (const std::size_t size : sizes)
            blocks.push_back(
                Take(memory, size, static_cast<unsigned char>(blocks.size() % 251 + 1)));
    for (const Block& block : blocks) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.bytes) % 8, 0u) << block.size;
        EXPECT_TRUE(Intact(block)) << block.size;
    }
}

// A block given back serves the next request of its size class, and only of it.
TEST(TreeMemory, AFreedBlockServesTheNextOfItsSizeClass) {
    struct Case {
        const char* name;
        std::size_t freed;
        std::size_t asked;
        bool reused;
    };
    const Case cases[] = {
        {"same size", 40, 40, true},
        {"same class of 16 bytes", 40, 33, true},
        {"none asked for the smallest class", 1, 0, true},
        {"the next class", 40, 49, false},
        {"the class below", 40, 32, false},
        {"a block of 4 KiB serves one of its power of two", 4096, 2049, true},
        {"not one of the next power", 4096, 4097, false},
        {"nor one of the power below", 4096, 2048, false},
        {"the largest power of a chunk", 65536, 40000, true},
        {"a large block is mapped alone", 100000, 100000, false},
    };
    for (const Case& c : cases) {
        TreeMemory memory;
        void* kept = TreeMemory::Allocate(&memory, c.freed);
        void* freed = TreeMemory::Allocate(&memory, c.freed);
        TreeMemory::Deallocate(&memory, freed);
        void* again = TreeMemory::Allocate(&memory, c.asked);
        EXPECT_NE(again, kept) << c.name;
        // The system may well map a large block's memory out again; a chunk never does that.
        if (c.reused || c.freed <= 65536) {
            EXPECT_EQ(again == freed, c.reused) << c.name;
        }
    }
}

// Large blocks given back in any order, others left for the destructor, and null: the
// sanitizers' build finds a block freed twice or lost.
TEST(TreeMemory, LargeBlocksGoInAnyOrderAndTheRestWithTheMemory) {
    TreeMemory memory;
    std::vector<Block> large;
    for (unsigned char k = 1; k <= 5; ++k)
        large.push_back(Take(memory, 1000 * k, k));
    const Block small = Take(memory, 24, 0xEE);
    TreeMemory::Deallocate(&memory, large[2].bytes);
    TreeMemory::Deallocate(&memory, large[0].bytes);
    TreeMemory::Deallocate(&memory, large[4].bytes);
    TreeMemory::Deallocate(&memory, nullptr);
    EXPECT_TRUE(Intact(large[1]));
    EXPECT_TRUE(Intact(large[3]));
    EXPECT_TRUE(Intact(small));
}

// A tree's chunks go back to its pool, and the next tree takes them first: its first block is
// the first tree's.
TEST(TreeMemory, APoolHandsTheChunksOfOneTreeToTheNext) {
    ChunkPool pool;
    void* first = nullptr;
    {
        TreeMemory memory(&pool);
        first = Take(memory, 40, 0x5A).bytes;
        Take(memory, 100000, 0x11);  // mapped alone, and unmapped with the tree
    }
    TreeMemory next(&pool);
    EXPECT_EQ(TreeMemory::Allocate(&next, 33), first);
}

}  // namespace
}  // namespace softhyph::html
