/*
 * A tap reverb whose tap gains grow with delay. Both input channels are summed to mono, filtered
 * and written into a power-of-two ring, and each output side sums its own set of taps from that
 * ring, then passes through two allpass diffusers. setTaps must follow prepare, because tap
 * positions are limited by the ring size prepare sets. process cuts blocks into chunks short
 * enough that a chunk's own writes never overwrite a sample its longest tap still needs. Each
 * chunk updates the quiet run that isQuiet and skip rely on.
 */
#include "dsp/TapReverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace knock
{
namespace
{
constexpr uint32_t placementSeed = 1234;
constexpr float jitter = 0.6f; // each tap moves up to +/-0.3 of its slot
constexpr float gainCurve = 1.6f;
constexpr float totalGain = 0.9f;
constexpr float diffuserGain = 0.6f;
constexpr std::array<double, 4> diffuserSeconds {0.0031, 0.0047, 0.0037, 0.0053};

// Fixed-seed xorshift: each setTaps builds a fresh one, so the same settings always place the taps
// the same way.
struct XorShift32
{
    uint32_t state = placementSeed;

    // Uniform in [0, 1) from the top 24 bits.
    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float> (state >> 8) * (1.0f / 16777216.0f);
    }
};

} // namespace

void TapReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    int size = 1;
    // The ring holds at least one second plus 64 samples; at 48 kHz, 32768 is too small, so the
    // size is 65536 and mask is 65535.
    while (size < static_cast<int> (sampleRate) + 64)
        size <<= 1;

    buffer.assign (static_cast<size_t> (size), 0.0f);
    mask = size - 1;
    // Quiet is reached only after the whole ring, a diffuser line and a margin have held nothing
    // above quietLevel.
    quietNeeded = size + allpassSize + 64;
    for (auto& line : allpassLines)
        line.assign (static_cast<size_t> (allpassSize), 0.0f);

    reset();
}

void TapReverb::reset() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    for (auto& line : allpassLines)
        std::fill (line.begin(), line.end(), 0.0f);
    inputLowCut.reset();
    inputHighCut.reset();
    write = allpassWrite = 0;
    // A cleared reverb counts as quiet at once.
    quietRun = quietNeeded;
}

void TapReverb::skip (int numSamples) noexcept
{
    // Only the write positions move; the stored samples stay as they are.
    write = (write + numSamples) & mask;
    allpassWrite = (allpassWrite + numSamples) & allpassMask;
}

void TapReverb::setTaps (float spanMs, float offsetMs, float tone, float lowCut) noexcept
{
    XorShift32 random;
    const auto msToSamples = static_cast<float> (0.001 * sampleRate);

    const auto placed = [this, spanMs, offsetMs, msToSamples] (float base, float r)
    {
        // Each tap sits at its slot centre base, moved by up to 0.3 of a slot either way, scaled
        // by the span and shifted by the offset; for example, base 0.25 and r 0.5 with a 200 ms
        // span and 10 ms offset give 60 ms, which is 2880 samples at 48 kHz.
        const auto position =
            (((r - 0.5f) * jitter / numTaps + base) * spanMs + offsetMs) * msToSamples;
        // The negated comparison sends a NaN position to the shortest tap of 1 sample too; the
        // upper limit of mask - 1 keeps every tap inside the ring.
        if (!(position >= 1.0f))
            return 1;
        if (position >= static_cast<float> (mask - 1))
            return mask - 1;
        return static_cast<int> (position);
    };

    float sumOfSquares = 0.0f;
    for (size_t i = 0; i < static_cast<size_t> (numTaps); ++i)
    {
        const auto base = (static_cast<float> (i) + 0.5f) / numTaps;
        tapsLeft[i] = placed (base, random.next());
        tapsRight[i] = placed (base, random.next());

        // Gains rise with slot position as base to the power 1.6 and alternate in sign from one
        // tap to the next.
        const auto gain = std::pow (base, gainCurve);
        tapGains[i] = (i & 1) != 0 ? -gain : gain;
        sumOfSquares += gain * gain;
    }

    // Scaled so the squared gains sum to 0.81, whatever the tap count or curve.
    const auto scale = totalGain / std::sqrt (sumOfSquares);
    for (auto& gain : tapGains)
        gain *= scale;

    // The longest tap on either side limits the chunk length in process.
    longestTap = std::max (*std::max_element (tapsLeft.begin(), tapsLeft.end()),
                           *std::max_element (tapsRight.begin(), tapsRight.end()));

    for (size_t j = 0; j < allpassDelays.size(); ++j)
        allpassDelays[j] = static_cast<int> (diffuserSeconds[j] * sampleRate);

    // tone sets the input low-pass and lowCut the high-pass, both with the same 0.7 setting.
    inputHighCut.setLowPass (sampleRate, static_cast<double> (tone), 0.7);
    inputLowCut.setHighPass (sampleRate, static_cast<double> (lowCut), 0.7);
}

