#pragma once

#include "dsp/Biquad.h"
#include "dsp/Compressor.h"
#include "dsp/EngineParams.h"
#include "dsp/Smoother.h"

#include <array>

namespace knock
{
/** GLUE and SMASH side by side on the same signal: the glue compressor blended in with its
    makeup, and the smash copy (crush, compression, saturation, tone, level match to the drums,
    soft limit) added on top. */
class GlueSmashStage
{
public:
    void prepare (double newSampleRate);

    /** Clears the compressors, key filters and tone filters and the match's input power; the
        match's output power carries over unless it is no longer a finite number. */
    void reset() noexcept;

    /** Redesigns whatever depends on a setting that changed; all with everything true. */
    void setKeyFilters (float keyHpf, int source) noexcept;
    void setSmashTone (float smashTone) noexcept;
    void setGlue (const EngineParams& params) noexcept;
    void setSmashTimes (float attackMs, float releaseMs) noexcept;

    /** Starts the smoothers as after a reset: glue mix at its setting, the rest from nothing. */
    void snap (const EngineParams& params) noexcept;

    /** Runs numSamples in place; key is the mono sidechain. Writes each sample's glue and smash
        reduction (dB, 0 while the module is blended out) and returns their largest values. */
    void process (const EngineParams& params,
                  float* left,
                  float* right,
                  const float* key,
                  float* glueTrace,
                  float* smashTrace,
                  int numSamples,
                  float& maxGlue,
                  float& maxSmash) noexcept;

    // The stage works through blocks in pieces of this many samples, in passes over each piece.
    static constexpr int piece = 256;

private:
    /** The block's settings the smoothers glide to. */
    struct Targets
    {
        float blend, makeupDb, smash, crush;
        bool glueFromSidechain, smashFromSidechain;
    };

    /** The caller's buffers from the start of a piece. */
    struct Io
    {
        float* left;
        float* right;
        const float* key;
        float* glueTrace;
        float* smashTrace;
    };

    using Buffer = std::array<float, piece>;

    void processPiece (const Targets& t, const Io& io, int numSamples) noexcept;
    void detect (const Targets& t, const Io& io, int numSamples) noexcept;
    void reduceSmash (int numSamples) noexcept;
    void shape (const Io& io, int numSamples) noexcept;
    void match (int numSamples) noexcept;
    template <bool toned> void tone (int numSamples) noexcept;
    void applyGlue (int numSamples) noexcept;
    void limit (int numSamples) noexcept;
    void write (const Io& io, int numSamples) noexcept;

    double sampleRate = 48000.0;
    Compressor glueComp, smashComp;
    Biquad glueKeyFilter, smashKeyFilter, smashSidechainKeyFilter;
    bool keyFilterActive = false;
    Smoother glueMix, glueMakeup, smashAmount, crushGain;
    std::array<Biquad, 2> smashToneLow, smashToneHigh;
    float matchPowerIn = 0.0f, matchPowerOut = 0.0f, matchCoeff = 0.01f;
    Smoother matchGain;

    // Scratch for the passes over a piece, one value per sample.
    Buffer mono {}, glueKeys {}, smashKeys {}, crush {}, glueLevel {}, smashLevel {}, levelDb {},
        glueReduction {}, smashReduction {}, blend {}, makeup {}, smash {}, glueGain {},
        smashGain {}, shapedLeft {}, shapedRight {}, powerIn {}, powerOut {}, matched {},
        addedLeft {}, addedRight {}, limits {};
    // The glue blended out and the smash amount at 0 for the whole piece; whether each
    // compressor's reduction still moves.
    bool glueSilent = false, smashSilent = false, glueMoving = false, smashMoving = false;
    float glueMax = 0.0f, smashMax = 0.0f;
};
} // namespace knock
