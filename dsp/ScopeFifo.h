#pragma once

#include <juce_core/juce_core.h>

#include <type_traits>
#include <vector>

namespace knock
{
/** One column of the scope: levels are signed linear sample values, reductions in dB. */
struct ScopeFrame
{
    float inMin = 0.0f;
    float inMax = 0.0f;
    float outMin = 0.0f;
    float outMax = 0.0f;
    float glueReduction = 0.0f;
    float smashReduction = 0.0f;
    float trigger = 0.0f; // 0 = no hit, else 0.05..1
    float clipReduction = 0.0f;
};

static_assert (std::is_trivially_copyable_v<ScopeFrame>);
static_assert (sizeof (ScopeFrame) == 8 * sizeof (float));

/** Lock-free single-producer, single-consumer ring of scope frames: the audio thread pushes,
    the message thread reads. All memory is taken in the constructor. */
class ScopeFifo
{
public:
    static constexpr int capacity = 4096; // one slot always stays free

    ScopeFifo();

    /** Producer only. Returns false and drops the frame when the reader has fallen behind. */
    bool push (const ScopeFrame& frame) noexcept;

    /** Consumer only. Copies up to maxFrames waiting frames, oldest first, and returns how many;
        with none waiting returns 0 and leaves destination untouched. */
    int read (ScopeFrame* destination, int maxFrames) noexcept;

    int getNumReady() const noexcept { return fifo.getNumReady(); }

private:
    juce::AbstractFifo fifo { capacity };
    std::vector<ScopeFrame> frames;

    JUCE_DECLARE_NON_COPYABLE (ScopeFifo)
};
} // namespace knock
