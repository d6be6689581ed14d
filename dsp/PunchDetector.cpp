/*
 * Runs the transient shaper's signal path. setSource turns a source's tuning row and a speed into
 * the smoothing coefficients, the hold length and the peak decay. processChunk passes the
 * band-passed mono signal through four one-pole envelopes and the hit detector one sample at a
 * time, then turns the envelope differences, in dB, into a smoothed gain. The one-sample process
 * and the block process both go through processChunk, at most chunk samples at a time, so its
 * scratch arrays fit on the stack. prepare must come first, since every coefficient depends on the
 * rate it stores.
 */
#include "dsp/PunchDetector.h"

#include "dsp/Coefficient.h"
#include "dsp/SourceTable.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace knock
{
void PunchDetector::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // With no source remembered, the setSource call below always retunes, even for source 0.
    lastSource = -1;
    setSource (0, 50.0f);
    reset();
}

void PunchDetector::reset() noexcept
{
    sinceTrigger = neverTriggered;
    rearm.reset();
    band.reset();
    fastEnv = slowEnv = shortEnv = longEnv = 0.0f;
    peak = 0.0f;
    gainDb = 0.0f;
}

void PunchDetector::setSource (int source, float punchSpeed) noexcept
{
    if (source == lastSource && std::abs (punchSpeed - lastSpeed) < 0.01f)
        return;

    lastSource = source;
    lastSpeed = punchSpeed;
    const auto& row = sourceTuning (source);
    band.setBandPass (sampleRate, row.lowEdgeHz, row.highEdgeHz);

    // A wider punch window lets the slow envelope lag more, so more of each hit counts as attack.
    const auto speed = std::pow (2.0, (static_cast<double> (punchSpeed) - 50.0) / 30.0);
    // Each coefficient comes from a time in milliseconds at the current rate.
    const auto c = [this] (double ms) { return coefficientLimited (ms * 0.001, sampleRate); };

    attackCoeff = c (0.2);
    fastRelease = c (row.fastReleaseMs);
    // speed is 2 ^ ((punchSpeed - 50) / 30): 50 gives 1, 80 gives 2 (twice slowAttackMs), and 20
    // gives 0.5.
    slowAttack = c (speed * row.slowAttackMs);
    // Because of the max, the slow release time never drops below the fast release time, even when
    // speed is under 1.
    slowRelease = c (std::max (speed, 1.0) * row.fastReleaseMs);
    shortRelease = c (row.shortReleaseMs);
    longRelease = c (row.longReleaseMs);
    gainCoeff = c (0.4);
    holdSamples = static_cast<int> (row.holdMs * 0.001 * sampleRate);
    peakDecay = static_cast<float> (std::pow (10.0, -0.3 / sampleRate)); // 6 dB per second
}

float PunchDetector::process (
    float left, float right, float punchAmount, float sustainAmount, float& trigger) noexcept
{
    // The single sample becomes a chunk of one, so it takes exactly the same path as a block.
    const auto mono = (left + right) * 0.5f;
    float gain = 1.0f;
    processChunk (&mono, &punchAmount, &sustainAmount, &gain, &trigger, 1);
    return gain;
}

void PunchDetector::process (const float* mono,
                             const float* punchAmounts,
                             const float* sustainAmounts,
                             float* gains,
                             float* triggers,
                             int numSamples) noexcept
{
    // The last chunk takes whatever is left: 150 samples run as 64, 64 and 22.
    for (int offset = 0; offset < numSamples; offset += chunk)
        processChunk (mono + offset,
                      punchAmounts + offset,
                      sustainAmounts + offset,
                      gains + offset,
                      triggers + offset,
                      std::min (chunk, numSamples - offset));
}

