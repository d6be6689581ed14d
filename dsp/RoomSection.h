#pragma once

#include "dsp/Coefficient.h"
#include "dsp/RoomReverb.h"
#include "dsp/TapReverb.h"

namespace knock
{
/** The room on a send: picks the reverb by mode (0 ROOM, 1 STUDIO, 2 GATED, 3 REVERSE),
    gates it on punch triggers in GATED, and applies the return's width and wet gain. */
class RoomSection
{
public:
    /** Sizes both reverbs for the rate and clears them; sets the gate ballistics. */
    void prepare (double newSampleRate);

    /** Clears both reverbs and the gate hold. The gate envelope carries on. */
    void reset() noexcept;

    /** Applies the room settings in their parameter units (%, s, ms, Hz). A new mode cuts the
        old tail; any other change carries the tail on with the new voicing. */
    void configure (int newMode,
                    float size,
                    float decay,
                    float gate,
                    float preDelay,
                    float tone,
                    float lowCut,
                    float newWidth) noexcept;

    /** One sample of the send in, the stereo return out. trigger > 0 opens the GATED gate. */
    void process (float sendLeft,
                  float sendRight,
                  float trigger,
                  float& returnLeft,
                  float& returnRight) noexcept
    {
        process (&sendLeft, &sendRight, &trigger, &returnLeft, &returnRight, 1);
    }

    /** A block of the send in, the stereo return out, with one trigger per sample. The returns
        may be the send arrays. */
    void process (const float* sendLeft,
                  const float* sendRight,
                  const float* triggers,
                  float* returnLeft,
                  float* returnRight,
                  int numSamples) noexcept;

    /** True while the reverb in use holds nothing that can be heard. */
    bool isQuiet() const noexcept
    {
        return mode == reverseMode ? taps.isQuiet() : reverb.isQuiet();
    }

    /** Moves on by numSamples of a silent send without running the reverb (only while quiet):
        the returns are silence, the gate still follows the triggers. */
    void skip (const float* triggers, int numSamples) noexcept;

    int currentMode() const noexcept { return mode; }

    static constexpr int roomMode = 0;
    static constexpr int studioMode = 1;
    static constexpr int gatedMode = 2;
    static constexpr int reverseMode = 3;

private:
    float stepGate (float trigger) noexcept;

    static constexpr double gateAttackSeconds = 0.0008;
    static constexpr double gateReleaseSeconds = 0.012;

    double sampleRate = 48000.0;
    int mode = roomMode;
    int holdSamples = 0;
    float gateAttack = coefficient (gateAttackSeconds, 48000.0);
    float gateRelease = coefficient (gateReleaseSeconds, 48000.0);
    float width = 1.0f;
    float wetGain = 1.0f;

    int gateCounter = 0;
    float gateEnv = 0.0f;

    RoomReverb reverb;
    TapReverb taps;
};
} // namespace knock
