#include "dsp/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>
#include <xsimd/xsimd.hpp>

#include <algorithm>

namespace knock
{
namespace
{
using Batch = xsimd::batch<float>;
constexpr int width = static_cast<int> (Batch::size);
// Outputs worked at once, their sums held in registers while the taps go by.
constexpr int run = 4 * width;

/** numSamples rounded up to whole runs: the buffers the sums read and write are that long. */
int inRuns (int numSamples) noexcept { return (numSamples + run - 1) / run * run; }

/** The symmetric pairs of a half-band filter in the framework's order of summation: for each
    output, sum over t of (x[i + t] + x[i + middle - t]) x tap t, from t = 0 up, so that every
    output keeps that order exactly. Works whole runs: x holds middle + inRuns (n) samples and sum
    inRuns (n); the outputs past n are not used. */
void pairedSums (
    const float* x, const std::vector<float>& taps, int middle, float* sum, int n) noexcept
{
    const auto* tap = taps.data();
    const auto numTaps = static_cast<int> (taps.size());

    for (int i = 0; i < n; i += run)
    {
        Batch s0 (0.0f), s1 (0.0f), s2 (0.0f), s3 (0.0f);

        for (int t = 0; t < numTaps; ++t)
        {
            const Batch h (tap[t]);
            const auto* a = x + i + t;
            const auto* b = x + i + middle - t;
            s0 += (Batch::load_unaligned (a) + Batch::load_unaligned (b)) * h;
            s1 += (Batch::load_unaligned (a + width) + Batch::load_unaligned (b + width)) * h;
            s2 +=
                (Batch::load_unaligned (a + 2 * width) + Batch::load_unaligned (b + 2 * width)) * h;
            s3 +=
                (Batch::load_unaligned (a + 3 * width) + Batch::load_unaligned (b + 3 * width)) * h;
        }

        s0.store_unaligned (sum + i);
        s1.store_unaligned (sum + i + width);
        s2.store_unaligned (sum + i + 2 * width);
        s3.store_unaligned (sum + i + 3 * width);
    }
}

void designInto (
    std::vector<float>& taps, float& centre, int& middle, float transition, float stopband)
{
    const auto coefficients =
        juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transition,
                                                                                  stopband);
    const auto* raw = coefficients->getRawCoefficients();
    const auto order = static_cast<int> (coefficients->getFilterOrder());

    middle = order / 2;
    centre = raw[middle];
    taps.clear();
    for (int k = 0; k < middle; k += 2)
        taps.push_back (raw[k]);
}
} // namespace

void HalfBandOversampler::Stage::design (float transitionUp,
                                         float stopbandUp,
                                         float transitionDown,
                                         float stopbandDown)
{
    designInto (upTaps, upCentre, upMiddle, transitionUp, stopbandUp);
    designInto (downTaps, downCentre, downMiddle, transitionDown, stopbandDown);
}

void HalfBandOversampler::Stage::size (int maxInput)
{
    const auto n = static_cast<size_t> (inRuns (maxInput));

    for (auto& h : upHistory)
        h.assign (static_cast<size_t> (upMiddle) + n, 0.0f);
    for (auto& h : evenHistory)
        h.assign (static_cast<size_t> (downMiddle) + n, 0.0f);
    for (auto& h : oddHistory)
        h.assign (static_cast<size_t> ((downMiddle + 1) / 2) + n, 0.0f);
    sum.assign (n, 0.0f);
}

void HalfBandOversampler::Stage::reset() noexcept
{
    for (auto* group : {&upHistory, &evenHistory, &oddHistory})
        for (auto& h : *group)
            std::fill (h.begin(), h.end(), 0.0f);
}

void HalfBandOversampler::Stage::up (const float* in, float* out, int n, int c) noexcept
{
    auto& x = upHistory[static_cast<size_t> (c)];
    auto* current = x.data() + upMiddle;

    // Zero-stuffing halves the level; the doubled input makes up for it.
    for (int i = 0; i < n; ++i)
        current[i] = 2.0f * in[i];

    pairedSums (x.data(), upTaps, upMiddle, sum.data(), n);

    // The odd outputs meet only the centre tap.
    const auto* centre = x.data() + (upMiddle + 1) / 2;

    for (int i = 0; i < n; ++i)
    {
        out[2 * i] = sum[static_cast<size_t> (i)];
        out[2 * i + 1] = centre[i] * upCentre;
    }

    std::copy (x.begin() + n, x.begin() + n + upMiddle, x.begin());
}

void HalfBandOversampler::Stage::down (const float* in, float* out, int n, int c) noexcept
{
    auto& even = evenHistory[static_cast<size_t> (c)];
    auto& odd = oddHistory[static_cast<size_t> (c)];
    const auto oddDelay = (downMiddle + 1) / 2;
    auto* evenNow = even.data() + downMiddle;
    auto* oddNow = odd.data() + oddDelay;

    for (int i = 0; i < n; ++i)
    {
        evenNow[i] = in[2 * i];
        oddNow[i] = in[2 * i + 1];
    }

    pairedSums (even.data(), downTaps, downMiddle, sum.data(), n);

    for (int i = 0; i < n; ++i)
        out[i] = sum[static_cast<size_t> (i)] + odd[static_cast<size_t> (i)] * downCentre;

    std::copy (even.begin() + n, even.begin() + n + downMiddle, even.begin());
    std::copy (odd.begin() + n, odd.begin() + n + oddDelay, odd.begin());
}

void HalfBandOversampler::prepare (int maxBlock)
{
    // The framework's 4x equiripple design without its maximum quality: the first stage has the
    // narrower transitions, the second 8 dB more stopband attenuation.
    for (size_t s = 0; s < stages.size(); ++s)
    {
        const auto narrow = s == 0 ? 0.5f : 1.0f;
        const auto extra = 8.0f * static_cast<float> (s);
        stages[s].design (0.12f * narrow, -70.0f + extra, 0.15f * narrow, -60.0f + extra);
    }

    stages[0].size (maxBlock);
    stages[1].size (2 * maxBlock);

    for (auto& m : middle)
        m.assign (static_cast<size_t> (2 * maxBlock), 0.0f);
    for (auto& u : upper)
        u.assign (static_cast<size_t> (factor * maxBlock), 0.0f);

    // Each stage delays by half of both its filters' orders, at its own rate.
    latency = 0.0f;
    float rate = 1.0f;
    for (const auto& s : stages)
    {
        rate *= 2.0f;
        latency += static_cast<float> (2 * s.upMiddle + 2 * s.downMiddle) * 0.5f / rate;
    }

    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& s : stages)
        s.reset();
}

void HalfBandOversampler::processUp (const float* const* input, int numSamples) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        const auto ch = static_cast<size_t> (c);
        stages[0].up (input[c], middle[ch].data(), numSamples, c);
        stages[1].up (middle[ch].data(), upper[ch].data(), 2 * numSamples, c);
    }
}

void HalfBandOversampler::processDown (float* const* output, int numSamples) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        const auto ch = static_cast<size_t> (c);
        stages[1].down (upper[ch].data(), middle[ch].data(), 2 * numSamples, c);
        stages[0].down (middle[ch].data(), output[c], numSamples, c);
    }
}
} // namespace knock
