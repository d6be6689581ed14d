#include "dsp/BlockDelay.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Blocks shorter, as long as and longer than the delay, in an uneven order, so the ring wraps at
// every offset.
TEST (BlockDelay, OutputIsTheInputDelayedByWholeSamplesWhateverTheBlockLengths)
{
    struct Case
    {
        int delay;
        std::vector<int> blocks;
    };
    const Case cases[] = {
        {0, {1, 5, 64}},
        {1, {1, 3, 1, 7}},
        {48, {5, 48, 100, 1, 47, 49, 512, 3}},
        {61, {60, 2, 61, 130, 7, 7, 7, 2048}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delay);
        knock::BlockDelay line;
        line.prepare (c.delay);
        int position = 0;

        for (const auto length : c.blocks)
        {
            std::vector<float> in (static_cast<size_t> (length)), out (in.size());
            for (int k = 0; k < length; ++k)
                in[static_cast<size_t> (k)] = static_cast<float> (position + k + 1);

            line.process (in.data(), out.data(), length);

            for (int k = 0; k < length; ++k)
            {
                const auto source = position + k - c.delay;
                ASSERT_EQ (out[static_cast<size_t> (k)], source < 0 ? 0.0f : source + 1.0f)
                    << "sample " << position + k;
            }
            position += length;
        }

        // Cleared: silence for one delay, then the new input.
        line.clear();
        std::vector<float> in (static_cast<size_t> (c.delay + 2), 5.0f), out (in.size());
        line.process (in.data(), out.data(), c.delay + 2);
        for (int k = 0; k < c.delay + 2; ++k)
            EXPECT_EQ (out[static_cast<size_t> (k)], k < c.delay ? 0.0f : 5.0f);
    }
}
} // namespace
