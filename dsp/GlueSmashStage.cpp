#include "dsp/GlueSmashStage.h"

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

/** Steps a smoother through a piece into out. When a step leaves its value as it is (at the
    target, or so close that the step rounds to nothing) every later step does the same, so the
    piece is simply filled with it; returns whether that was so. */
bool ramp (Smoother& smoother, float target, float* out, int numSamples) noexcept
{
    auto s = smoother;

    if (s.step (target) == smoother.value)
    {
        std::fill (out, out + numSamples, s.value);
        return true;
    }

    s = smoother;
    for (int k = 0; k < numSamples; ++k)
        out[k] = s.step (target);
    smoother = s;
    return false;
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

/** A tone section on both channels at once, in the two lanes of one register. The same
    arithmetic as Biquad::process, lane by lane. */
struct GlueSmashStage::SectionPair
{
    using Pair = xsimd::make_sized_batch_t<double, 2>;

    explicit SectionPair (const std::array<Biquad, 2>& s) noexcept
        : b0 ({s[0].b0, s[1].b0})
        , b1 ({s[0].b1, s[1].b1})
        , b2 ({s[0].b2, s[1].b2})
        , a1 ({s[0].a1, s[1].a1})
        , a2 ({s[0].a2, s[1].a2})
        , z1 ({s[0].z1, s[1].z1})
        , z2 ({s[0].z2, s[1].z2})
    {
    }

    Pair process (Pair x) noexcept
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void store (std::array<Biquad, 2>& s) const noexcept
    {
        for (size_t c = 0; c < 2; ++c)
        {
            s[c].z1 = z1.get (c);
            s[c].z2 = z2.get (c);
        }
    }

    Pair b0, b1, b2, a1, a2, z1, z2;
};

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

    maxGlue = 0.0f;
    maxSmash = 0.0f;

    for (int offset = 0; offset < numSamples; offset += piece)
        processPiece (t,
                      left + offset,
                      right + offset,
                      key + offset,
                      glueTrace + offset,
                      smashTrace + offset,
                      std::min (piece, numSamples - offset),
                      maxGlue,
                      maxSmash);
}

void GlueSmashStage::processPiece (const Targets& t,
                                   float* left,
                                   float* right,
                                   const float* key,
                                   float* glueTrace,
                                   float* smashTrace,
                                   int numSamples,
                                   float& maxGlue,
                                   float& maxSmash) noexcept
{
    const auto n = numSamples;
    ramp (crushGain, t.crush, crush.data(), n);
    const auto makeupSteady = ramp (glueMakeup, t.makeupDb, makeup.data(), n);
    glueSilent = ramp (glueMix, t.blend, blend.data(), n) && makeupSteady &&
                 std::abs (glueMix.value) <= silentAmount && glueMakeup.value <= silentMakeupDb;
    smashSilent = ramp (smashAmount, t.smash, smash.data(), n) &&
                  std::abs (smashAmount.value) <= silentAmount;

    detect (t, left, right, key, n);
    reduce (n);
    shape (left, right, n);
    match (n);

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

    auto glueMax = maxGlue;
    auto smashMax = maxSmash;

    for (int k = 0; k < n; ++k)
    {
        const auto i = static_cast<size_t> (k);
        const auto l = left[k];
        const auto r = right[k];
        const auto b = blend[i];
        const auto g = glueGain[i];
        left[k] = l + (g * l - l) * b + addedLeft[i];
        right[k] = r + (g * r - r) * b + addedRight[i];

        const auto glueNow = b > 0.001f ? glueReduction[i] : 0.0f;
        const auto smashNow = smash[i] > 0.001f ? smashReduction[i] : 0.0f;
        glueTrace[k] = glueNow;
        smashTrace[k] = smashNow;
        glueMax = std::max (glueMax, glueNow);
        smashMax = std::max (smashMax, smashNow);
    }

    maxGlue = glueMax;
    maxSmash = smashMax;
}