void PunchDetector::processChunk (const float* mono,
                                  const float* punchAmounts,
                                  const float* sustainAmounts,
                                  float* gains,
                                  float* triggers,
                                  int n) noexcept
{
    // The envelopes of every sample, one after another: fast, slow, short, long.
    float envelopes[4 * chunk];
    auto anyAmount = false;

    for (int k = 0; k < n; ++k)
    {
        // The tiny offset keeps every envelope above zero before the dB conversion below.
        const auto a = std::abs (band.process (mono[k])) + 1.0e-9f;

        // Each envelope uses its attack coefficient while the input is above it and its release
        // coefficient otherwise.
        fastEnv += (a - fastEnv) * (fastEnv < a ? attackCoeff : fastRelease);
        slowEnv += (a - slowEnv) * (a > slowEnv ? slowAttack : slowRelease);
        shortEnv += (a - shortEnv) * (a > shortEnv ? attackCoeff : shortRelease);
        longEnv += (a - longEnv) * (a > longEnv ? attackCoeff : longRelease);
        // detectHit reads the envelopes just updated, so a trigger belongs to this very sample.
        triggers[k] = detectHit();

        // The envelopes are stored as four runs of n, so a single gainToDb call converts all 4 x n
        // of them.
        envelopes[k] = fastEnv;
        envelopes[n + k] = slowEnv;
        envelopes[2 * n + k] = shortEnv;
        envelopes[3 * n + k] = longEnv;
        anyAmount = anyAmount || punchAmounts[k] != 0.0f || sustainAmounts[k] != 0.0f;
    }

    // Both amounts at zero and the gain settled: unity throughout, nothing to work out.
    if (!anyAmount && gainDb == 0.0f)
    {
        std::fill (gains, gains + n, 1.0f);
        return;
    }

    // A sample whose amounts are both zero keeps a 0 dB target, so the gain glides back to unity
    // there.
    float targets[chunk];
    std::fill (targets, targets + n, 0.0f);

    if (anyAmount)
    {
        float db[4 * chunk];
        VectorMath::gainToDb (envelopes, db, 4 * n);
        const auto* level = db;
        const auto* slowDb = db + n;
        const auto* shortDb = db + 2 * n;
        const auto* longDb = db + 3 * n;

        // e^(-x) of the attack weights in the first half, of the tail weights in the second.
        float decays[2 * chunk];
        for (int k = 0; k < n; ++k)
        {
            // A transient of 9.5 dB gives (9.5 - 1.5) / 8 = 1 below, e^-1 = 0.37, and so an attack
            // weight of 0.63. Anything up to 1.5 dB gives a weight of 0.
            const auto transient = std::clamp (level[k] - slowDb[k], 0.0f, 30.0f);
            // Grows while a hit dies away.
            const auto tail = std::clamp (longDb[k] - shortDb[k], 0.0f, 36.0f);
            decays[k] = -std::max (transient - 1.5f, 0.0f) / 8.0f;
            decays[n + k] = -std::max (tail - 1.5f, 0.0f) / 10.0f;
        }
        VectorMath::exp (decays, decays, 2 * n);

        for (int k = 0; k < n; ++k)
        {
            const auto punch = punchAmounts[k];
            const auto sustain = sustainAmounts[k];

            // With both amounts at zero the target is zero whatever the weights.
            if (punch == 0.0f && sustain == 0.0f)
                continue;

            const auto attackWeight = 1.0f - decays[k];
            const auto tailWeight = 1.0f - decays[n + k];
            // The level weight fades in from -66 dB (0) to -54 dB (1): at -60 dB it is 0.5.
            const auto levelWeight = std::clamp ((level[k] + 66.0f) / 12.0f, 0.0f, 1.0f);
            // A cut can reach 16 dB of attack change and a boost 14 dB. With punch 1, full attack
            // weight and full level weight, the target is +14 dB.
            const auto attackRange = punch > 0.0f ? 14.0f : 16.0f;
            targets[k] = std::clamp (
                (attackWeight * punch * attackRange + tailWeight * sustain * 14.0f) * levelWeight,
                -36.0f,
                36.0f);
        }
    }

    float gainsDb[chunk] = {};
    for (int k = 0; k < n; ++k)
    {
        // A one-pole glide in dB. gainDb carries over between chunks, so the gain moves smoothly
        // across chunk boundaries.
        gainDb += (targets[k] - gainDb) * gainCoeff;
        gainsDb[k] = gainDb;
    }

    // Each gain is converted from its smoothed dB value.
    VectorMath::dbToGain (gainsDb, gains, n);

    // Below a billionth of a dB the gain rounds to exactly 1 anyway.
    for (int k = 0; k < n; ++k)
        if (std::abs (gainsDb[k]) < 1.0e-9f)
            gains[k] = 1.0f;
}

} // namespace knock
