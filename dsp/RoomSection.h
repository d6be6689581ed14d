#pragma once

namespace knock
{
/** The room on a send: picks the reverb by mode, gates it in GATED, applies width and wet gain. */
struct RoomSection
{
    void prepare (double sampleRate) { (void) sampleRate; }
    void reset() noexcept {}

    void configure (int mode,
                    float size,
                    float decay,
                    float gate,
                    float preDelay,
                    float tone,
                    float lowCut,
                    float width) noexcept
    {
        (void) mode;
        (void) size;
        (void) decay;
        (void) gate;
        (void) preDelay;
        (void) tone;
        (void) lowCut;
        (void) width;
    }

    void process (float sendLeft,
                  float sendRight,
                  float trigger,
                  float& returnLeft,
                  float& returnRight) noexcept
    {
        (void) sendLeft;
        (void) sendRight;
        (void) trigger;
        returnLeft = 0.0f;
        returnRight = 0.0f;
    }
};
} // namespace knock
