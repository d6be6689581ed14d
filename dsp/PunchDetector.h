#pragma once

#include "dsp/Biquad.h"
#include "dsp/HitRearm.h"

#include <algorithm>

namespace knock
{
/** The PUNCH transient shaper: listens to one drum source through a band-pass, follows four
    envelopes and returns per sample a gain that lifts or lowers the attack and the tail of each
    hit. It also reports hits (triggers), whatever the amounts. */
struct PunchDetector
{
    static constexpr int neverTriggered = 1 << 20;
    static constexpr float envelopeFloor = 1.0e-7f;
    // A hit rises 7 dB over the slow envelope and from a level over -54 dB.
    static constexpr float sevenDb = 2.2387211f;
    static constexpr float minusFiftyFourDb = 0.0019952623f;

    /** Samples worked on together: the scratch arrays live on the stack. */
    static constexpr int chunk = 64;

    /** Stores the rate, tunes to source 0 at speed 50 and clears the state. */
    void prepare (double newSampleRate);

    /** Clears the signal state and lets the next hit trigger at once; keeps the tuning. */
    void reset() noexcept;

    /** Retunes only when the source or the speed (by 0.01 or more) changed. */
    void setSource (int source, float punchSpeed) noexcept;

    /** One sample: returns the linear gain and sets trigger to the hit strength (0: no hit starts).
        The amounts are the parameters times 0.01, 0 when the module is off. */
    float process (
        float left, float right, float punchAmount, float sustainAmount, float& trigger) noexcept;

    /** Any number of samples of the mono sum (left + right) / 2, with per-sample amounts: the same
        gains and triggers as process called on each sample in turn. */
    void process (const float* mono,
                  const float* punchAmounts,
                  const float* sustainAmounts,
                  float* gains,
                  float* triggers,
                  int numSamples) noexcept;

    /** The hit detector, after the envelopes have moved: keeps the peak and the hold, and returns
        the strength of a hit that starts here (0: none). Compares the levels linearly: a transient
        over 7 dB and a level over -54 dB, both floored at -140 dB. */
    float detectHit() noexcept;

    double sampleRate = 48000.0;
    BiquadCascade4 band;
    float fastEnv = 0.0f, slowEnv = 0.0f, shortEnv = 0.0f, longEnv = 0.0f;
    float gainDb = 0.0f;
    float peak = 0.0f;
    float peakDecay = 1.0f;
    float attackCoeff = 0.01f, fastRelease = 0.01f, slowAttack = 0.01f, slowRelease = 0.01f;
    float shortRelease = 0.01f, longRelease = 0.01f, gainCoeff = 0.01f;
    int holdSamples = 2000;
    int sinceTrigger = 1 << 20;
    HitRearm rearm;
    int lastSource = -1;
    float lastSpeed = -1.0f;

private:
    void processChunk (const float* mono,
                       const float* punchAmounts,
                       const float* sustainAmounts,
                       float* gains,
                       float* triggers,
                       int numSamples) noexcept;
};

inline float PunchDetector::detectHit() noexcept
{
    peak = std::max (peak * peakDecay, fastEnv);

    // Held at the marker so that a long run without hits cannot overflow the count.
    if (sinceTrigger < neverTriggered)
        ++sinceTrigger;

    const auto holdOver = sinceTrigger > holdSamples;
    if (rearm.update (fastEnv, holdOver) && holdOver &&
        std::max (fastEnv, envelopeFloor) > sevenDb * std::max (slowEnv, envelopeFloor) &&
        fastEnv > minusFiftyFourDb && fastEnv > 0.25f * peak)
    {
        sinceTrigger = 0;
        rearm.triggered (fastEnv);
        return std::clamp (fastEnv * 1.6f, 0.05f, 1.0f);
    }

    return 0.0f;
}
} // namespace knock
