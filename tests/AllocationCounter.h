#pragma once

namespace knock::test
{
/** Counts heap allocations made on the calling thread while it is alive. The test binary replaces
    the global operator new and delete to feed it. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    /** Allocations made on this thread since construction. */
    long count() const noexcept;

private:
    long start = 0;
    bool wasCounting = false;
};
} // namespace knock::test
