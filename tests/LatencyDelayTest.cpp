/*
 * Tests for the LatencyDelay ring buffer. They check how prepare sizes the ring and clamps the
 * delay, what the default line does, integer and fractional delays, and what clear resets. Other
 * cases feed blocks of uneven lengths so the ring wraps at every offset, and compare the block
 * call against one sample at a time.
 */
#include "dsp/LatencyDelay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Expected size is the smallest power of two not below delay plus margin: 20+12=32 stays 32,
// 100+16=116 rounds to 128 and 113+16=129 to 256. The -5 case expects 8 from 7, so the size comes
// from the raw sum while the stored delay is clamped to 0.
TEST (LatencyDelay, SizesTheRingToAPowerOfTwoWithItsMargin)
{
    struct Case
    {
        int delay, margin, size;
        float delayAfter;
    };
    const Case cases[] = { { 0, 12, 16, 0 },     { 20, 12, 32, 20 },   { 0, 16, 16, 0 },
                           { 100, 16, 128, 100 }, { 113, 16, 256, 113 }, { -5, 12, 8, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.delay) + " + " + std::to_string (c.margin));
        knock::LatencyDelay line;
        line.prepare (c.delay, c.margin);
        EXPECT_EQ (line.size(), c.size);
        // The mask is always size minus one, the all-ones pattern of a power-of-two size.
        EXPECT_EQ (line.mask, c.size - 1);
        EXPECT_FLOAT_EQ (line.delay, c.delayAfter);
    }
}

TEST (LatencyDelay, DefaultsToASixteenSampleLineWithoutDelay)
{
    knock::LatencyDelay line;
    EXPECT_EQ (line.size(), 16);
    // Without a prepare call the line still has 16 slots and no delay, so the first sample comes
    // straight back.
    EXPECT_FLOAT_EQ (line.process (0.25f), 0.25f);
}

TEST (LatencyDelay, ZeroDelayPassesTheInputUnchanged)
{
    knock::LatencyDelay line;
    line.prepare (0, 12);
    for (int i = 0; i < 40; ++i)
        EXPECT_FLOAT_EQ (line.process (static_cast<float> (i) * 0.1f), static_cast<float> (i) * 0.1f);
}

TEST (LatencyDelay, IntegerDelayReturnsEachInputThatManySamplesLater)
{
    knock::LatencyDelay line;
    // Inputs are i+1, so a zero output can only be the ring's starting silence: sample 20 returns
    // input 1 and sample 99 returns input 80.
    line.prepare (20, 12);
    for (int i = 0; i < 100; ++i)
    {
        const auto out = line.process (static_cast<float> (i + 1));
        EXPECT_FLOAT_EQ (out, i >= 20 ? static_cast<float> (i + 1 - 20) : 0.0f) << "sample " << i;
    }
}

TEST (LatencyDelay, FractionalDelayInterpolatesBetweenNeighbours)
{
    knock::LatencyDelay line;
    line.prepare (8, 12);
    // The delay is written after prepare, so the ring is sized for 8 while the read sits 4.5
    // samples back.
    line.delay = 4.5f;
    float out = 0.0f;
    for (int i = 0; i < 10; ++i)
        out = line.process (static_cast<float> (i * i));
    // Inputs 4 and 5 samples back from the last (i = 9) are 25 and 16.
    EXPECT_FLOAT_EQ (out, 20.5f);
}

TEST (LatencyDelay, ClearEmptiesTheRingAndKeepsTheDelay)
{
    knock::LatencyDelay line;
    line.prepare (3, 12);
    for (int i = 0; i < 10; ++i)
        line.process (1.0f);
    line.clear();
    EXPECT_EQ (line.writePos, 0);
    EXPECT_FLOAT_EQ (line.delay, 3.0f);
    // clear leaves the 3-sample delay but silences the ring, so the new 0.5 is not returned yet.
    EXPECT_FLOAT_EQ (line.process (0.5f), 0.0f);
}

// Blocks shorter, as long as and longer than the delay and the ring, in an uneven order, so the
// ring wraps at every offset.
TEST (LatencyDelay, WholeDelayBlocksGiveTheInputThatManySamplesEarlierWhateverTheirLengths)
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
        knock::LatencyDelay line;
        line.prepare (c.delay, knock::LatencyDelay::minMargin);
        // position counts samples across all blocks, and each input is its overall index plus one,
        // so a zero output always means read before the first input.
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
        // With delay 48 the first 48 outputs after clear are zeros and the last two are 5; with
        // delay 0 both are 5.
        std::vector<float> in (static_cast<size_t> (c.delay + 2), 5.0f), out (in.size());
        line.process (in.data(), out.data(), c.delay + 2);
        for (int k = 0; k < c.delay + 2; ++k)
            EXPECT_EQ (out[static_cast<size_t> (k)], k < c.delay ? 0.0f : 5.0f);
    }
}

TEST (LatencyDelay, BlocksGiveWhatSamplesOneAtATimeGive)
{
    // Blocks shorter and longer than the delay and than the ring, mixed with single samples.
    struct Case
    {
        int prepared;
        float delay;
    };
    // The { 8, 4.5f } case covers fractional reads. Inputs are multiples of 0.25, so the two paths
    // are compared with exact equality.
    const Case cases[] = { { 0, 0.0f }, { 3, 3.0f }, { 20, 20.0f }, { 8, 4.5f } };
    const int lengths[] = { 1, 5, 19, 20, 21, 37, 100, 2, 64 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("delay " + std::to_string (c.delay));
        knock::LatencyDelay bySample, byBlock;
        bySample.prepare (c.prepared, 12);
        byBlock.prepare (c.prepared, 12);
        bySample.delay = byBlock.delay = c.delay;
        int t = 0;

        for (int round = 0; round < 3; ++round)
        {
            for (const auto n : lengths)
            {
                std::vector<float> in (static_cast<size_t> (n)), out (in.size());
                for (auto& x : in)
                    x = static_cast<float> (++t) * 0.25f;

                // In the second round, blocks of length 1 use the single-sample call on byBlock,
                // mixing both entry points on one line.
                if (round == 1 && n == 1)
                    out[0] = byBlock.process (in[0]);
                else
                    byBlock.process (in.data(), out.data(), n);

                for (int k = 0; k < n; ++k)
                    ASSERT_EQ (out[static_cast<size_t> (k)], bySample.process (in[static_cast<size_t> (k)]))
                        << "block of " << n << ", sample " << k;
            }
        }
    }
}
