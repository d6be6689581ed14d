/*
 * Routes a send through either the feedback-network reverb or the tap reverb, chosen by mode. In
 * GATED it then multiplies the return by a triggered hold-and-ramp envelope, and in every mode it
 * rescales the side signal by width and both channels by wetGain. configure has to run after
 * prepare, because the hold length uses the rate that prepare stored. process and skip both follow
 * the mode configure last set, so a skipped quiet stretch leaves the gate where process would
 * have.
 */
#include "dsp/RoomSection.h"

#include <algorithm>
#include <cmath>

namespace knock
{
void RoomSection::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    reverb.prepare (sampleRate);
    taps.prepare (sampleRate);
    // The gate ballistics depend only on the rate, so they are computed here and not in configure.
    gateAttack = coefficient (gateAttackSeconds, sampleRate);
    gateRelease = coefficient (gateReleaseSeconds, sampleRate);
    reverb.reset();
    taps.reset();
    gateCounter = 0;
}

void RoomSection::reset() noexcept
{
    reverb.reset();
    taps.reset();
    gateCounter = 0;

    // The envelope is kept across a reset; only a non-finite value is cleared, since it would
    // otherwise carry into every later step.
    if (!std::isfinite (gateEnv))
        gateEnv = 0.0f;
}

void RoomSection::configure (int newMode,
                             float size,
                             float decay,
                             float gate,
                             float preDelay,
                             float tone,
                             float lowCut,
                             float newWidth) noexcept
{
    // A mode outside 0..3 becomes ROOM's 0 or REVERSE's 3.
    newMode = std::clamp (newMode, roomMode, reverseMode);

    // Both reverbs are cleared, not just the one left behind, so a mode chosen again later starts
    // silent.
    if (newMode != mode)
    {
        reverb.reset();
        taps.reset();
        gateEnv = 0.0f;
    }

    width = newWidth * 0.01f;
    mode = newMode;
    // Gate is in ms; for example, 50 ms at 48 kHz gives 2400 hold samples.
    holdSamples = static_cast<int> (static_cast<double> (gate) * 0.001 * sampleRate);

    const auto s = size * 0.01f;

    switch (mode)
    {
        case studioMode:
            reverb.setType (4, s, decay * 1.3f, tone, preDelay, lowCut, 0.3f);
            wetGain = 1.0f;
            break;
        case gatedMode:
            // Size 0..1 maps to 0.6..1.0, and the decay is never under 1.6 s; for example, a decay
            // of 0.4 s becomes 1.6 s.
            reverb.setType (
                1, s * 0.4f + 0.6f, std::max (decay * 2.5f, 1.6f), tone, preDelay, lowCut, 0.2f);
            wetGain = 1.15f;
            break;
        case reverseMode:
            // Gate Time is the span of the taps here; size and decay play no part.
            taps.setTaps (gate, preDelay, tone, lowCut);
            wetGain = 1.0f;
            break;
        default:
            reverb.setType (0, s, decay, tone, preDelay, lowCut, 0.25f);
            wetGain = 1.25f;
            break;
    }
}

void RoomSection::process (const float* sendLeft,
                           const float* sendRight,
                           const float* triggers,
                           float* returnLeft,
                           float* returnRight,
                           int numSamples) noexcept
{
    if (mode == reverseMode)
        taps.process (sendLeft, sendRight, returnLeft, returnRight, numSamples);
    else
        reverb.process (sendLeft, sendRight, returnLeft, returnRight, numSamples);

    // The gate runs after the reverb, so it shapes only the wet return, and it steps once per
    // sample whether or not a trigger arrives.
    if (mode == gatedMode)
        for (int k = 0; k < numSamples; ++k)
        {
            const auto gate = stepGate (triggers[k]);
            returnLeft[k] *= gate;
            returnRight[k] *= gate;
        }

    for (int k = 0; k < numSamples; ++k)
    {
        // Mid/side width: width 0 folds to mono and 1 keeps the image; for example, L 1, R 0 at
        // width 0.5 gives L 0.75, R 0.25 before wetGain.
        const auto mid = (returnLeft[k] + returnRight[k]) * 0.5f;
        const auto side = (returnLeft[k] - returnRight[k]) * 0.5f * width;
        returnLeft[k] = (mid + side) * wetGain;
        returnRight[k] = (mid - side) * wetGain;
    }
}

float RoomSection::stepGate (float trigger) noexcept
{
    // Each trigger restarts the hold at full length, so repeated hits extend the gate; with a hold
    // of zero the target stays 0 and the gate never opens.
    if (trigger > 0.0f)
        gateCounter = holdSamples;

    float target = 0.0f;
    if (gateCounter >= 1)
    {
        --gateCounter;
        target = 1.0f;
    }

    // One-pole move towards the target, using the attack coefficient while rising and the release
    // coefficient while falling.
    gateEnv += (target - gateEnv) * (target > gateEnv ? gateAttack : gateRelease);
    return gateEnv;
}

void RoomSection::skip (const float* triggers, int numSamples) noexcept
{
    if (mode == reverseMode)
        taps.skip (numSamples);
    else
        reverb.skip (numSamples);

    // The gate is stepped through the skipped triggers so its counter and envelope end as process
    // would have left them.
    if (mode == gatedMode)
        for (int k = 0; k < numSamples; ++k)
            stepGate (triggers[k]);
}
} // namespace knock
