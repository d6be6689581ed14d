#include "dsp/GlueSmashStage.h"

#include "dsp/BiquadPair.h"
#include "dsp/Coefficient.h"
#include "dsp/Decibels.h"
#include "dsp/GlueTables.h"
#include "dsp/SourceTable.h"
#include "dsp/VectorMath.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
constexpr double rampSeconds = 0.02;
constexpr double matchGainSeconds = 0.25;
// The level match follows 2.5 times faster than the auto level's 1.5 s average.
constexpr double matchPowerSeconds = 1.5;
constexpr double keyFilterQ = 0.707;

/** A compressor's targets into out, 0 throughout while below the knee; returns whether smoothing
    them would move anything: false once the reduction has settled at 0 as well. */
bool targetsInto (const Compressor& comp,
                  const float* levels,
                  float* levelDb,
                  float* out,
                  int numSamples) noexcept
{
    if (comp.targetsFor (levels, levelDb, out, numSamples))
        return true;

    std::fill (out, out + numSamples, 0.0f);
    return !comp.settled();
}

using Batch = xsimd::batch<float>;

/** Runs vector (i) over whole batches from 0, then scalar (i) over the rest. */
template <typename Vector, typename Scalar>
void forEachBatch (int numSamples, Vector&& vector, Scalar&& scalar) noexcept
{
    const auto n = static_cast<size_t> (numSamples);
    size_t i = 0;

    for (; i + Batch::size <= n; i += Batch::size)
        vector (i);
    for (; i < n; ++i)
        scalar (i);
}

// The level match's ratio: its floor on the output power and its limits.
constexpr float matchFloor = 1.0e-12f;
constexpr float minMatch = 0.0158f;
constexpr float maxMatch = 4.0f;

/** As std::min (std::max (ratio, minMatch), maxMatch), lane by lane. */
Batch clampRatio (Batch ratio) noexcept
{
    ratio = xsimd::select (ratio < Batch (minMatch), Batch (minMatch), ratio);
    return xsimd::select (Batch (maxMatch) < ratio, Batch (maxMatch), ratio);
}

// Below these a steady glue blend or smash amount changes no output sample: the glue's part is
// under half a float step of the sample for makeups up to 60 dB, the smash copy under -200 dBFS.
constexpr float silentAmount = 1.0e-12f;
constexpr float silentMakeupDb = 60.0f;

constexpr auto ones = []
{
    std::array<float, GlueSmashStage::piece> a {};
    for (auto& x : a)
        x = 1.0f;
    return a;
}();
} // namespace

void GlueSmashStage::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    glueComp.prepare (sampleRate);
    smashComp.prepare (sampleRate);

    for (auto* s : {&glueMix, &glueMakeup, &smashAmount, &crushGain})
        s->coefficient = coefficient (rampSeconds, sampleRate);
    matchGain.coefficient = coefficient (matchGainSeconds, sampleRate);
    matchCoeff = 2.5f * coefficient (matchPowerSeconds, sampleRate);
}

void GlueSmashStage::reset() noexcept
{
    for (auto* pair : {&smashToneLow, &smashToneHigh})
        for (auto& section : *pair)
            section.reset();
    for (auto* filter : {&glueKeyFilter, &smashKeyFilter, &smashSidechainKeyFilter})
        filter->reset();

    glueComp.reset();
    smashComp.reset();
    matchGain.value = 1.0f;
    matchPowerIn = 0.0f;
    // The output power carries over a reset, but a broken block must not leave it poisoned:
    // the level match would stay stuck for the rest of the session.
    if (!std::isfinite (matchPowerOut))
        matchPowerOut = 0.0f;
}

void GlueSmashStage::setKeyFilters (float keyHpf, int source) noexcept
{
    keyFilterActive = keyHpf > 20.5f;
    glueKeyFilter.setHighPass (sampleRate, keyHpf, keyFilterQ);
    smashSidechainKeyFilter.setHighPass (sampleRate, keyHpf, keyFilterQ);
    smashKeyFilter.setHighPass (
        sampleRate,
        std::max (sourceTuning (source).smashKeyFloorHz, static_cast<double> (keyHpf)),
        keyFilterQ);
}

void GlueSmashStage::setSmashTone (float smashTone) noexcept
{
    const auto tiltDb = static_cast<double> (smashTone) * 0.08;

    for (size_t c = 0; c < 2; ++c)
    {
        smashToneLow[c].setLowShelf (sampleRate, 600.0, 0.6, -tiltDb);
        smashToneHigh[c].setHighShelf (sampleRate, 600.0, 0.6, tiltDb);
    }
}

