/*
 * Cuts small and middling blocks one after another from chunks and maps the rest alone. A word
 * just before each block holds its size class, from which Deallocate knows whether to unlink and
 * unmap it or put it on that class's free list, where Allocate looks before cutting a new one.
 * Chunks stay with the tree until its destructor passes them on or unmaps them.
 */
#include "inplace/TreeMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

namespace softhyph::html {

namespace {

[[noreturn]] void OutOfMemory() {
    std::fputs("softhyph: out of memory while parsing a page\n", stderr);
    std::abort();
}

}  // namespace

ChunkPool::~ChunkPool() {
    for (void* chunk : chunks_)
        ::munmap(chunk, TreeMemory::kChunk);
}

ChunkPool& ChunkPool::Shared() {
    static ChunkPool pool((std::size_t{40} << 20) / TreeMemory::kChunk);
    return pool;
}

void* ChunkPool::Take() {
    const std::lock_guard lock(mutex_);
    if (chunks_.empty())
        return nullptr;
    void* chunk = chunks_.back();
    chunks_.pop_back();
    return chunk;
}

// Chunks go back uncleared, so a block cut from a reused one holds old bytes. With 38 held, a
// limit of 40 and 5 given, 2 are kept and 3 unmapped.
void ChunkPool::Give(const std::vector<void*>& chunks) {
    const std::lock_guard lock(mutex_);
    for (void* chunk : chunks) {
        if (chunks_.size() < keep_)
            chunks_.push_back(chunk);
        else
            ::munmap(chunk, TreeMemory::kChunk);
    }
}

TreeMemory::~TreeMemory() {
    if (pool_ != nullptr)
        pool_->Give(chunks_);
    else
        for (void* chunk : chunks_)
            ::munmap(chunk, kChunk);
    for (Large* large = large_.next; large != &large_;) {
        // Read before the unmapping, as the link lies in the memory that goes.
        Large* next = large->next;
        ::munmap(large, large->length);
        large = next;
    }
}

void* TreeMemory::Allocate(void* self, std::size_t size) {
    return static_cast<TreeMemory*>(self)->Allocate(size);
}

void TreeMemory::Deallocate(void* self, void* block) {
    static_cast<TreeMemory*>(self)->Deallocate(block);
}

void* TreeMemory::Map(std::size_t length) {
    void* memory =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        OutOfMemory();
    return memory;
}

void* TreeMemory::Allocate(std::size_t size) {
    std::size_t sizeClass = std::max<std::size_t>(1, (size + kGrain - 1) / kGrain);
    std::size_t blockSize = sizeClass * kGrain;
    if (sizeClass > kSmallClasses) {
        // The 1 taken off keeps an exact power in its own class: 1024 gives 10, 1025 gives 11.
        const std::size_t power = std::max<std::size_t>(kFirstPower, std::bit_width(size - 1));
        if (power > kLastPower) {
            const std::size_t length = sizeof(Large) + size;
            auto* large = static_cast<Large*>(Map(length));
            large->length = length;
            large->sizeClass = kLargeClass;
            // The ring closes on large_ itself, so neither linking nor unlinking has a null end to
            // check.
            large->previous = &large_;
            large->next = large_.next;
            large_.next->previous = large;
            large_.next = large;
            return large + 1;
        }
        // 1 KiB is class 33 and 64 KiB class 39, the last slot of free_.
        sizeClass = kSmallClasses + 1 + power - kFirstPower;
        blockSize = std::size_t{1} << power;
    }
    // A free block's first bytes hold the link to the next; its size class before them stays
    // valid.
    if (void* block = free_[sizeClass - 1]) {
        free_[sizeClass - 1] = *static_cast<void**>(block);
        return block;
    }
    const std::size_t length = sizeof(std::size_t) + blockSize;
    // What is left of the old chunk goes unused. The longest request, 65544 bytes, fits a fresh
    // one.
    if (left_ < length) {
        void* chunk = pool_ != nullptr ? pool_->Take() : nullptr;
        if (chunk == nullptr)
            chunk = Map(kChunk);
        chunks_.push_back(chunk);
        next_ = static_cast<char*>(chunk);
        left_ = kChunk;
    }
    auto* header = reinterpret_cast<std::size_t*>(next_);
    *header = sizeClass;
    next_ += length;
    left_ -= length;
    return header + 1;
}

void TreeMemory::Deallocate(void* block) {
    if (block == nullptr)
        return;
    const std::size_t sizeClass = static_cast<std::size_t*>(block)[-1];
    if (sizeClass == kLargeClass) {
        Large* large = static_cast<Large*>(block) - 1;
        large->previous->next = large->next;
        large->next->previous = large->previous;
        ::munmap(large, large->length);
        return;
    }
    *static_cast<void**>(block) = free_[sizeClass - 1];
    free_[sizeClass - 1] = block;
}

}  // namespace softhyph::html
