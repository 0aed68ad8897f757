#pragma once

// The memory of one parse tree, handed to gumbo through GumboOptions (allocator, deallocator,
// userdata = the TreeMemory). gumbo makes a node, a vector or a string at a time, some ten
// million for a page of 10 MB, and frees as many; from the system's allocator that was a fifth of
// the parse, and freeing the tree took longer than hyphenating the page's words. Here a block of
// up to 512 bytes comes from 1 MB chunks by its size class (16 bytes apart), one of up to 64 KiB
// by its power of two, a freed one is kept for the next of its class, and a larger one is mapped
// alone; the tree goes all at once with its memory, not node by node.
//
// The chunks and the large blocks are mapped from the system, not taken from malloc, so that a
// tree's memory goes back to the system with it: a page parsed in pieces on several threads
// (PagePieces.h) would otherwise leave each piece's tree in the heap of the thread that parsed
// it, which keeps it for that thread alone.
//
//   TreeMemory memory;
//   void* node = TreeMemory::Allocate(&memory, 40);   // 8-aligned, 48 bytes of a chunk
//   TreeMemory::Deallocate(&memory, node);             // kept for the next of 33..48 bytes
//   void* again = TreeMemory::Allocate(&memory, 33);   // the same block
//   TreeMemory::Allocate(&memory, 3000);               // 4 KiB of a chunk
//   // ~TreeMemory unmaps the chunks (or gives them to its ChunkPool) and every large block
//   // not yet given back
//
// Allocate(…, 0) gives a block of the smallest class; Deallocate(…, nullptr) does nothing. A
// block is given back to the TreeMemory it came from, at most once. Out of memory, the process
// ends with a message, since gumbo cannot fail an allocation nor can an exception pass through it.
// Not thread-safe: one tree, one parse.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace softhyph::html {

// Chunks that one tree let go of, kept for the next: a page parsed in pieces (PagePieces.h)
// maps its trees' memory, and has the system clear it, once rather than for each piece, and the
// process's pool (Shared) keeps up to one piece's tree (40 MB) from one page to the next.
// Thread-safe: pages are hyphenated side by side (softhyph-cli --in-place with --jobs).
class ChunkPool {
  public:
    // Keeps at most `keep` chunks; the others given back are unmapped.
    explicit ChunkPool(std::size_t keep = SIZE_MAX) : keep_(keep) {}
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;
    ~ChunkPool();

    static ChunkPool& Shared();

  private:
    friend class TreeMemory;
    void* Take();  // nullptr when there is none
    void Give(const std::vector<void*>& chunks);

    std::mutex mutex_;
    std::size_t keep_;
    std::vector<void*> chunks_;
};

class TreeMemory {
  public:
    // With a pool, the chunks are taken from it first, and given back to it at the end.
    explicit TreeMemory(ChunkPool* pool = nullptr) : pool_(pool) {}
    TreeMemory(const TreeMemory&) = delete;
    TreeMemory& operator=(const TreeMemory&) = delete;
    ~TreeMemory();

    // For GumboOptions: `self` is the TreeMemory.
    static void* Allocate(void* self, std::size_t size);
    static void Deallocate(void* self, void* block);

  private:
    friend class ChunkPool;
    // Each block is preceded by its size class, kLargeClass for one mapped alone.
    static constexpr std::size_t kGrain = 16, kSmallClasses = 32, kLargeClass = 0;
    // Then the powers of two from 1 KiB to 64 KiB.
    static constexpr std::size_t kFirstPower = 10, kLastPower = 16;
    static constexpr std::size_t kClasses = kSmallClasses + kLastPower - kFirstPower + 1;
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    struct Large {
        Large* previous;
        Large* next;
        std::size_t length;     // as mapped
        std::size_t sizeClass;  // kLargeClass, just before the block
    };
    // A block is aligned to 8 bytes, as gumbo's structures (pointers and integers) need.
    static_assert(sizeof(Large) % 8 == 0);

    void* Allocate(std::size_t size);
    void Deallocate(void* block);
    static void* Map(std::size_t length);

    ChunkPool* pool_;
    std::vector<void*> chunks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    void* free_[kClasses] = {};
    Large large_{&large_, &large_, 0, kLargeClass};  // the ring of large blocks
};

}  // namespace softhyph::html
