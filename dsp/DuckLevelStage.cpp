#include "dsp/DuckLevelStage.h"

#include "dsp/Coefficient.h"
#include "dsp/Decibels.h"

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

    for (int k = 0; k < numSamples; ++k)
    {
        // The duck listens to the sidechain only; without one its key is silence.
        float depth = 0.0f;

        if (duckDb > 0.01f)
        {
            auto duckKey = key[k];
            if (keyFilterActive)
                duckKey = static_cast<float> (keyFilter.process (duckKey));

            const auto magnitude = std::abs (duckKey);
            envelope += (magnitude - envelope) * (envelope < magnitude ? attack : release);
            // Starts at -30 dBFS on the key, full from -10 dBFS.
            depth = std::clamp ((gainToDb (envelope) + 30.0f) / 20.0f, 0.0f, 1.0f) * duckDb;
        }
        else
        {
            envelope -= envelope * release;
        }

        gains[k] = duckGain.step (depth > 0.0f ? dbToGain (-depth) : 1.0f);
        maxDepth = std::max (maxDepth, depth);
    }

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
    for (int k = 0; k < numSamples; ++k)
    {
        const auto fd = static_cast<float> (dryFilter.process ((dryLeft[k] + dryRight[k]) * 0.5f));
        const auto fw = static_cast<float> (wetFilter.process ((wetLeft[k] + wetRight[k]) * 0.5f));
        dryPowerFast += (fd * fd - dryPowerFast) * fastPowerCoeff;

        if (dryPowerFast > 1.0e-6f)
        {
            dryPower += (fd * fd - dryPower) * powerCoeff;
            wetPower += (fw * fw - wetPower) * powerCoeff;
        }

        const auto target = autoLevel && dryPower > 1.0e-10f && wetPower > 1.0e-10f
                                ? std::clamp (std::sqrt (dryPower / wetPower), 0.063f, 15.85f)
                                : 1.0f;
        gains[k] = levelGain.step (target);
    }
}
} // namespace knock