void TapReverb::process (const float* inLeft,
                         const float* inRight,
                         float* outLeft,
                         float* outRight,
                         int numSamples) noexcept
{
    // A chunk is written to the buffer before its taps are read, so it must not reach round to
    // the oldest sample its longest tap still needs.
    const auto longest = std::clamp (mask + 1 - longestTap, 1, chunkSize);
    for (int start = 0; start < numSamples;)
    {
        const auto n = std::min (longest, numSamples - start);
        processChunk (inLeft + start, inRight + start, outLeft + start, outRight + start, n);
        start += n;
    }
}

void TapReverb::processChunk (const float* inLeft,
                              const float* inRight,
                              float* outLeft,
                              float* outRight,
                              int numSamples) noexcept
{
    const auto start = write;
    for (int k = 0; k < numSamples; ++k)
    {
        const auto x = inputHighCut.process (
            inputLowCut.process (static_cast<double> ((inLeft[k] + inRight[k]) * 0.5f)));
        // The whole chunk is written before any tap reads, so a tap shorter than the chunk reads
        // samples written in this same chunk.
        buffer[static_cast<size_t> ((start + k) & mask)] = static_cast<float> (x);
    }
    write = (start + numSamples) & mask;

    // The two sides use separate tap positions but share the gains, and each side then runs
    // through its own pair of diffusers.
    sumTaps (tapsLeft, start, outLeft, numSamples);
    sumTaps (tapsRight, start, outRight, numSamples);
    diffuse (1, 0, outLeft, numSamples);
    diffuse (3, 2, outRight, numSamples);

    const auto lastLoud = lastLoudSample (start, outLeft, outRight, numSamples);
    // A loud sample restarts the quiet run at the number of samples after it; a chunk with none
    // extends the run; both are capped at quietNeeded.
    quietRun = lastLoud >= 0 ? std::min (numSamples - 1 - lastLoud, quietNeeded)
                             : std::min (quietRun + numSamples, quietNeeded);
    // Advanced only after diffuse and lastLoudSample, which both index the diffuser lines from its
    // value at the chunk's start.
    allpassWrite = (allpassWrite + numSamples) & allpassMask;
}

void TapReverb::sumTaps (const std::array<int, numTaps>& taps,
                         int start,
                         float* sum,
                         int numSamples) const noexcept
{
    std::fill (sum, sum + numSamples, 0.0f);

    // Tap by tap in order, so each sample's sum adds up exactly as one tap loop would.
    for (size_t i = 0; i < static_cast<size_t> (numTaps); ++i)
    {
        const auto gain = tapGains[i];
        // Tap i reads the sample written taps[i] samples before each output sample, starting from
        // the chunk's start.
        auto from = (start - taps[i]) & mask;
        for (int k = 0; k < numSamples;)
        {
            // Each run stops at the ring's end, where from wraps to 0, so source stays contiguous.
            const auto run = std::min (numSamples - k, mask + 1 - from);
            const auto* source = buffer.data() + from;
            for (int r = 0; r < run; ++r)
                sum[k + r] += gain * source[r];
            k += run;
            from = 0;
        }
    }
}

void TapReverb::diffuse (int first, int second, float* signal, int numSamples) noexcept
{
    // The two diffusers run in series over the whole chunk and share one write position, so both
    // index by the same offsets.
    for (const auto j : {first, second})
    {
        auto* line = allpassLines[static_cast<size_t> (j)].data();
        const auto delay = allpassDelays[static_cast<size_t> (j)];
        for (int k = 0; k < numSamples; ++k)
        {
            const auto writeIndex = (allpassWrite + k) & allpassMask;
            const auto d = line[(writeIndex - delay) & allpassMask];
            // Allpass step: the line stores the input plus 0.6 of the delayed sample, and the
            // output is the delayed sample minus 0.6 of what was stored.
            const auto w = signal[k] + diffuserGain * d;
            line[writeIndex] = w;
            signal[k] = d - diffuserGain * w;
        }
    }
}

int TapReverb::lastLoudSample (int start,
                               const float* outLeft,
                               const float* outRight,
                               int numSamples) const noexcept
{
    // From the end back, so a sounding reverb stops at its last sample.
    for (int k = numSamples - 1; k >= 0; --k)
    {
        // A sample counts as loud if the ring input, either output or any diffuser line at that
        // position is above quietLevel.
        auto loudest = std::max ({std::abs (buffer[static_cast<size_t> ((start + k) & mask)]),
                                  std::abs (outLeft[k]),
                                  std::abs (outRight[k])});
        const auto allpassIndex = static_cast<size_t> ((allpassWrite + k) & allpassMask);
        for (const auto& line : allpassLines)
            loudest = std::max (loudest, std::abs (line[allpassIndex]));
        if (loudest > quietLevel)
            return k;
    }
    // -1 means every sample in the chunk stayed at or below quietLevel.
    return -1;
}
} // namespace knock
