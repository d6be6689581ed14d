#include "dsp/DuckLevelStage.h"

#include "dsp/BiquadPair.h"
#include "dsp/Coefficient.h"
#include "dsp/Decibels.h"
#include "dsp/VectorMath.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
constexpr double duckGainSeconds = 0.002;
constexpr double duckAttackSeconds = 0.0005;
constexpr double levelGainSeconds = 0.35;
constexpr double powerSeconds = 1.5;
constexpr double fastPowerSeconds = 0.05;
constexpr double levelFilterHz = 90.0;
constexpr double keyFilterQ = 0.707;

// The auto level measures only above this power and keeps its gain within these limits.
constexpr float powerFloor = 1.0e-10f;
constexpr float minLevel = 0.063f;
constexpr float maxLevel = 15.85f;

} // namespace

void DuckLevelStage::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    duckGain.coefficient = coefficient (duckGainSeconds, sampleRate);
    levelGain.coefficient = coefficient (levelGainSeconds, sampleRate);
    powerCoeff = coefficient (powerSeconds, sampleRate);
    fastPowerCoeff = coefficient (fastPowerSeconds, sampleRate);
    dryFilter.setHighPass (sampleRate, levelFilterHz, 0.7);
    wetFilter.setHighPass (sampleRate, levelFilterHz, 0.7);
}

void DuckLevelStage::reset() noexcept
{
    keyFilter.reset();
    dryFilter.reset();
    wetFilter.reset();
    envelope = 0.0f;
    duckGain.value = 1.0f;
    levelGain.value = 1.0f;
    dryPower = wetPower = dryPowerFast = 0.0f;
}

void DuckLevelStage::setKeyFilter (float keyHpf) noexcept
{
    keyFilterActive = keyHpf > 20.5f;
    keyFilter.setHighPass (sampleRate, keyHpf, keyFilterQ);
}

void DuckLevelStage::setDuckRelease (float releaseMs) noexcept
{
    attack = coefficient (duckAttackSeconds, sampleRate);
    release = coefficientLimited (releaseMs * 0.001, sampleRate);
}

float DuckLevelStage::duck (const float* key, float duckDb, float* gains, int numSamples) noexcept
{
    float maxDepth = 0.0f;

    for (int offset = 0; offset < numSamples; offset += piece)
        maxDepth = std::max (
            maxDepth,
            duckPiece (
                key + offset, duckDb, gains + offset, std::min (piece, numSamples - offset)));

    return maxDepth;
}

float DuckLevelStage::duckPiece (const float* key,
                                 float duckDb,
                                 float* gains,
                                 int numSamples) noexcept
{
    const auto n = static_cast<size_t> (numSamples);

    // The duck listens to the sidechain only; without one its key is silence.
    if (!(duckDb > 0.01f))
    {
        // Off, the envelope only falls; once a step leaves it where it is, it stays there.
        if (envelope - envelope * release != envelope)
            for (size_t i = 0; i < n; ++i)
                envelope -= envelope * release;

        duckGain.run (1.0f, gains, numSamples);
        return 0.0f;
    }

    // A switched-off key filter is left as it is; a pass-through stands in for it.
    auto filter = keyFilterActive ? keyFilter : Biquad {};
    // Locals, as the stores below could alias members.
    auto level = envelope;
    const auto up = attack, down = release;

    for (size_t i = 0; i < n; ++i)
    {
        const auto magnitude = std::abs (static_cast<float> (filter.process (key[i])));
        level += (magnitude - level) * (level < magnitude ? up : down);
        levels[i] = level;
    }

    envelope = level;
    if (keyFilterActive)
        keyFilter = filter;

    // Starts at -30 dBFS on the key, full from -10 dBFS.
    VectorMath::gainToDb (levels.data(), depths.data(), numSamples);
    float maxDepth = 0.0f;

    for (size_t i = 0; i < n; ++i)
    {
        const auto depth = std::clamp ((depths[i] + 30.0f) / 20.0f, 0.0f, 1.0f) * duckDb;
        maxDepth = std::max (maxDepth, depth);
        depths[i] = depth > 0.0f ? -depth : 0.0f;
    }

    // 0 dB gives exactly 1, as with no depth at all.
    VectorMath::dbToGain (depths.data(), depths.data(), numSamples);

    auto smoother = duckGain;
    for (size_t i = 0; i < n; ++i)
        gains[i] = smoother.step (depths[i]);
    duckGain = smoother;

    return maxDepth;
}

