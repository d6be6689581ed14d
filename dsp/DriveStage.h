#pragma once

#include "dsp/AlignedOversampler.h"
#include "dsp/Biquad.h"
#include "dsp/EngineParams.h"
#include "dsp/OnePole.h"
#include "dsp/QuietRun.h"
#include "dsp/Smoother.h"

#include <array>
#include <vector>

namespace knock
{
/** DRIVE: tilt, curve, makeup and damping at four times the rate, a DC blocker, and a blend with a
    clean copy that carries the same latency, so the timing never changes. Runs in place on the
    engine's two channels. */
class DriveStage
{
public:
    void prepare (double newSampleRate, int maxBlock);
    void reset() noexcept;

    /** Whole samples the stage delays by, driven or clean. */
    int latency() const noexcept { return aligned.latency(); }

    /** Redesigns the tilt and damping filters. */
    void setTone (float driveTone, float driveDamp) noexcept;

    /** Starts the gain smoothers at the settings (after a reset). */
    void snap (const EngineParams& params) noexcept;

    void process (const EngineParams& params, float* const* io, int numSamples) noexcept;

private:
    /** Clears the tilt, damping and DC-blocker states. */
    void clearFilters() noexcept;

    /** Steps the pre-gain and makeup smoothers over upCount oversampled samples. */
    void rampGains (const EngineParams& params, int upCount) noexcept;

    double sampleRate = 48000.0;
    AlignedOversampler aligned;
    std::array<Biquad, 2> tiltLow, tiltHigh, damp;
    std::array<OnePole, 2> dcBlocker;
    Smoother preGain, makeup, mixFade;
    std::vector<float> preSteps, makeupSteps, fadeSteps;
    bool running = false;
    QuietRun quiet;
};
} // namespace knock
