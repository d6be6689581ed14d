/*
 * Drives the BOOM low end from per-block settings. prepare sets the sentinels to -1 so the next
 * update designs everything. update compares the new settings with the last applied ones and
 * redesigns only what changed: the ring filters and decay from frequency and decay, and the SUB
 * detector from the source's tuning row. In SUB mode, the block process works in chunks of 64.
 * advanceSub produces each sample's amplitude and phase, then one vector sine call serves the
 * whole chunk.
 */
#include "dsp/BoomVoice.h"

#include "dsp/Coefficient.h"
#include "dsp/SourceTable.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
constexpr double pi = 3.14159265358979323846;
// ln (1000): a fall of 60 dB in nepers.
constexpr double sixtyDbNepers = 6.9078;
constexpr double pitchTimeSeconds = 0.012;
constexpr double minimumHoldMs = 40.0;
} // namespace

void BoomVoice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    detectorRate = newSampleRate;
    frequency = -1.0f;
    decayTime = -1.0f;
    lastLow = -1.0;
    lastHigh = -1.0;
    lastHold = -1.0;
    // Per-sample factor for the 12 ms pitch fall: at 48 kHz, exp(-1/576) is about 0.99827.
    pitchDecay = static_cast<float> (std::exp (-1.0 / (sampleRate * pitchTimeSeconds)));
    reset();
}

void BoomVoice::reset() noexcept
{
    lowPass.reset();
    band1.reset();
    band2.reset();
    band.reset();
    fastEnv = slowEnv = 0.0f;
    peak = 0.0f;
    phase = 0.0;
    amplitude = targetAmplitude = 0.0f;
    pitchEnv = 0.0f;
    sinceTrigger = 1 << 20;
    rearm.reset();
}

void BoomVoice::update (int newMode, float newFrequency, float decayPercent, int source) noexcept
{
    mode = newMode;

    // 50 ms at 0 %, 2 s at 100 %, evenly spread on a log scale.
    const auto decayNorm = std::clamp (decayPercent, 0.0f, 100.0f) / 100.0f;
    // 0 % gives 40^0 x 0.05 = 0.05 s, 50 % gives 6.32 x 0.05 = 0.316 s, and 100 % gives 40 x 0.05
    // = 2 s.
    const auto newDecayTime = std::pow (40.0f, decayNorm) * 0.05f;

    if (std::abs (newFrequency - frequency) > 0.01f ||
        std::abs (newDecayTime - decayTime) > 1.0e-4f)
    {
        frequency = newFrequency;
        decayTime = newDecayTime;
        const double f = frequency, t = decayTime;

        lowPass.setLowPass (sampleRate, std::min (2.2 * f, 400.0), 0.707);
        // The ring of the two band-passes dies away in about 0.7 of the decay time.
        const auto q = std::clamp (f * pi * t * 0.7 / sixtyDbNepers, 0.7, 80.0);
        band1.setBandPass (sampleRate, f, q);
        band2.setBandPass (sampleRate, f, q);

        // Per-sample factor whose product over t seconds is a 60 dB fall: t = 1 s at 48 kHz gives
        // exp(-6.9078/48000), about 0.999856.
        ampDecay = static_cast<float> (std::exp (-sixtyDbNepers / (t * sampleRate)));
        phaseIncrement = f / sampleRate;
    }

    const auto& row = sourceTuning (source);
    // The row is read on every call, but the detector is redesigned only when an edge or the hold
    // differs from what was applied.
    if (std::abs (row.boomLowEdgeHz - lastLow) >= 1.0e-9 ||
        std::abs (row.boomHighEdgeHz - lastHigh) >= 1.0e-9 || row.holdMs != lastHold)
    {
        lastLow = row.boomLowEdgeHz;
        lastHigh = row.boomHighEdgeHz;
        lastHold = row.holdMs;
        band.setBandPass (detectorRate, lastLow, lastHigh);
        fastAttack = coefficient (0.0003, detectorRate);
        envRelease = coefficient (0.05, detectorRate);
        slowAttack = coefficient (0.02, detectorRate);
        // The hold is floored at 40 ms, so at 48 kHz hits are at least 1920 samples apart.
        holdSamples = static_cast<int> (std::max (lastHold, minimumHoldMs) * 0.001 * detectorRate);
        // 10^(-0.3) per second of samples: the held peak falls 6 dB each second.
        peakDecay = static_cast<float> (std::pow (10.0, -0.3 / detectorRate));
    }
}
void BoomVoice::process (const float* in, float* out, int numSamples) noexcept
{
    // RESONATE has no sine to batch, so it runs the per-sample path.
    if (mode != subMode)
    {
        for (int k = 0; k < numSamples; ++k)
            out[k] = process (in[k]);
        return;
    }

    for (int offset = 0; offset < numSamples; offset += chunk)
    {
        const auto n = std::min (chunk, numSamples - offset);
        // Stack arrays sized by chunk; n never exceeds 64.
        float amplitudes[chunk], angles[chunk];
        auto sounding = false;

        for (int k = 0; k < n; ++k)
        {
            amplitudes[k] = advanceSub (in[offset + k]);
            // Centred on zero, where the float angle is finest.
            angles[k] = static_cast<float> (twoPi * (phase - 0.5));
            sounding = sounding || amplitudes[k] != 0.0f;
        }

        auto* o = out + offset;
        // A silent chunk skips the sine call; advanceSub has still moved the phase.
        if (!sounding)
        {
            std::fill (o, o + n, 0.0f);
            continue;
        }

        // sin (2 pi phase) = -sin (2 pi (phase - 1/2)).
        VectorMath::sin (angles, o, n);
        for (int k = 0; k < n; ++k)
            o[k] = amplitudes[k] == 0.0f ? 0.0f : -o[k] * amplitudes[k];
    }
}
} // namespace knock