void GlueSmashStage::detect (const Targets& t,
                             const float* left,
                             const float* right,
                             const float* key,
                             int numSamples) noexcept
{
    const auto n = static_cast<size_t> (numSamples);

    // The keys first: glue and smash each listen to the drums or to the sidechain; the smash key
    // is crushed before its filter, or after it on the sidechain.
    for (size_t i = 0; i < n; ++i)
    {
        const auto l = left[i];
        const auto r = right[i];
        const auto m = (l + r) * 0.5f;
        const auto c = crush[i];
        mono[i] = m;
        glueKeys[i] = t.glueFromSidechain ? key[i] : m;
        smashKeys[i] = t.smashFromSidechain ? key[i] : (c * l + c * r) * 0.5f;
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

void GlueSmashStage::reduce (int numSamples) noexcept
{
    const auto n = numSamples;
    auto* glueOut = glueReduction.data();
    auto* smashOut = smashReduction.data();

    // The targets first, into the reduction buffers; 0 throughout while below the knees.
    if (!glueComp.targetsFor (glueLevel.data(), levelDb.data(), glueOut, n))
    {
        std::fill (glueOut, glueOut + n, 0.0f);
        if (glueComp.settled())
            glueOut = nullptr;
    }

    if (!smashComp.targetsFor (smashLevel.data(), levelDb.data(), smashOut, n))
    {
        std::fill (smashOut, smashOut + n, 0.0f);
        if (smashComp.settled())
            smashOut = nullptr;
    }

    // Settled at a target of 0 the reductions stay exactly 0; the rest run side by side.
    auto glue = glueComp;
    auto smasher = smashComp;

    if (glueOut != nullptr && smashOut != nullptr)
    {
        for (int k = 0; k < n; ++k)
        {
            glueOut[k] = glue.smooth (glueOut[k]);
            smashOut[k] = smasher.smooth (smashOut[k]);
        }
    }
    else if (glueOut != nullptr)
    {
        for (int k = 0; k < n; ++k)
            glueOut[k] = glue.smooth (glueOut[k]);
    }
    else if (smashOut != nullptr)
    {
        for (int k = 0; k < n; ++k)
            smashOut[k] = smasher.smooth (smashOut[k]);
    }

    glueComp = glue;
    smashComp = smasher;
}

void GlueSmashStage::shape (const float* left, const float* right, int numSamples) noexcept
{
    const auto n = numSamples;

    if (glueSilent)
    {
        // Blended out: the gain changes no sample, and 1 costs nothing.
        std::fill (glueGain.begin(), glueGain.begin() + n, 1.0f);
    }
    else
    {
        for (size_t i = 0; i < static_cast<size_t> (n); ++i)
            glueGain[i] = makeup[i] - (blend[i] > 0.0f ? glueReduction[i] : 0.0f);
        VectorMath::dbToGain (glueGain.data(), glueGain.data(), n);
    }

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
        smashGain[i] = -smashReduction[i];
    VectorMath::dbToGain (smashGain.data(), smashGain.data(), n);

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        shapedLeft[i] = smashGain[i] * (crush[i] * left[i]) * 0.9f;
        shapedRight[i] = smashGain[i] * (crush[i] * right[i]) * 0.9f;
    }

    VectorMath::tanh (shapedLeft.data(), shapedLeft.data(), n);
    VectorMath::tanh (shapedRight.data(), shapedRight.data(), n);

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        shapedLeft[i] /= 0.9f;
        shapedRight[i] /= 0.9f;
    }
}

void GlueSmashStage::match (int numSamples) noexcept
{
    // The tone at 0 is a pass-through with nothing left in its state: nothing to do then.
    const auto passing = [] (const Biquad& b)
    {
        return b.b0 == 1.0 && b.b1 == 0.0 && b.b2 == 0.0 && b.a1 == 0.0 && b.a2 == 0.0 &&
               b.z1 == 0.0 && b.z2 == 0.0;
    };
    const auto toned = !(passing (smashToneLow[0]) && passing (smashToneLow[1]) &&
                         passing (smashToneHigh[0]) && passing (smashToneHigh[1]));

    if (toned)
        matchPiece<true> (numSamples);
    else
        matchPiece<false> (numSamples);
}

template <bool toned> void GlueSmashStage::matchPiece (int numSamples) noexcept
{
    SectionPair low (smashToneLow), high (smashToneHigh);
    auto powerInNow = matchPowerIn;
    auto powerOutNow = matchPowerOut;
    auto gain = matchGain;
    const auto c = matchCoeff;

    for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
    {
        auto l = shapedLeft[i];
        auto r = shapedRight[i];

        if constexpr (toned)
        {
            const auto y = high.process (low.process (
                SectionPair::Pair ({static_cast<double> (l), static_cast<double> (r)})));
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
        const auto ratio = powerOutNow > 1.0e-12f ? std::sqrt (powerInNow / powerOutNow) : 1.0f;
        matched[i] = gain.step (std::min (std::max (ratio, 0.0158f), 4.0f));
    }

    if constexpr (toned)
    {
        low.store (smashToneLow);
        high.store (smashToneHigh);
    }

    matchPowerIn = powerInNow;
    matchPowerOut = powerOutNow;
    matchGain = gain;
}

void GlueSmashStage::limit (int numSamples) noexcept
{
    const auto n = static_cast<size_t> (numSamples);

    // Soft limit at three times the input level.
    for (size_t i = 0; i < n; ++i)
    {
        limits[i] = std::max (3.0f * std::sqrt (powerIn[i]), 1.0e-4f);
        addedLeft[i] = matched[i] * shapedLeft[i] / limits[i];
        addedRight[i] = matched[i] * shapedRight[i] / limits[i];
    }

    VectorMath::tanh (addedLeft.data(), addedLeft.data(), numSamples);
    VectorMath::tanh (addedRight.data(), addedRight.data(), numSamples);

    for (size_t i = 0; i < n; ++i)
    {
        addedLeft[i] = addedLeft[i] * limits[i] * smash[i];
        addedRight[i] = addedRight[i] * limits[i] * smash[i];
    }
}
} // namespace knock
