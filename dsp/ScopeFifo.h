#pragma once

namespace knock
{
/** One condensed slice of the signal for the scope. */
struct ScopeFrame
{
    float values[8];
};

/** Single-producer, single-consumer ring of 4096 scope frames. */
class ScopeFifo
{
public:
    bool push (const ScopeFrame& frame) noexcept
    {
        (void) frame;
        return false;
    }

    int read (ScopeFrame* destination, int maxFrames) noexcept
    {
        (void) destination;
        (void) maxFrames;
        return 0;
    }
};
} // namespace knock
