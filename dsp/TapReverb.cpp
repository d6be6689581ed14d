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

// One diffuser step; writePos is already wrapped.
float allpass (std::vector<float>& line, int writePos, int delay, float in) noexcept
{
    const auto d = line[static_cast<size_t> ((writePos - delay) & TapReverb::allpassMask)];
    const auto w = in + diffuserGain * d;
    line[static_cast<size_t> (writePos)] = w;
    return d - diffuserGain * w;
}
} // namespace

void TapReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    int size = 1;
    while (size < static_cast<int> (sampleRate) + 64)
        size <<= 1;

    buffer.assign (static_cast<size_t> (size), 0.0f);
    mask = size - 1;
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
    quietRun = quietNeeded;
}

void TapReverb::skip (int numSamples) noexcept
{
    write = (write + numSamples) & mask;
    allpassWrite = (allpassWrite + numSamples) & allpassMask;
}

void TapReverb::setTaps (float spanMs, float offsetMs, float tone, float lowCut) noexcept
{
    XorShift32 random;
    const auto msToSamples = static_cast<float> (0.001 * sampleRate);

    const auto placed = [this, spanMs, offsetMs, msToSamples] (float base, float r)
    {
        const auto position =
            (((r - 0.5f) * jitter / numTaps + base) * spanMs + offsetMs) * msToSamples;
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

        const auto gain = std::pow (base, gainCurve);
        tapGains[i] = (i & 1) != 0 ? -gain : gain;
        sumOfSquares += gain * gain;
    }

    const auto scale = totalGain / std::sqrt (sumOfSquares);
    for (auto& gain : tapGains)
        gain *= scale;

    for (size_t j = 0; j < allpassDelays.size(); ++j)
        allpassDelays[j] = static_cast<int> (diffuserSeconds[j] * sampleRate);

    inputHighCut.setLowPass (sampleRate, static_cast<double> (tone), 0.7);
    inputLowCut.setHighPass (sampleRate, static_cast<double> (lowCut), 0.7);
}

void TapReverb::process (float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    const auto x = inputHighCut.process (
        inputLowCut.process (static_cast<double> ((inLeft + inRight) * 0.5f)));
    buffer[static_cast<size_t> (write)] = static_cast<float> (x);

    float sumLeft = 0.0f, sumRight = 0.0f;
    for (size_t i = 0; i < static_cast<size_t> (numTaps); ++i)
    {
        sumLeft += tapGains[i] * buffer[static_cast<size_t> ((write - tapsLeft[i]) & mask)];
        sumRight += tapGains[i] * buffer[static_cast<size_t> ((write - tapsRight[i]) & mask)];
    }

    write = (write + 1) & mask;

    outLeft = allpass (allpassLines[0],
                       allpassWrite,
                       allpassDelays[0],
                       allpass (allpassLines[1], allpassWrite, allpassDelays[1], sumLeft));
    outRight = allpass (allpassLines[2],
                        allpassWrite,
                        allpassDelays[2],
                        allpass (allpassLines[3], allpassWrite, allpassDelays[3], sumRight));

    auto loudest = std::max (std::abs (static_cast<float> (x)),
                             std::max (std::abs (outLeft), std::abs (outRight)));
    for (const auto& line : allpassLines)
        loudest = std::max (loudest, std::abs (line[static_cast<size_t> (allpassWrite)]));
    quietRun = loudest > quietLevel ? 0 : std::min (quietRun + 1, quietNeeded);

    allpassWrite = (allpassWrite + 1) & allpassMask;
}
} // namespace knock