void GlueSmashStage::setGlue (const EngineParams& params) noexcept
{
    const auto releaseSeconds = glueReleaseSecondsAt (params.glueRelease);
    glueComp.setParameters (glueThresholdDb (params.glue),
                            glueRatioAt (params.glueRatio),
                            6.0f,
                            glueAttackMsAt (params.glueAttack),
                            releaseSeconds > 0.0f ? releaseSeconds * 1000.0f : 300.0f,
                            releaseSeconds < 0.0f);
}

void GlueSmashStage::setSmashTimes (float attackMs, float releaseMs) noexcept
{
    smashComp.setParameters (-22.0f, 20.0f, 4.0f, attackMs, releaseMs, false);
}

void GlueSmashStage::snap (const EngineParams& params) noexcept
{
    glueMix.value = params.glueOn ? params.glueMix : 0.0f;
    // These fade in from nothing after a reset.
    glueMakeup.value = 0.0f;
    smashAmount.value = 0.0f;
    crushGain.value = dbToGain (params.smashCrush);
}

void GlueSmashStage::process (const EngineParams& params,
                              float* left,
                              float* right,
                              const float* key,
                              float* glueTrace,
                              float* smashTrace,
                              int numSamples,
                              float& maxGlue,
                              float& maxSmash) noexcept
{
    Targets t {};
    // Full blend from 2 % of glue, so the blend never jumps in at the bottom of the knob.
    t.blend = params.glueOn ? params.glueMix * std::clamp (params.glue * 0.5f, 0.0f, 1.0f) : 0.0f;
    t.makeupDb = params.glueOn ? glueAutoMakeupDb (params.glue, glueRatioAt (params.glueRatio)) +
                                     params.glueMakeup
                               : 0.0f;
    t.smash = params.smashOn ? std::pow (params.smash * 0.01f, 1.3f) * 1.4f : 0.0f;
    t.crush = dbToGain (params.smashCrush);
    t.glueFromSidechain = params.glueKey == 1;
    t.smashFromSidechain = params.smashKey == 1;

    glueMax = 0.0f;
    smashMax = 0.0f;

    for (int offset = 0; offset < numSamples; offset += piece)
    {
        const Io io {
            left + offset, right + offset, key + offset, glueTrace + offset, smashTrace + offset};
        processPiece (t, io, std::min (piece, numSamples - offset));
    }

    maxGlue = glueMax;
    maxSmash = smashMax;
}

void GlueSmashStage::processPiece (const Targets& t, const Io& io, int numSamples) noexcept
{
    const auto n = numSamples;
    crushGain.run (t.crush, crush.data(), n);
    const auto makeupSteady = glueMakeup.run (t.makeupDb, makeup.data(), n);
    glueSilent = glueMix.run (t.blend, blend.data(), n) && makeupSteady &&
                 std::abs (glueMix.value) <= silentAmount && glueMakeup.value <= silentMakeupDb;
    smashSilent =
        smashAmount.run (t.smash, smash.data(), n) && std::abs (smashAmount.value) <= silentAmount;

    detect (t, io, n);
    glueMoving = targetsInto (glueComp, glueLevel.data(), levelDb.data(), glueReduction.data(), n);
    smashMoving =
        targetsInto (smashComp, smashLevel.data(), levelDb.data(), smashReduction.data(), n);
    reduceSmash (n);
    shape (io, n);
    match (n);
    applyGlue (n);

    // With the amount at zero the copy adds nothing, so the limiter is skipped; the match above
    // keeps tracking regardless, so that turning smash up starts from a matched level.
    if (smashSilent)
    {
        std::fill (addedLeft.begin(), addedLeft.begin() + n, 0.0f);
        std::fill (addedRight.begin(), addedRight.begin() + n, 0.0f);
    }
    else
    {
        limit (n);
    }

    write (io, n);
}

void GlueSmashStage::detect (const Targets& t, const Io& io, int numSamples) noexcept
{
    const auto n = static_cast<size_t> (numSamples);

    // The keys first: glue and smash each listen to the drums or to the sidechain; the smash key
    // is crushed before its filter, or after it on the sidechain.
    for (size_t i = 0; i < n; ++i)
    {
        const auto l = io.left[i];
        const auto r = io.right[i];
        const auto m = (l + r) * 0.5f;
        const auto c = crush[i];
        mono[i] = m;
        glueKeys[i] = t.glueFromSidechain ? io.key[i] : m;
        smashKeys[i] = t.smashFromSidechain ? io.key[i] : (c * l + c * r) * 0.5f;
    }

    const auto* smashScale = t.smashFromSidechain ? crush.data() : ones.data();

    // Then the recursive part side by side. A switched-off key filter is left as it is, and a
    // default section (a pass-through) stands in for it.
    auto& smashFilterInUse = t.smashFromSidechain ? smashSidechainKeyFilter : smashKeyFilter;
    const auto smashFiltered = !t.smashFromSidechain || keyFilterActive;
    auto glueFilter = keyFilterActive ? glueKeyFilter : Biquad {};
    auto smashFilter = smashFiltered ? smashFilterInUse : Biquad {};
    // Local copies keep the state in registers: the stores below could alias members.
    auto glue = glueComp;
    auto smasher = smashComp;

    for (size_t i = 0; i < n; ++i)
    {
        glueLevel[i] = glue.detect (static_cast<float> (glueFilter.process (glueKeys[i])));
        smashLevel[i] = smasher.detect (static_cast<float> (smashFilter.process (smashKeys[i])) *
                                        smashScale[i]);
    }

    glueComp = glue;
    smashComp = smasher;
    if (keyFilterActive)
        glueKeyFilter = glueFilter;
    if (smashFiltered)
        smashFilterInUse = smashFilter;
}

