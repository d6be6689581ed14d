/*
 * Replaces the global operator new and delete so that each allocation passes through allocate or
 * allocateAligned, which raise a per-thread tally while that thread's counting flag is set.
 * AllocationCounter snapshots the tally and the old flag, switches counting on, and puts the flag
 * back when destroyed, so counters can nest and an outer one keeps counting after an inner one
 * ends. count() subtracts the snapshot from the calling thread's tally, so it is meaningful on the
 * thread that built the counter.
 */
#include "AllocationCounter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace
{
// Per thread, so that allocations of other threads never land in a test's count.
thread_local bool counting = false;
thread_local long allocations = 0;

void* allocate (std::size_t size)
{
    // The tally rises before the allocation, so a request that then fails is still counted.
    if (counting)
        ++allocations;

    // A zero-byte request gets one byte, so new still returns a distinct non-null pointer.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocations;

    // posix_memalign needs an alignment that is a power of two and a multiple of sizeof(void*), so
    // smaller requested alignments are raised to it.
    const auto align = std::max (static_cast<std::size_t> (alignment), sizeof (void*));
    void* p = nullptr;

    if (posix_memalign (&p, align, size == 0 ? 1 : size) == 0)
        return p;

    throw std::bad_alloc();
}
} // namespace

namespace knock::test
{
AllocationCounter::AllocationCounter() noexcept : start (allocations), wasCounting (counting)
{
    counting = true;
}

AllocationCounter::~AllocationCounter() { counting = wasCounting; }

long AllocationCounter::count() const noexcept { return allocations - start; }
} // namespace knock::test

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}

// The nothrow forms turn the bad_alloc thrown by allocate into a null return.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    // Forwards to the single-object nothrow form, so an array allocation is counted once.
    return operator new (size, tag);
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size,
                      std::align_val_t alignment,
                      const std::nothrow_t& tag) noexcept
{
    return operator new (size, alignment, tag);
}

// Blocks from malloc and from posix_memalign are both released with free, so every delete form,
// sized, aligned or nothrow, shares it.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (p);
}
