/*
 * Compares HalfBandOversampler with JUCE's dsp::Oversampling set up the same way, for latency and
 * for sample-by-sample output. Noise on the left and a 997 Hz sine on the right are fed in blocks
 * of awkward lengths through both up paths. The oversampled samples are compared, bent by the same
 * tanh, and brought back down through both down paths, where the results are compared again.
 * Halfway through, both are reset.
 */
#include "TestSignals.h"

#include "dsp/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace knock::test
{
namespace
{
// Two channels, factor 2 (two 2x stages, so 4x in all), equiripple FIR half-band filters, not max
// quality, and fractional latency allowed. initProcessing sizes the buffers for maxBlock input
// samples.
std::unique_ptr<juce::dsp::Oversampling<float>> frameworkOversampler (int maxBlock)
{
    auto o = std::make_unique<juce::dsp::Oversampling<float>> (
        2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, false, false);
    o->initProcessing (static_cast<size_t> (maxBlock));
    return o;
}
} // namespace

TEST (HalfBandOversampler, HasTheFrameworksLatency)
{
    HalfBandOversampler ours;
    ours.prepare (512);
    // Latency is compared as a float because, with integer latency off, the framework may report a
    // fractional delay.
    EXPECT_FLOAT_EQ (ours.getLatencyInSamples(), frameworkOversampler (512)->getLatencyInSamples());
}

TEST (HalfBandOversampler, MatchesTheFrameworkSampleForSample)
{
    // Blocks of every awkward length, with a curve in between so the way down sees new content,
    // and a reset halfway that both must honour alike.
    constexpr int maxBlock = 300;
    HalfBandOversampler ours;
    ours.prepare (maxBlock);
    auto theirs = frameworkOversampler (maxBlock);

    // Twelve rounds of these lengths use 12 x 1074 = 12888 samples, within the 20000 generated.
    const auto left = noise (20000, 11, 1.5f), right = sine (20000, 997.0, 48000.0, 0.8f);
    const int lengths[] = {1, 2, 3, 17, 64, 299, 300, 5, 128, 255};
    std::vector<float> ourLeft (maxBlock), ourRight (maxBlock), theirLeft (maxBlock),
        theirRight (maxBlock);
    int position = 0;
    float worst = 0.0f;

    for (int round = 0; round < 12; ++round)
    {
        if (round == 6)
        {
            ours.reset();
            theirs->reset();
        }

        for (const auto n : lengths)
        {
            for (int i = 0; i < n; ++i)
            {
                ourLeft[static_cast<size_t> (i)] = theirLeft[static_cast<size_t> (i)] =
                    left[static_cast<size_t> (position + i)];
                ourRight[static_cast<size_t> (i)] = theirRight[static_cast<size_t> (i)] =
                    right[static_cast<size_t> (position + i)];
            }
            position += n;

            float* ourIo[2] = {ourLeft.data(), ourRight.data()};
            float* theirIo[2] = {theirLeft.data(), theirRight.data()};
            juce::dsp::AudioBlock<float> block (theirIo, 2, static_cast<size_t> (n));

            // Both up-sample the same input. Ours keeps the 4n oversampled samples per channel,
            // read through channel().
            ours.processUp (ourIo, n);
            auto up = theirs->processSamplesUp (block);
            ASSERT_EQ (up.getNumSamples(), static_cast<size_t> (4 * n));

            // Every oversampled sample is compared. Then both copies pass through the same tanh,
            // so the way down filters content both sides share.
            for (int c = 0; c < 2; ++c)
                for (int j = 0; j < 4 * n; ++j)
                {
                    auto& a = ours.channel (c)[j];
                    auto& b = up.getChannelPointer (static_cast<size_t> (c))[j];
                    worst = std::max (worst, std::abs (a - b));
                    a = std::tanh (2.0f * a);
                    b = std::tanh (2.0f * b);
                }

            // Each down path writes n samples back into its own input buffers, which are compared
            // next.
            ours.processDown (ourIo, n);
            theirs->processSamplesDown (block);

            for (int i = 0; i < n; ++i)
            {
                worst = std::max (worst,
                                  std::abs (ourLeft[static_cast<size_t> (i)] -
                                            theirLeft[static_cast<size_t> (i)]));
                worst = std::max (worst,
                                  std::abs (ourRight[static_cast<size_t> (i)] -
                                            theirRight[static_cast<size_t> (i)]));
            }
        }
    }

    // Up and down outputs must agree within 1e-6 over all rounds, including after the reset at
    // round 6.
    EXPECT_LE (worst, 1.0e-6f);
}
} // namespace knock::test
