/*
 * Tests ScopeFifo as a single-producer, single-consumer queue of ScopeFrame. It reads oldest first
 * and never more than asked, keeps order when the ring wraps, and refuses pushes once capacity - 1
 * frames wait. Reads with nothing to give leave the destination alone. Every frame carries its
 * sequence number in all eight fields, so a torn, lost or reordered copy shows up. A two-thread
 * run then checks that the frames read are exactly the ones push accepted.
 */
#include "dsp/ScopeFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
/** A frame whose eight fields all derive from one sequence number, so a torn copy shows. */
knock::ScopeFrame frameFor (int sequence)
{
    // Sequence 3 gives fields 24 to 31.
    const auto base = static_cast<float> (sequence) * 8.0f;
    return { base,        base + 1.0f, base + 2.0f, base + 3.0f,
             base + 4.0f, base + 5.0f, base + 6.0f, base + 7.0f };
}

/** The sequence number a frame carries, or -1 when its fields do not agree. */
int sequenceOf (const knock::ScopeFrame& frame)
{
    const float fields[] = { frame.inMin,         frame.inMax,          frame.outMin,
                             frame.outMax,        frame.glueReduction,  frame.smashReduction,
                             frame.trigger,       frame.clipReduction };

    // Any field that breaks the base + k pattern means the copy mixes two frames.
    for (int k = 0; k < 8; ++k)
        if (fields[k] != fields[0] + static_cast<float> (k))
            return -1;

    // For fields 24 to 31 this gives 24 / 8 = 3. The values stay exact in a float for every
    // sequence these tests use, since 400000 * 8 is below 2^24.
    return static_cast<int> (fields[0] / 8.0f);
}

struct ScopeFifoFixture : ::testing::Test
{
    std::unique_ptr<knock::ScopeFifo> fifo = std::make_unique<knock::ScopeFifo>();
    // Sized to the capacity so any read these tests make fits.
    std::vector<knock::ScopeFrame> out =
        std::vector<knock::ScopeFrame> (knock::ScopeFifo::capacity);

    void pushRange (int first, int count)
    {
        // A failing ASSERT returns from this helper only, so pushing stops at the first refused
        // frame.
        for (int i = first; i < first + count; ++i)
            ASSERT_TRUE (fifo->push (frameFor (i))) << "frame " << i;
    }

    void expectRead (int maxFrames, int first, int count)
    {
        ASSERT_EQ (fifo->read (out.data(), maxFrames), count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ (sequenceOf (out[static_cast<size_t> (i)]), first + i) << "position " << i;
    }
};
} // namespace

TEST_F (ScopeFifoFixture, ReadsOldestFirstUpToTheLimit)
{
    pushRange (0, 10);
    expectRead (4, 0, 4);
    // Asks for 100 but only the 6 remaining frames come back.
    expectRead (100, 4, 6);
    EXPECT_EQ (fifo->getNumReady(), 0);
}

TEST_F (ScopeFifoFixture, KeepsOrderAcrossTheEndOfTheBuffer)
{
    pushRange (0, 3000);
    expectRead (3000, 0, 3000);

    // These 2000 frames run past the end of the ring and continue at its start.
    pushRange (3000, 2000);
    expectRead (knock::ScopeFifo::capacity, 3000, 2000);
}

TEST_F (ScopeFifoFixture, DropsFramesWhenFull)
{
    // Capacity - 1 frames already make the queue full, so the next push is refused and the count
    // stays put.
    pushRange (0, knock::ScopeFifo::capacity - 1);
    EXPECT_FALSE (fifo->push (frameFor (99999)));
    EXPECT_EQ (fifo->getNumReady(), knock::ScopeFifo::capacity - 1);

    // Freeing 10 slots lets frame 5000 in behind the capacity - 11 older frames still waiting.
    expectRead (10, 0, 10);
    EXPECT_TRUE (fifo->push (frameFor (5000)));
    expectRead (knock::ScopeFifo::capacity - 11, 10, knock::ScopeFifo::capacity - 11);
    EXPECT_EQ (fifo->read (out.data(), 1), 1);
    EXPECT_EQ (sequenceOf (out[0]), 5000);
}

TEST_F (ScopeFifoFixture, ReadWithNothingToGiveLeavesTheDestinationUntouched)
{
    const auto sentinel = frameFor (777);
    std::fill (out.begin(), out.end(), sentinel);

    EXPECT_EQ (fifo->read (out.data(), 16), 0);

    pushRange (0, 3);
    // A zero count, a negative count and a null destination all return 0 and leave the 3 frames
    // queued.
    EXPECT_EQ (fifo->read (out.data(), 0), 0);
    EXPECT_EQ (fifo->read (out.data(), -5), 0);
    EXPECT_EQ (fifo->read (nullptr, 16), 0);

    for (const auto& frame : out)
        ASSERT_EQ (sequenceOf (frame), 777);

    EXPECT_EQ (fifo->getNumReady(), 3);
}

TEST (ScopeFifo, ProducerAndConsumerThreadsLoseAndReorderNothingPushed)
{
    knock::ScopeFifo fifo;
    constexpr int total = 400000;
    std::vector<int> accepted;
    accepted.reserve (total);
    std::atomic<bool> producerDone { false };

    std::thread producer ([&] {
        for (int i = 0; i < total; ++i)
        {
            // Only frames that push accepted are recorded, so dropped frames are not expected on
            // the reading side.
            if (fifo.push (frameFor (i)))
                accepted.push_back (i);

            if (i % 1024 == 0)
                std::this_thread::yield();
        }
        producerDone = true;
    });

    std::vector<int> received;
    received.reserve (total);
    std::vector<knock::ScopeFrame> buffer (512);
    int reads = 0;

    for (;;)
    {
        // Now and then the reader falls behind, so the ring also fills and drops.
        if (++reads % 64 == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (200));

        // `done` is loaded before the read: if it was already true and the read still returns 0,
        // every push has finished and nothing is left in the queue.
        const auto done = producerDone.load();
        const auto n = fifo.read (buffer.data(), static_cast<int> (buffer.size()));

        for (int i = 0; i < n; ++i)
            received.push_back (sequenceOf (buffer[static_cast<size_t> (i)]));

        if (done && n == 0)
            break;
    }

    // Joining before the comparison makes the producer's writes to `accepted` visible here.
    producer.join();

    // Equality rules out loss, duplication, reordering and torn frames, since a torn frame would
    // read as -1.
    EXPECT_EQ (received, accepted);
    // Stops the test passing when no frame was accepted at all.
    EXPECT_GT (accepted.size(), 0u);
}
