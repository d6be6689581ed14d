#include "dsp/GlueSmashStage.h"

#include "dsp/Coefficient.h"
#include "dsp/Decibels.h"
#include "dsp/GlueTables.h"
#include "dsp/SourceTable.h"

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
    // Full blend from 2 % of glue, so the blend never jumps in at the bottom of the knob.
    const auto blendTarget =
        params.glueOn ? params.glueMix * std::clamp (params.glue * 0.5f, 0.0f, 1.0f) : 0.0f;
    const auto makeupTarget =
        params.glueOn
            ? glueAutoMakeupDb (params.glue, glueRatioAt (params.glueRatio)) + params.glueMakeup
            : 0.0f;
    const auto smashTarget = params.smashOn ? std::pow (params.smash * 0.01f, 1.3f) * 1.4f : 0.0f;
    const auto crushTarget = dbToGain (params.smashCrush);
    const auto glueFromSidechain = params.glueKey == 1;
    const auto smashFromSidechain = params.smashKey == 1;

    maxGlue = 0.0f;
    maxSmash = 0.0f;

    for (int k = 0; k < numSamples; ++k)
    {
        const auto l = left[k];
        const auto r = right[k];
        const auto mono = (l + r) * 0.5f;

        auto glueKey = glueFromSidechain ? key[k] : mono;
        if (keyFilterActive)
            glueKey = static_cast<float> (glueKeyFilter.process (glueKey));

        const auto glueReductionDb = glueComp.process (glueKey);
        const auto blend = glueMix.step (blendTarget);
        const auto makeupDb = glueMakeup.step (makeupTarget);
        const auto glueGain = dbToGain (makeupDb - (blend > 0.0f ? glueReductionDb : 0.0f));
        glueTrace[k] = blend > 0.001f ? glueReductionDb : 0.0f;

        const auto smash = smashAmount.step (smashTarget);
        const auto crush = crushGain.step (crushTarget);
        const auto crushedLeft = crush * l;
        const auto crushedRight = crush * r;

        float smashKey = 0.0f;

        if (smashFromSidechain)
        {
            smashKey = key[k];
            if (keyFilterActive)
                smashKey = static_cast<float> (smashSidechainKeyFilter.process (smashKey));
            smashKey *= crush;
        }
        else
        {
            smashKey =
                static_cast<float> (smashKeyFilter.process ((crushedLeft + crushedRight) * 0.5f));
        }

        const auto smashReductionDb = smashComp.process (smashKey);
        const auto smashGain = dbToGain (-smashReductionDb);
        const auto shapedLeft = static_cast<float> (smashToneHigh[0].process (
            smashToneLow[0].process (std::tanh (smashGain * crushedLeft * 0.9f) / 0.9f)));
        const auto shapedRight = static_cast<float> (smashToneHigh[1].process (
            smashToneLow[1].process (std::tanh (smashGain * crushedRight * 0.9f) / 0.9f)));

        // Level-match the smashed copy to the drums; the powers hold while the input is silent.
        const auto monoPower = mono * mono;

        if (monoPower > 1.0e-8f)
        {
            const auto shapedMono = (shapedLeft + shapedRight) * 0.5f;
            matchPowerIn += (monoPower - matchPowerIn) * matchCoeff;
            matchPowerOut += (shapedMono * shapedMono - matchPowerOut) * matchCoeff;
        }

        const auto matchRatio =
            matchPowerOut > 1.0e-12f ? std::sqrt (matchPowerIn / matchPowerOut) : 1.0f;
        const auto match = matchGain.step (std::clamp (matchRatio, 0.0158f, 4.0f));

        // Soft limit at three times the input level. With the amount at zero the copy adds
        // nothing, so the limiter is skipped; the match above keeps tracking regardless.
        float addedLeft = 0.0f, addedRight = 0.0f;

        if (smash != 0.0f)
        {
            const auto limit = std::max (3.0f * std::sqrt (matchPowerIn), 1.0e-4f);
            addedLeft = std::tanh (match * shapedLeft / limit) * limit * smash;
            addedRight = std::tanh (match * shapedRight / limit) * limit * smash;
        }
        smashTrace[k] = smash > 0.001f ? smashReductionDb : 0.0f;

        left[k] = l + (glueGain * l - l) * blend + addedLeft;
        right[k] = r + (glueGain * r - r) * blend + addedRight;

        maxGlue = std::max (maxGlue, glueTrace[k]);
        maxSmash = std::max (maxSmash, smashTrace[k]);
    }
}
} // namespace knock