void GlueSmashStage::reduceSmash (int numSamples) noexcept
{
    if (!smashMoving)
        return;

    auto smasher = smashComp;
    for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
        smashReduction[i] = smasher.smooth (smashReduction[i]);
    smashComp = smasher;
}

void GlueSmashStage::shape (const Io& io, int numSamples) noexcept
{
    const auto n = static_cast<size_t> (numSamples);

    for (size_t i = 0; i < n; ++i)
        smashGain[i] = -smashReduction[i];
    VectorMath::dbToGain (smashGain.data(), smashGain.data(), numSamples);

    for (size_t i = 0; i < n; ++i)
    {
        shapedLeft[i] = smashGain[i] * (crush[i] * io.left[i]) * 0.9f;
        shapedRight[i] = smashGain[i] * (crush[i] * io.right[i]) * 0.9f;
    }

    VectorMath::tanh (shapedLeft.data(), shapedLeft.data(), numSamples);
    VectorMath::tanh (shapedRight.data(), shapedRight.data(), numSamples);

    for (size_t i = 0; i < n; ++i)
    {
        shapedLeft[i] /= 0.9f;
        shapedRight[i] /= 0.9f;
    }
}

void GlueSmashStage::match (int numSamples) noexcept
{
    // The tone at 0 is a pass-through with nothing left in its state: nothing to do then.
    if (smashToneLow[0].isPassThrough() && smashToneLow[1].isPassThrough() &&
        smashToneHigh[0].isPassThrough() && smashToneHigh[1].isPassThrough())
        tone<false> (numSamples);
    else
        tone<true> (numSamples);

    // The ratio over the whole piece at once: the divisions and roots are the slow part.
    forEachBatch (
        numSamples,
        [this] (size_t i)
        {
            const auto in = Batch::load_unaligned (&powerIn[i]);
            const auto out = Batch::load_unaligned (&powerOut[i]);
            const auto ratio =
                xsimd::select (out > Batch (matchFloor), xsimd::sqrt (in / out), Batch (1.0f));
            clampRatio (ratio).store_unaligned (&matched[i]);
        },
        [this] (size_t i)
        {
            const auto ratio =
                powerOut[i] > matchFloor ? std::sqrt (powerIn[i] / powerOut[i]) : 1.0f;
            matched[i] = std::min (std::max (ratio, minMatch), maxMatch);
        });

    // The match gain glides, and the glue's reduction, needed only at the end, moves alongside.
    auto gain = matchGain;
    const auto n = static_cast<size_t> (numSamples);

    if (glueMoving)
    {
        auto glue = glueComp;
        for (size_t i = 0; i < n; ++i)
        {
            matched[i] = gain.step (matched[i]);
            glueReduction[i] = glue.smooth (glueReduction[i]);
        }
        glueComp = glue;
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            matched[i] = gain.step (matched[i]);
    }

    matchGain = gain;
}

template <bool toned> void GlueSmashStage::tone (int numSamples) noexcept
{
    BiquadPair low (smashToneLow), high (smashToneHigh);
    auto powerInNow = matchPowerIn;
    auto powerOutNow = matchPowerOut;
    const auto c = matchCoeff;

    for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
    {
        auto l = shapedLeft[i];
        auto r = shapedRight[i];

        if constexpr (toned)
        {
            const auto y = high.process (low.process (
                BiquadPair::Lanes ({static_cast<double> (l), static_cast<double> (r)})));
            l = shapedLeft[i] = static_cast<float> (y.get (0));
            r = shapedRight[i] = static_cast<float> (y.get (1));
        }

        // Level-match the smashed copy to the drums; the powers hold while the input is silent.
        const auto monoPower = mono[i] * mono[i];
        const auto shapedMono = (l + r) * 0.5f;
        const auto nextIn = powerInNow + (monoPower - powerInNow) * c;
        const auto nextOut = powerOutNow + (shapedMono * shapedMono - powerOutNow) * c;
        const auto sounding = monoPower > 1.0e-8f;
        powerInNow = sounding ? nextIn : powerInNow;
        powerOutNow = sounding ? nextOut : powerOutNow;
        powerIn[i] = powerInNow;
        powerOut[i] = powerOutNow;
    }

    if constexpr (toned)
    {
        low.store (smashToneLow);
        high.store (smashToneHigh);
    }

    matchPowerIn = powerInNow;
    matchPowerOut = powerOutNow;
}

