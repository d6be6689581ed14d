#pragma once

#include "dsp/Biquad.h"
#include "dsp/HitRearm.h"

#include <algorithm>
#include <cmath>

namespace knock
{
/** The BOOM module's low end: a resonant filter that rings at the set frequency (RESONATE), or a
    sine that each detected hit restarts with a short ramp, a falling pitch and a decay (SUB). */
struct BoomVoice
{
    static constexpr int resonateMode = 0;
    static constexpr int subMode = 1;

    /** Sets both rates and the pitch-envelope factor, forgets the applied settings so that the
        next update designs everything anew, then clears the state. */
    void prepare (double newSampleRate);

    /** Clears filter and detector states, envelopes and the oscillator; keeps the settings. */
    void reset() noexcept;

    /** Called before each sub-block; redesigns only what the new settings change. */
    void update (int newMode, float newFrequency, float decayPercent, int source) noexcept;

    /** One mono sample in, one sample out. */
    float process (float x) noexcept
    {
        if (mode != subMode)
            return static_cast<float> (2.0 * band2.process (band1.process (lowPass.process (x))));

        const auto a = advanceSub (x);
        // A silent voice keeps its phase moving but needs no sine.
        return a == 0.0f ? 0.0f : static_cast<float> (std::sin (twoPi * phase)) * a;
    }

    /** A block of mono samples: the same as process on each in turn, with the sine of a sounding
        note worked out for the whole block at once. in and out may be the same array. */
    void process (const float* in, float* out, int numSamples) noexcept;

    double sampleRate = 48000.0;
    double phase = 0.0;
    Biquad lowPass, band1, band2;

    double detectorRate = 48000.0;
    double lastLow = -1.0, lastHigh = -1.0;
    /** Hold last applied (-1: none), so that a source with the same band but another hold
        still gets its own spacing. */
    double lastHold = -1.0;
    BiquadCascade4 band;
    float fastEnv = 0.0f, slowEnv = 0.0f;
    float fastAttack = 0.01f, envRelease = 0.001f, slowAttack = 0.001f;
    float peak = 0.0f, peakDecay = 1.0f;
    int holdSamples = 2000;
    int sinceTrigger = 1 << 20;
    HitRearm rearm;

    int mode = resonateMode;
    int rampLeft = 0;
    float frequency = -1.0f, decayTime = -1.0f;
    float ampDecay = 0.0f;
    float amplitude = 0.0f, targetAmplitude = 0.0f;
    float pitchEnv = 0.0f, pitchDecay = 0.0f;
    /** frequency / sampleRate, worked out when the frequency is applied. */
    double phaseIncrement = 0.0;

    /** The SUB hit detector for one sample of the input: moves the envelopes, keeps the peak and
        the hold, and tells whether a hit starts here. */
    bool detectHit (float x) noexcept
    {
        const auto d = std::abs (band.process (x)) + 1.0e-9f;
        fastEnv += (d - fastEnv) * (fastEnv < d ? fastAttack : envRelease);
        // The slow coefficient is chosen against the slow envelope before its step.
        const auto slowCoeff = d > slowEnv ? slowAttack : envRelease;

        if (sinceTrigger < sinceTriggerLimit)
            ++sinceTrigger;
        peak = std::max (peak * peakDecay, fastEnv);
        slowEnv += (d - slowEnv) * slowCoeff;

        // Fast envelope more than 6 dB over the slow one, both floored at -140 dB.
        constexpr float sixDb = 1.9952623f;
        const auto holdOver = sinceTrigger > holdSamples;
        if (rearm.update (fastEnv, holdOver) && holdOver &&
            std::max (fastEnv, 1.0e-7f) > sixDb * std::max (slowEnv, 1.0e-7f) && fastEnv > 0.003f &&
            fastEnv > 0.25f * peak)
        {
            sinceTrigger = 0;
            rearm.triggered (fastEnv);
            return true;
        }

        return false;
    }

private:
    // Long runs must not wrap the counter round to negative (which would stop all hits).
    static constexpr int sinceTriggerLimit = 1 << 30;
    static constexpr double twoPi = 2.0 * 3.14159265358979323846;

    static constexpr int chunk = 64;

    /** Moves the SUB note on by one sample and returns its amplitude; the phase is left in phase.
     */
    float advanceSub (float x) noexcept
    {
        if (detectHit (x))
        {
            const auto strength = std::clamp (fastEnv * 1.8f, 0.05f, 1.5f);
            // A note still sounding keeps its phase, so a new hit does not click.
            if (amplitude < 0.02f)
                phase = 0.0;
            pitchEnv = 1.0f;
            targetAmplitude = std::min (strength * 1.1f, 1.0f);
            rampLeft = static_cast<int> (sampleRate * 0.0015);
        }

        if (rampLeft <= 0)
        {
            amplitude *= ampDecay;
        }
        else
        {
            amplitude += (targetAmplitude - amplitude) / static_cast<float> (rampLeft);
            --rampLeft;
        }

        // Starts 55 % sharp and falls onto the set pitch with a 12 ms time constant.
        pitchEnv *= pitchDecay;
        phase += (1.0 + 0.55 * static_cast<double> (pitchEnv)) * phaseIncrement;
        if (phase >= 1.0)
            phase -= 1.0;

        return amplitude;
    }
};
} // namespace knock
