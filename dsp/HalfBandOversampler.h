#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace knock
{
/** 4x oversampling of two channels in two half-band equiripple FIR stages: the framework's
    two-stage design (same filters, same latency), run as polyphase convolutions over whole blocks
    instead of one shifted state per sample. */
class HalfBandOversampler
{
public:
    static constexpr int numChannels = 2;
    static constexpr int factor = 4;

    /** Designs the filters and sizes every buffer for blocks up to maxBlock; clears the state. */
    void prepare (int maxBlock);

    void reset() noexcept;

    /** Latency at the base rate, in samples (may be fractional). */
    float getLatencyInSamples() const noexcept { return latency; }

    /** Upsamples numSamples (<= maxBlock) of each channel; channel() then holds 4 x numSamples. */
    void processUp (const float* const* input, int numSamples) noexcept;

    float* channel (int c) noexcept { return upper[static_cast<size_t> (c)].data(); }

    /** Downsamples the 4 x numSamples in channel() back into output. */
    void processDown (float* const* output, int numSamples) noexcept;

private:
    /** One 2x stage: an interpolating and a decimating half-band filter of odd centre index. */
    struct Stage
    {
        void
        design (float transitionUp, float stopbandUp, float transitionDown, float stopbandDown);
        void size (int maxInput);
        void reset() noexcept;
        void up (const float* in, float* out, int n, int channel) noexcept;
        void down (const float* in, float* out, int n, int channel) noexcept;

        // The non-zero taps left of the centre (every second one) and the centre tap.
        std::vector<float> upTaps, downTaps;
        float upCentre = 0.0f, downCentre = 0.0f;
        int upMiddle = 0, downMiddle = 0;

        // Per channel: past inputs followed by the current block.
        std::array<std::vector<float>, numChannels> upHistory, evenHistory, oddHistory;
        std::vector<float> sum;
    };

    std::array<Stage, 2> stages;
    std::array<std::vector<float>, numChannels> middle, upper;
    float latency = 0.0f;
};
} // namespace knock
