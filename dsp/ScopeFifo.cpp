/*
 * Keeps scope frames in a ring whose slot indices come from the fifo, so one thread can push while
 * another reads, with no lock in this code.
 */
#include "dsp/ScopeFifo.h"

#include <algorithm>

namespace knock
{
ScopeFifo::ScopeFifo() : frames (static_cast<size_t> (capacity))
{
}

bool ScopeFifo::push (const ScopeFrame& frame) noexcept
{
    // A full ring drops the frame and returns false instead of waiting.
    if (fifo.getFreeSpace() < 1)
        return false;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite (1, start1, size1, start2, size2);

    if (size1 + size2 < 1)
        return false;

    frames[static_cast<size_t> (size1 > 0 ? start1 : start2)] = frame;

    // Publishes the frame: the reader sees the index only after the copy above.
    fifo.finishedWrite (1);
    return true;
}

int ScopeFifo::read (ScopeFrame* destination, int maxFrames) noexcept
{
    if (destination == nullptr || maxFrames < 1)
        return 0;

    // Only what is ready is read, so fewer than maxFrames may come back.
    const auto count = std::min (maxFrames, fifo.getNumReady());

    if (count < 1)
        return 0;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (count, start1, size1, start2, size2);

    const auto first = frames.begin();
    // Ready frames may wrap past the ring's end, so they arrive as two ranges copied back to back
    // into destination.
    std::copy (first + start1, first + start1 + size1, destination);
    std::copy (first + start2, first + start2 + size2, destination + size1);

    fifo.finishedRead (size1 + size2);
    return size1 + size2;
}
} // namespace knock
