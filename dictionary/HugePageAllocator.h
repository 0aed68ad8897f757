#pragma once

// An allocator for the dictionary's large tables that asks the kernel to back them with 2 MiB
// pages. A lookup reads a few random places in tens of megabytes; with 4 KiB pages nearly every
// one also misses the TLB and walks the page tables, which costs as much as the read itself.
// Where the kernel does not give huge pages, the memory is ordinary memory.

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace softhyph {

template <typename T>
class HugePageAllocator {
  public:
    using value_type = T;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            return static_cast<T*>(::operator new(bytes));
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (p == nullptr)
            throw std::bad_alloc();
        ::madvise(p, rounded, MADV_HUGEPAGE);
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < kHugePage)
            ::operator delete(p);
        else
            std::free(p);
    }

    friend bool operator==(const HugePageAllocator&, const HugePageAllocator&) { return true; }

  private:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
};

}  // namespace softhyph