void DuckLevelStage::level (const float* dryLeft,
                            const float* dryRight,
                            const float* wetLeft,
                            const float* wetRight,
                            bool autoLevel,
                            float* gains,
                            int numSamples) noexcept
{
    for (int offset = 0; offset < numSamples; offset += piece)
    {
        const auto n = std::min (piece, numSamples - offset);
        measure (dryLeft + offset, dryRight + offset, wetLeft + offset, wetRight + offset, n);
        followLevel (autoLevel, gains + offset, n);
    }
}

void DuckLevelStage::measure (const float* dryLeft,
                              const float* dryRight,
                              const float* wetLeft,
                              const float* wetRight,
                              int numSamples) noexcept
{
    const auto n = static_cast<size_t> (numSamples);

    // The two filters share their design, so they run as one pair.
    BiquadPair filters (dryFilter, wetFilter);
    // Locals, as the stores below could alias members.
    auto fast = dryPowerFast, dry = dryPower, wet = wetPower;
    const auto fastCoeff = fastPowerCoeff, slowCoeff = powerCoeff;

    for (size_t i = 0; i < n; ++i)
    {
        const auto y = filters.process (
            BiquadPair::Lanes ({static_cast<double> ((dryLeft[i] + dryRight[i]) * 0.5f),
                                static_cast<double> ((wetLeft[i] + wetRight[i]) * 0.5f)}));

        const auto fd = static_cast<float> (y.get (0));
        const auto fw = static_cast<float> (y.get (1));
        fast += (fd * fd - fast) * fastCoeff;

        // The long averages hold while the dry signal is silent.
        const auto sounding = fast > 1.0e-6f;
        const auto nextDry = dry + (fd * fd - dry) * slowCoeff;
        const auto nextWet = wet + (fw * fw - wet) * slowCoeff;
        dry = sounding ? nextDry : dry;
        wet = sounding ? nextWet : wet;
        dryPowers[i] = dry;
        wetPowers[i] = wet;
    }

    filters.store (dryFilter, wetFilter);
    dryPowerFast = fast;
    dryPower = dry;
    wetPower = wet;
}

void DuckLevelStage::followLevel (bool autoLevel, float* gains, int numSamples) noexcept
{
    const auto n = static_cast<size_t> (numSamples);

    if (!autoLevel)
    {
        levelGain.run (1.0f, gains, numSamples);
        return;
    }

    // The targets over the whole piece at once: the divisions and roots are the slow part.
    using Batch = xsimd::batch<float>;
    size_t i = 0;

    for (; i + Batch::size <= n; i += Batch::size)
    {
        const auto d = Batch::load_unaligned (&dryPowers[i]);
        const auto w = Batch::load_unaligned (&wetPowers[i]);
        auto ratio = xsimd::sqrt (d / w);
        // As std::clamp, lane by lane.
        ratio = xsimd::select (ratio < Batch (minLevel), Batch (minLevel), ratio);
        ratio = xsimd::select (Batch (maxLevel) < ratio, Batch (maxLevel), ratio);
        const auto measured = d > Batch (powerFloor) && w > Batch (powerFloor);
        xsimd::select (measured, ratio, Batch (1.0f)).store_unaligned (&gains[i]);
    }

    for (; i < n; ++i)
        gains[i] = dryPowers[i] > powerFloor && wetPowers[i] > powerFloor
                       ? std::clamp (std::sqrt (dryPowers[i] / wetPowers[i]), minLevel, maxLevel)
                       : 1.0f;

    auto smoother = levelGain;
    for (size_t k = 0; k < n; ++k)
        gains[k] = smoother.step (gains[k]);
    levelGain = smoother;
}
} // namespace knock
