#pragma once

#include "dsp/HalfBandOversampler.h"
#include "dsp/LatencyDelay.h"

#include <array>
#include <vector>

namespace knock
{
/** The two channels at four times the rate, plus a clean copy of the input delayed by the same
    whole number of samples: what a stage that fades its oversampled sound against the dry one
    needs to keep the timing the same either way. */
class AlignedOversampler
{
public:
    /** Sizes everything for blocks up to maxBlock and clears it. */
    void prepare (int maxBlock);

    /** Clears the oversampler and the clean copy's delay. */
    void reset() noexcept;

    /** Whole samples of delay, driven or clean. */
    int latency() const noexcept { return latencySamples; }

    /** Delays this block's input into clean(); call once per block before touching io. */
    void delayClean (const float* const* io, int numSamples) noexcept;

    /** This block's clean copy of channel c. */
    const float* clean (int c) const noexcept { return cleanCopy[static_cast<size_t> (c)].data(); }

    /** Writes the clean copy over io: the stage passes only its delayed input. */
    void passClean (float* const* io, int numSamples) const noexcept;

    HalfBandOversampler oversampler;

private:
    int latencySamples = 0;
    std::array<LatencyDelay, 2> dryDelay;
    std::array<std::vector<float>, 2> cleanCopy;
};
} // namespace knock
