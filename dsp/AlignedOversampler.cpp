/*
 * Gives a stage a four-times oversampler plus a matching whole-sample delay per channel. The stage
 * calls delayClean on its untouched input first, then reads clean() to crossfade against, or calls
 * passClean to output only the delayed input.
 */
#include "dsp/AlignedOversampler.h"

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
constexpr int delayMargin = 12;
} // namespace

void AlignedOversampler::prepare (int maxBlock)
{
    oversampler.prepare (maxBlock);
    // Rounded to whole samples, because the delay lines can only delay by an integer count.
    latencySamples = static_cast<int> (std::lround (oversampler.getLatencyInSamples()));

    for (auto& line : dryDelay)
        line.prepare (latencySamples, delayMargin);
    for (auto& c : cleanCopy)
        c.assign (static_cast<size_t> (maxBlock), 0.0f);

    reset();
}

void AlignedOversampler::reset() noexcept
{
    oversampler.reset();
    for (auto& line : dryDelay)
        line.clear();
}

void AlignedOversampler::delayClean (const float* const* io, int numSamples) noexcept
{
    for (size_t c = 0; c < 2; ++c)
        dryDelay[c].process (io[c], cleanCopy[c].data(), numSamples);
}

void AlignedOversampler::passClean (float* const* io, int numSamples) const noexcept
{
    for (size_t c = 0; c < 2; ++c)
        std::copy (cleanCopy[c].data(), cleanCopy[c].data() + numSamples, io[c]);
}
} // namespace knock