void GlueSmashStage::applyGlue (int numSamples) noexcept
{
    if (glueSilent)
    {
        // Blended out: the gain changes no sample, and 1 costs nothing.
        std::fill (glueGain.begin(), glueGain.begin() + numSamples, 1.0f);
        return;
    }

    for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
        glueGain[i] = makeup[i] - (blend[i] > 0.0f ? glueReduction[i] : 0.0f);
    VectorMath::dbToGain (glueGain.data(), glueGain.data(), numSamples);
}

void GlueSmashStage::limit (int numSamples) noexcept
{
    const auto n = static_cast<size_t> (numSamples);

    // Soft limit at three times the input level.
    forEachBatch (
        numSamples,
        [this] (size_t i)
        {
            // As std::max: a root that is not a number stays so.
            const auto root = Batch (3.0f) * xsimd::sqrt (Batch::load_unaligned (&powerIn[i]));
            const auto lim = xsimd::select (root < Batch (1.0e-4f), Batch (1.0e-4f), root);
            const auto m = Batch::load_unaligned (&matched[i]);
            lim.store_unaligned (&limits[i]);
            (m * Batch::load_unaligned (&shapedLeft[i]) / lim).store_unaligned (&addedLeft[i]);
            (m * Batch::load_unaligned (&shapedRight[i]) / lim).store_unaligned (&addedRight[i]);
        },
        [this] (size_t i)
        {
            limits[i] = std::max (3.0f * std::sqrt (powerIn[i]), 1.0e-4f);
            addedLeft[i] = matched[i] * shapedLeft[i] / limits[i];
            addedRight[i] = matched[i] * shapedRight[i] / limits[i];
        });

    VectorMath::tanh (addedLeft.data(), addedLeft.data(), numSamples);
    VectorMath::tanh (addedRight.data(), addedRight.data(), numSamples);

    for (size_t i = 0; i < n; ++i)
    {
        addedLeft[i] = addedLeft[i] * limits[i] * smash[i];
        addedRight[i] = addedRight[i] * limits[i] * smash[i];
    }
}

void GlueSmashStage::write (const Io& io, int numSamples) noexcept
{
    auto glueMaxes = Batch (glueMax);
    auto smashMaxes = Batch (smashMax);
    const Batch traceFloor (0.001f);

    forEachBatch (
        numSamples,
        [&] (size_t i)
        {
            const auto l = Batch::load_unaligned (&io.left[i]);
            const auto r = Batch::load_unaligned (&io.right[i]);
            const auto b = Batch::load_unaligned (&blend[i]);
            const auto g = Batch::load_unaligned (&glueGain[i]);
            (l + (g * l - l) * b + Batch::load_unaligned (&addedLeft[i]))
                .store_unaligned (&io.left[i]);
            (r + (g * r - r) * b + Batch::load_unaligned (&addedRight[i]))
                .store_unaligned (&io.right[i]);

            const auto glueNow = xsimd::select (
                b > traceFloor, Batch::load_unaligned (&glueReduction[i]), Batch (0.0f));
            const auto smashNow = xsimd::select (Batch::load_unaligned (&smash[i]) > traceFloor,
                                                 Batch::load_unaligned (&smashReduction[i]),
                                                 Batch (0.0f));
            glueNow.store_unaligned (&io.glueTrace[i]);
            smashNow.store_unaligned (&io.smashTrace[i]);
            // As std::max: a value that is not a number leaves the peak alone.
            glueMaxes = xsimd::select (glueMaxes < glueNow, glueNow, glueMaxes);
            smashMaxes = xsimd::select (smashMaxes < smashNow, smashNow, smashMaxes);
        },
        [&] (size_t i)
        {
            const auto l = io.left[i];
            const auto r = io.right[i];
            const auto b = blend[i];
            const auto g = glueGain[i];
            io.left[i] = l + (g * l - l) * b + addedLeft[i];
            io.right[i] = r + (g * r - r) * b + addedRight[i];

            io.glueTrace[i] = b > 0.001f ? glueReduction[i] : 0.0f;
            io.smashTrace[i] = smash[i] > 0.001f ? smashReduction[i] : 0.0f;
            glueMax = std::max (glueMax, io.glueTrace[i]);
            smashMax = std::max (smashMax, io.smashTrace[i]);
        });

    for (size_t lane = 0; lane < Batch::size; ++lane)
    {
        glueMax = std::max (glueMax, glueMaxes.get (lane));
        smashMax = std::max (smashMax, smashMaxes.get (lane));
    }
}
} // namespace knock
