#include "dsp/Engine.h"

#include "dsp/ClipCurve.h"
#include "dsp/Coefficient.h"
#include "dsp/DriveShape.h"
#include "dsp/GlueTables.h"
#include "dsp/NoteSnap.h"
#include "dsp/SourceTable.h"

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
constexpr int delayMargin = 12;
constexpr int oversamplingFactor = 4;
constexpr float snapMarker = -1.0f;

// Smoothing and averaging times, seconds.
constexpr double rampSeconds = 0.02;
constexpr double clipFadeSeconds = 0.01;
constexpr double duckGainSeconds = 0.002;
constexpr double matchGainSeconds = 0.25;
constexpr double levelGainSeconds = 0.35;
constexpr double powerSeconds = 1.5;
constexpr double fastPowerSeconds = 0.05;
constexpr double duckAttackSeconds = 0.0005;

constexpr double levelFilterHz = 90.0;
constexpr double dcBlockerHz = 8.0;
constexpr double keyFilterQ = 0.707;

float dbToGain (float db) noexcept { return std::pow (10.0f, db * 0.05f); }

float gainToDb (float gain) noexcept { return 20.0f * std::log10 (std::max (gain, 1.0e-7f)); }

bool differs (double a, double b) noexcept { return std::abs (a - b) > 1.0e-9; }

void clearStates (std::array<Biquad, 2>& pair) noexcept
{
    for (auto& section : pair)
        section.reset();
}

/** The drive's work at the oversampled rate for one channel, compiled per mode: tilt, pre-gain,
    curve, makeup trim and damping. */
template <int Mode>
void shapeOversampled (float* samples,
                       int count,
                       bool tiltOn,
                       bool dampOn,
                       Biquad& tiltLow,
                       Biquad& tiltHigh,
                       Biquad& damp,
                       Smoother& preGain,
                       float preTarget,
                       Smoother& makeup,
                       float trimTarget) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        auto u = samples[j];

        if (tiltOn)
            u = static_cast<float> (tiltHigh.process (tiltLow.process (u)));

        const auto pre = preGain.step (preTarget);
        auto v = driveShapeOf<Mode> (pre * u) * makeup.step (trimTarget);

        if (dampOn)
            v = static_cast<float> (damp.process (v));

        samples[j] = v;
    }
}

using ShapeLoop = decltype (&shapeOversampled<0>);

ShapeLoop shapeLoopFor (int mode) noexcept
{
    switch (mode)
    {
        case 1:
            return shapeOversampled<1>;
        case 2:
            return shapeOversampled<2>;
        case 3:
            return shapeOversampled<3>;
        case 4:
            return shapeOversampled<4>;
        default:
            return shapeOversampled<0>;
    }
}

/** This block's targets, from one snapshot. */
struct Targets
{
    float inGain, outGain, punch, sustain, glueBlend, glueMakeupDb, smash, crush, boom, room,
        duckScaleDb, mix;
};

Targets targetsFor (const EngineParams& p) noexcept
{
    Targets t {};
    t.inGain = dbToGain (p.inGain);
    t.outGain = dbToGain (p.outGain);
    t.punch = p.punchOn ? p.punch * 0.01f : 0.0f;
    t.sustain = p.punchOn ? p.sustain * 0.01f : 0.0f;
    // Full blend from 2 % of glue, so the blend never jumps in at the bottom of the knob.
    t.glueBlend = p.glueOn ? p.glueMix * std::clamp (p.glue * 0.5f, 0.0f, 1.0f) : 0.0f;

    t.glueMakeupDb =
        p.glueOn ? glueAutoMakeupDb (p.glue, glueRatioAt (p.glueRatio)) + p.glueMakeup : 0.0f;
    t.smash = p.smashOn ? std::pow (p.smash * 0.01f, 1.3f) * 1.4f : 0.0f;
    t.crush = dbToGain (p.smashCrush);
    t.boom = p.boomOn ? (p.boom * 0.01f) * (p.boom * 0.01f) * 6.0f : 0.0f;
    t.room = p.roomOn ? std::pow (p.room * 0.01f, 1.4f) * 1.3f : 0.0f;
    t.duckScaleDb = p.duck * 0.3f;
    t.mix = p.mix;
    return t;
}
} // namespace

void Engine::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    maxBlock = std::clamp (maxBlockSize, 16, 2048);

    wet.setSize (2, maxBlock, false, true, false);
    dry.setSize (2, maxBlock, false, true, false);
    aux.setSize (2, maxBlock, false, true, false);
    sidechainMono.setSize (1, maxBlock, false, true, false);

    for (auto* trace : {&triggerTrace, &glueTrace, &smashTrace, &clipTrace})
        trace->assign (static_cast<size_t> (maxBlock), 0.0f);

    driveOversampler.prepare (maxBlock);
    clipOversampler.prepare (maxBlock);
    prepared = true;

    driveLatency = juce::roundToInt (driveOversampler.getLatencyInSamples());
    clipLatency = juce::roundToInt (clipOversampler.getLatencyInSamples());
    lookahead = juce::roundToInt (sampleRate * 0.001);
    latencySamples = lookahead + driveLatency + clipLatency;

    for (auto& line : driveDryDelay)
        line.prepare (driveLatency, delayMargin);
    for (auto& line : mainDryDelay)
        line.prepare (lookahead + driveLatency, delayMargin);
    for (auto& line : clipDryDelay)
        line.prepare (clipLatency, delayMargin);
    for (auto& line : lookaheadDelay)
        line.prepare (lookahead, delayMargin);

    punchDetector.prepare (sampleRate);
    boomVoice.prepare (sampleRate);
    roomSection.prepare (sampleRate);
    glueComp.prepare (sampleRate);
    smashComp.prepare (sampleRate);

    const auto oversampledRate = sampleRate * oversamplingFactor;

    for (auto* s : {&drivePreGain, &driveMakeup, &clipPushSmoother, &clipCeilingSmoother})
        s->coefficient = coefficient (rampSeconds, oversampledRate);

    driveMixFade.coefficient = coefficient (rampSeconds, sampleRate);
    clipFade.coefficient = coefficient (clipFadeSeconds, sampleRate);

    for (auto* s : {&boomAmount,
                    &roomAmount,
                    &glueMixSmoother,
                    &glueMakeupSmoother,
                    &smashAmount,
                    &crushGain,
                    &inGainSmoother,
                    &outGainSmoother,
                    &mixSmoother,
                    &punchAmount,
                    &sustainAmount})
        s->coefficient = coefficient (rampSeconds, sampleRate);

    duckGain.coefficient = coefficient (duckGainSeconds, sampleRate);
    matchGain.coefficient = coefficient (matchGainSeconds, sampleRate);
    levelGain.coefficient = coefficient (levelGainSeconds, sampleRate);
    powerCoeff = coefficient (powerSeconds, sampleRate);
    fastPowerCoeff = coefficient (fastPowerSeconds, sampleRate);

    levelDryFilter.setHighPass (sampleRate, levelFilterHz, 0.7);
    levelWetFilter.setHighPass (sampleRate, levelFilterHz, 0.7);

    // 4 ms per frame: 250 frames a second at 48 kHz.
    scopeInterval = std::max (16, static_cast<int> (std::round (sampleRate * 0.004)));
    appliedValid = false;

    reset();
}

void Engine::reset() noexcept
{
    punchDetector.reset();

    driveOversampler.reset();
    clipOversampler.reset();

    for (auto* pair : {&driveDryDelay, &mainDryDelay, &clipDryDelay, &lookaheadDelay})
        for (auto& line : *pair)
            line.clear();

    for (auto* pair : {&driveTiltLow,
                       &driveTiltHigh,
                       &driveDampFilter,
                       &toneLowCut,
                       &toneLowShelf,
                       &toneBell,
                       &toneHighShelf,
                       &toneHighCut,
                       &smashToneLow,
                       &smashToneHigh})
        clearStates (*pair);

    for (auto* filter : {&glueKeyFilter,
                         &smashKeyFilter,
                         &smashSidechainKeyFilter,
                         &duckKeyFilter,
                         &levelDryFilter,
                         &levelWetFilter})
        filter->reset();

    for (auto& blocker : dcBlocker)
        blocker.reset();

    boomVoice.reset();
    roomSection.reset();
    glueComp.reset();
    smashComp.reset();

    matchGain.value = 1.0f;
    levelGain.value = 1.0f;
    duckGain.value = 1.0f;
    driveMixFade.value = 0.0f;
    clipFade.value = 0.0f;
    driveRunning = false;
    clipRunning = false;
    duckEnvelope = 0.0f;
    matchPowerIn = 0.0f;
    // The output power carries over a reset, but a broken block must not leave it poisoned:
    // the level match would stay stuck for the rest of the session.
    if (!std::isfinite (matchPowerOut))
        matchPowerOut = 0.0f;
    dryPower = wetPower = dryPowerFast = 0.0f;
    clipMeter = 0.0f;

    appliedValid = false;
    scopeFrame = {};
    scopeCounter = 0;

    // Makes the next block start its smoothers at their targets instead of gliding from stale
    // values.
    inGainSmoother.value = snapMarker;
}

void Engine::processInChunks (const EngineParams& params,
                              float* const* io,
                              int numChannels,
                              const float* const* sidechain,
                              int numSidechainChannels,
                              int numSamples) noexcept
{
    if (numSamples < 1 || io == nullptr || numChannels < 1)
        return;

    for (int offset = 0; offset < numSamples;)
    {
        const auto len = std::min (numSamples - offset, maxBlock);
        float* const channels[2] = {io[0] + offset, numChannels >= 2 ? io[1] + offset : nullptr};
        const float* sideChannels[2] = {nullptr, nullptr};

        if (sidechain != nullptr)
        {
            if (numSidechainChannels > 0 && sidechain[0] != nullptr)
                sideChannels[0] = sidechain[0] + offset;
            if (numSidechainChannels >= 2 && sidechain[1] != nullptr)
                sideChannels[1] = sidechain[1] + offset;
        }

        process (params,
                 channels,
                 numChannels,
                 sidechain != nullptr ? sideChannels : nullptr,
                 numSidechainChannels,
                 len);
        offset += len;
    }
}

void Engine::process (const EngineParams& params,
                      float* const* io,
                      int numChannels,
                      const float* const* sidechain,
                      int numSidechainChannels,
                      int numSamples) noexcept
{
    if (numSamples < 1 || io == nullptr || numChannels < 1 || io[0] == nullptr ||
        !prepared)
        return;

    if (numSamples > maxBlock)
        return processInChunks (
            params, io, numChannels, sidechain, numSidechainChannels, numSamples);

    const auto n = numSamples;
    const auto stereo = numChannels >= 2 && io[1] != nullptr;
    const auto* inLeft = io[0];
    const auto* inRight = stereo ? io[1] : io[0];

    updateParameters (params);
    punchDetector.setSource (params.source, params.punchSpeed);
    boomVoice.update (params.boomMode,
                      params.boomSnap ? snapToNote (params.boomFreq) : params.boomFreq,
                      params.boomDecay,
                      params.source);

    const auto t = targetsFor (params);

    if (inGainSmoother.value == snapMarker)
    {
        inGainSmoother.value = t.inGain;
        outGainSmoother.value = t.outGain;
        mixSmoother.value = t.mix;
        punchAmount.value = t.punch;
        sustainAmount.value = t.sustain;
        glueMixSmoother.value = params.glueOn ? params.glueMix : 0.0f;
        // These fade in from nothing after a reset.
        glueMakeupSmoother.value = 0.0f;
        smashAmount.value = 0.0f;
        boomAmount.value = 0.0f;
        roomAmount.value = 0.0f;
        crushGain.value = t.crush;
        clipFade.value = params.clipOn ? 1.0f : 0.0f;
        clipPushSmoother.value = dbToGain (params.clipPush);
        clipCeilingSmoother.value = dbToGain (params.clipCeiling);
        drivePreGain.value = dbToGain (params.drive) * drivePreGainAt (params.driveMode);
        driveMakeup.value = driveTrim (params.driveMode, params.drive);
    }

    // Sidechain to mono.
    auto* key = sidechainMono.getWritePointer (0);

    if (sidechain != nullptr && numSidechainChannels > 0 && sidechain[0] != nullptr)
    {
        const auto* sideLeft = sidechain[0];
        const auto* sideRight = numSidechainChannels >= 2 ? sidechain[1] : nullptr;
        float loudest = 0.0f;

        for (int k = 0; k < n; ++k)
        {
            const auto m = sideRight != nullptr ? (sideLeft[k] + sideRight[k]) * 0.5f : sideLeft[k];
            // A broken sidechain must not poison the keys and silence the bus: treat it as silence.
            key[k] = std::isfinite (m) ? m : 0.0f;
            loudest = std::max (loudest, std::abs (key[k]));
        }

        if (loudest > 1.0e-4f)
            sidechainActive.exchange (true);
    }
    else
    {
        std::fill (key, key + n, 0.0f);
    }

    // First pass: input gain and punch. The gain found from the current input is applied to the
    // input of one lookahead earlier, so it is already up when the hit arrives.
    auto* dryLeft = dry.getWritePointer (0);
    auto* dryRight = dry.getWritePointer (1);
    auto* wetLeft = wet.getWritePointer (0);
    auto* wetRight = wet.getWritePointer (1);

    for (int k = 0; k < n; ++k)
    {
        const auto gain = inGainSmoother.step (t.inGain);
        const auto left = gain * inLeft[k];
        const auto right = gain * inRight[k];
        dryLeft[k] = left;
        dryRight[k] = right;

        const auto sustain = sustainAmount.step (t.sustain);
        const auto punch = punchAmount.step (t.punch);
        float trigger = 0.0f;
        const auto g = punchDetector.process (left, right, punch, sustain, trigger);
        triggerTrace[static_cast<size_t> (k)] = trigger;

        wetLeft[k] = lookaheadDelay[0].process (left) * g;
        wetRight[k] = lookaheadDelay[1].process (right) * g;
    }

    punchGain.store (punchDetector.gainDb);

    processDrive (params, n);

    // Second pass: boom, tone, duck detector, room, glue and smash, auto level, mix.
    const auto roomOnly = params.duckTarget == 1;
    const auto glueFromSidechain = params.glueKey == 1;
    const auto smashFromSidechain = params.smashKey == 1;
    const auto matchCoeff = 2.5f * powerCoeff;
    float maxGlue = 0.0f, maxSmash = 0.0f, maxDepth = 0.0f;

    for (int k = 0; k < n; ++k)
    {
        const auto idx = static_cast<size_t> (k);
        auto left = wetLeft[k];
        auto right = wetRight[k];

        const auto boom = boomAmount.step (t.boom);
        const auto b = boomVoice.process ((left + right) * 0.5f);

        if (boom > 1.0e-5f)
        {
            const auto s = std::tanh (b * boom * 0.7f) / 0.7f;
            left += s;
            right += s;
        }

        if (params.toneOn)
        {
            double l = left, r = right;

            if (lowCutActive)
            {
                l = toneLowCut[0].process (l);
                r = toneLowCut[1].process (r);
            }

            l = toneHighShelf[0].process (toneBell[0].process (toneLowShelf[0].process (l)));
            r = toneHighShelf[1].process (toneBell[1].process (toneLowShelf[1].process (r)));

            if (highCutActive)
            {
                l = toneHighCut[0].process (l);
                r = toneHighCut[1].process (r);
            }

            left = static_cast<float> (l);
            right = static_cast<float> (r);
        }

        // The duck listens to the sidechain only; without one its key is silence.
        float depth = 0.0f;

        if (t.duckScaleDb > 0.01f)
        {
            auto duckKey = key[k];
            if (keyFilterActive)
                duckKey = static_cast<float> (duckKeyFilter.process (duckKey));

            const auto magnitude = std::abs (duckKey);
            duckEnvelope += (magnitude - duckEnvelope) *
                            (duckEnvelope < magnitude ? duckAttack : duckReleaseCoeff);
            // Starts at -30 dBFS on the key, full from -10 dBFS.
            depth =
                std::clamp ((gainToDb (duckEnvelope) + 30.0f) / 20.0f, 0.0f, 1.0f) * t.duckScaleDb;
        }
        else
        {
            duckEnvelope -= duckEnvelope * duckReleaseCoeff;
        }

        const auto duck = duckGain.step (depth > 0.0f ? dbToGain (-depth) : 1.0f);
        maxDepth = std::max (maxDepth, depth);

        // The reverb runs even with the room off, so its tail rings out as the send fades.
        const auto send = roomAmount.step (t.room);
        float returnLeft = 0.0f, returnRight = 0.0f;
        roomSection.process (send * left, send * right, triggerTrace[idx], returnLeft, returnRight);

        if (roomOnly)
        {
            returnLeft *= duck;
            returnRight *= duck;
        }

        left += returnLeft;
        right += returnRight;

        // Glue and smash both listen to this signal, side by side.
        const auto mono = (left + right) * 0.5f;

        auto glueKey = glueFromSidechain ? key[k] : mono;
        if (keyFilterActive)
            glueKey = static_cast<float> (glueKeyFilter.process (glueKey));

        const auto glueReductionDb = glueComp.process (glueKey);
        const auto blend = glueMixSmoother.step (t.glueBlend);
        const auto makeupDb = glueMakeupSmoother.step (t.glueMakeupDb);
        const auto glueGain = dbToGain (makeupDb - (blend > 0.0f ? glueReductionDb : 0.0f));
        glueTrace[idx] = blend > 0.001f ? glueReductionDb : 0.0f;

        const auto smash = smashAmount.step (t.smash);
        const auto crush = crushGain.step (t.crush);
        const auto crushedLeft = crush * left;
        const auto crushedRight = crush * right;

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
        smashTrace[idx] = smash > 0.001f ? smashReductionDb : 0.0f;

        left = left + (glueGain * left - left) * blend + addedLeft;
        right = right + (glueGain * right - right) * blend + addedRight;

        const auto dl = mainDryDelay[0].process (dryLeft[k]);
        const auto dr = mainDryDelay[1].process (dryRight[k]);

        // Auto level: compare the powers above 90 Hz of the aligned dry and the processed signal.
        const auto fd = static_cast<float> (levelDryFilter.process ((dl + dr) * 0.5f));
        const auto fw = static_cast<float> (levelWetFilter.process ((left + right) * 0.5f));
        dryPowerFast += (fd * fd - dryPowerFast) * fastPowerCoeff;

        if (dryPowerFast > 1.0e-6f)
        {
            dryPower += (fd * fd - dryPower) * powerCoeff;
            wetPower += (fw * fw - wetPower) * powerCoeff;
        }

        const auto levelTarget = params.autoLevel && dryPower > 1.0e-10f && wetPower > 1.0e-10f
                                     ? std::clamp (std::sqrt (dryPower / wetPower), 0.063f, 15.85f)
                                     : 1.0f;
        const auto level = levelGain.step (levelTarget);

        const auto mix = mixSmoother.step (t.mix);
        const auto outGain = outGainSmoother.step (t.outGain);
        const auto wetGain = roomOnly ? level : level * duck;
        wetLeft[k] = (dl + (wetGain * left - dl) * mix) * outGain;
        wetRight[k] = (dr + (wetGain * right - dr) * mix) * outGain;

        maxGlue = std::max (maxGlue, glueTrace[idx]);
        maxSmash = std::max (maxSmash, smashTrace[idx]);
    }

    glueReduction.store (maxGlue);
    smashReduction.store (maxSmash);
    duckDepth.store (maxDepth);
    autoLevelGain.store (gainToDb (levelGain.value));

    processClip (params, n);

    if (stereo)
    {
        std::copy (wetLeft, wetLeft + n, io[0]);
        std::copy (wetRight, wetRight + n, io[1]);
    }
    else
    {
        for (int k = 0; k < n; ++k)
            io[0][k] = (wetLeft[k] + wetRight[k]) * 0.5f;
    }

    // With one host channel the output is channel 0 alone: (x + x) x 0.5 is x exactly.
    float* const outputs[2] = {io[0], stereo ? io[1] : io[0]};
    feedScope (outputs, n);
}

void Engine::updateParameters (const EngineParams& params) noexcept
{
    const auto& a = applied;
    const auto all = !appliedValid;
    const auto changed = [all] (double now, double before) { return all || differs (now, before); };

    if (changed (params.driveTone, a.driveTone) || changed (params.driveDamp, a.driveDamp))
    {
        const auto oversampledRate = sampleRate * oversamplingFactor;
        const auto tiltDb = static_cast<double> (params.driveTone) * 0.09;

        for (size_t c = 0; c < 2; ++c)
        {
            driveTiltLow[c].setLowShelf (oversampledRate, 700.0, 0.6, -tiltDb);
            driveTiltHigh[c].setHighShelf (oversampledRate, 700.0, 0.6, tiltDb);
            driveDampFilter[c].setLowPass (
                oversampledRate, std::min (static_cast<double> (params.driveDamp), 22000.0), 0.707);
            dcBlocker[c].setCutoff (dcBlockerHz, sampleRate);
        }
    }

    if (changed (params.lowCut, a.lowCut) || changed (params.lowGain, a.lowGain) ||
        changed (params.lowFreq, a.lowFreq) || changed (params.midGain, a.midGain) ||
        changed (params.midFreq, a.midFreq) || changed (params.midQ, a.midQ) ||
        changed (params.highGain, a.highGain) || changed (params.highFreq, a.highFreq) ||
        changed (params.highCut, a.highCut))
    {
        lowCutActive = params.lowCut > 20.5f;
        highCutActive = params.highCut < 19900.0f;

        for (size_t c = 0; c < 2; ++c)
        {
            toneLowCut[c].setHighPass (sampleRate, params.lowCut, 0.707);
            toneLowShelf[c].setLowShelf (sampleRate, params.lowFreq, 0.7, params.lowGain);
            toneBell[c].setPeak (sampleRate, params.midFreq, params.midQ, params.midGain);
            toneHighShelf[c].setHighShelf (sampleRate, params.highFreq, 0.7, params.highGain);
            toneHighCut[c].setLowPass (sampleRate, params.highCut, 0.707);
        }
    }

    if (changed (params.keyHpf, a.keyHpf) || changed (params.source, a.source))
    {
        keyFilterActive = params.keyHpf > 20.5f;
        glueKeyFilter.setHighPass (sampleRate, params.keyHpf, keyFilterQ);
        smashSidechainKeyFilter.setHighPass (sampleRate, params.keyHpf, keyFilterQ);
        duckKeyFilter.setHighPass (sampleRate, params.keyHpf, keyFilterQ);
        smashKeyFilter.setHighPass (sampleRate,
                                    std::max (sourceTuning (params.source).smashKeyFloorHz,
                                              static_cast<double> (params.keyHpf)),
                                    keyFilterQ);
    }

    if (changed (params.smashTone, a.smashTone))
    {
        const auto tiltDb = static_cast<double> (params.smashTone) * 0.08;

        for (size_t c = 0; c < 2; ++c)
        {
            smashToneLow[c].setLowShelf (sampleRate, 600.0, 0.6, -tiltDb);
            smashToneHigh[c].setHighShelf (sampleRate, 600.0, 0.6, tiltDb);
        }
    }

    if (changed (params.roomMode, a.roomMode) || changed (params.roomSize, a.roomSize) ||
        changed (params.roomDecay, a.roomDecay) || changed (params.roomGate, a.roomGate) ||
        changed (params.roomPre, a.roomPre) || changed (params.roomTone, a.roomTone) ||
        changed (params.roomLowCut, a.roomLowCut) || changed (params.roomWidth, a.roomWidth))
    {
        roomSection.configure (params.roomMode,
                               params.roomSize,
                               params.roomDecay,
                               params.roomGate,
                               params.roomPre,
                               params.roomTone,
                               params.roomLowCut,
                               params.roomWidth);
    }

    if (changed (params.glueRatio, a.glueRatio) || changed (params.glueAttack, a.glueAttack) ||
        changed (params.glueRelease, a.glueRelease) || changed (params.glue, a.glue))
    {
        const auto releaseSeconds = glueReleaseSecondsAt (params.glueRelease);
        glueComp.setParameters (glueThresholdDb (params.glue),
                                glueRatioAt (params.glueRatio),
                                6.0f,
                                glueAttackMsAt (params.glueAttack),
                                releaseSeconds > 0.0f ? releaseSeconds * 1000.0f : 300.0f,
                                releaseSeconds < 0.0f);
    }

    if (changed (params.smashAttack, a.smashAttack) ||
        changed (params.smashRelease, a.smashRelease))
        smashComp.setParameters (
            -22.0f, 20.0f, 4.0f, params.smashAttack, params.smashRelease, false);

    if (changed (params.duckRelease, a.duckRelease))
    {
        duckAttack = coefficient (duckAttackSeconds, sampleRate);
        duckReleaseCoeff = coefficientLimited (params.duckRelease * 0.001, sampleRate);
    }

    applied = params;
    appliedValid = true;
}

int Engine::readScopeFrames (ScopeFrame* destination, int maxFrames) noexcept
{
    return scope.read (destination, maxFrames);
}

void Engine::processDrive (const EngineParams& params, int numSamples) noexcept
{
    const auto n = numSamples;
    // Below 3 dB of drive the driven sound is blended in gradually; at 0 dB the stage is clean.
    const auto mixTarget =
        params.driveOn ? std::clamp (params.drive / 3.0f, 0.0f, 1.0f) * params.driveMix : 0.0f;
    const auto active = (params.driveOn && mixTarget > 0.0f) || driveMixFade.value > 1.0e-4f;

    // The clean side always carries the oversampler's latency, so the timing never changes.
    for (int c = 0; c < 2; ++c)
    {
        const auto* samples = wet.getReadPointer (c);
        auto* delayed = aux.getWritePointer (c);
        auto& line = driveDryDelay[static_cast<size_t> (c)];

        for (int k = 0; k < n; ++k)
            delayed[k] = line.process (samples[k]);
    }

    if (!active)
    {
        for (int c = 0; c < 2; ++c)
            wet.copyFrom (c, 0, aux, c, 0, n);

        driveMixFade.value = 0.0f;
        driveRunning = false;
        return;
    }

    if (!driveRunning)
    {
        // Starting from silence keeps stale filter memory out of the fade-in.
        driveOversampler.reset();
        for (auto* pair : {&driveTiltLow, &driveTiltHigh, &driveDampFilter})
            clearStates (*pair);
        for (auto& blocker : dcBlocker)
            blocker.reset();
        driveRunning = true;
    }

    driveOversampler.processUp (wet.getArrayOfReadPointers(), n);
    const auto upCount = HalfBandOversampler::factor * n;

    const auto mode = params.driveMode;
    const auto preTarget = dbToGain (params.drive) * drivePreGainAt (mode);
    const auto trimTarget = driveTrim (mode, params.drive);
    const auto tiltOn = std::abs (params.driveTone) > 0.05f;
    const auto dampOn = params.driveDamp < 19900.0f;

    // Both channels follow the same smoother trajectory from the same start.
    const auto preStart = drivePreGain.value;
    const auto makeupStart = driveMakeup.value;

    // The curve is picked once per block; the loop is compiled for each.
    const auto shape = shapeLoopFor (mode);

    for (size_t c = 0; c < 2; ++c)
    {
        drivePreGain.value = preStart;
        driveMakeup.value = makeupStart;
        shape (driveOversampler.channel (static_cast<int> (c)),
               upCount,
               tiltOn,
               dampOn,
               driveTiltLow[c],
               driveTiltHigh[c],
               driveDampFilter[c],
               drivePreGain,
               preTarget,
               driveMakeup,
               trimTarget);
    }

    driveOversampler.processDown (wet.getArrayOfWritePointers(), n);

    const auto fadeStart = driveMixFade.value;

    for (int c = 0; c < 2; ++c)
    {
        auto* samples = wet.getWritePointer (c);
        const auto* clean = aux.getReadPointer (c);
        auto& blocker = dcBlocker[static_cast<size_t> (c)];
        driveMixFade.value = fadeStart;

        for (int k = 0; k < n; ++k)
        {
            const auto x = samples[k];
            const auto h = static_cast<float> (x - blocker.processLowPass (x));
            const auto fade = driveMixFade.step (mixTarget);
            samples[k] = clean[k] + (h - clean[k]) * fade;
        }
    }
}

void Engine::processClip (const EngineParams& params, int numSamples) noexcept
{
    const auto n = numSamples;

    for (int c = 0; c < 2; ++c)
    {
        const auto* samples = wet.getReadPointer (c);
        auto* delayed = aux.getWritePointer (c);
        auto& line = clipDryDelay[static_cast<size_t> (c)];

        for (int k = 0; k < n; ++k)
            delayed[k] = line.process (samples[k]);
    }

    std::fill (clipTrace.begin(), clipTrace.begin() + n, 0.0f);

    const auto fadeTarget = params.clipOn ? 1.0f : 0.0f;

    if (!params.clipOn && clipFade.value < 1.0e-4f)
    {
        for (int c = 0; c < 2; ++c)
            wet.copyFrom (c, 0, aux, c, 0, n);

        clipFade.value = 0.0f;
        decayClipMeter (0.0f, n);
        clipRunning = false;
        return;
    }

    if (!clipRunning)
    {
        clipOversampler.reset();
        clipRunning = true;
    }

    clipOversampler.processUp (wet.getArrayOfReadPointers(), n);
    const auto upCount = HalfBandOversampler::factor * n;

    const auto pushTarget = dbToGain (params.clipPush);
    const auto ceilingTarget = dbToGain (params.clipCeiling);
    const auto knee = clipKneeFraction (params.clipKnee);

    const auto pushStart = clipPushSmoother.value;
    const auto ceilingStart = clipCeilingSmoother.value;
    float blockPeak = 0.0f;

    for (size_t c = 0; c < 2; ++c)
    {
        auto* samples = clipOversampler.channel (static_cast<int> (c));
        clipPushSmoother.value = pushStart;
        clipCeilingSmoother.value = ceilingStart;

        for (int j = 0; j < upCount; ++j)
        {
            const auto x = clipPushSmoother.step (pushTarget) * samples[j];
            const auto ceiling = clipCeilingSmoother.step (ceilingTarget);
            const auto y = clipSample (x, ceiling, knee);

            if (y != x)
            {
                const auto reduction = clipReductionDb (x, y);
                auto& trace =
                    clipTrace[static_cast<size_t> (std::min (j / oversamplingFactor, n - 1))];
                trace = std::max (trace, reduction);
                blockPeak = std::max (blockPeak, reduction);
            }

            samples[j] = y;
        }
    }

    clipOversampler.processDown (wet.getArrayOfWritePointers(), n);

    // With auto level on, pushing harder does not make the output louder.
    const auto compensation =
        params.autoLevel ? 1.0f / std::max (clipPushSmoother.value, 1.0f) : 1.0f;

    if (compensation < 0.9999f)
        for (int c = 0; c < 2; ++c)
            wet.applyGain (c, 0, n, compensation);

    // Once fully on, nothing leaves above the ceiling, whatever the downsampling filter's
    // overshoot.
    const auto limit = compensation * clipCeilingSmoother.value;
    const auto fadeStart = clipFade.value;

    for (int c = 0; c < 2; ++c)
    {
        auto* samples = wet.getWritePointer (c);
        const auto* clean = aux.getReadPointer (c);
        clipFade.value = fadeStart;

        for (int k = 0; k < n; ++k)
        {
            const auto fade = clipFade.step (fadeTarget);
            auto y = clean[k] + (samples[k] - clean[k]) * fade;

            if (fade > 0.999f)
                y = std::clamp (y, -limit, limit);

            samples[k] = y;
        }
    }

    decayClipMeter (blockPeak, n);
}

void Engine::decayClipMeter (float blockPeak, int numSamples) noexcept
{
    // Holds the largest recent reduction and falls by 8 dB per second of audio.
    const auto fallen = clipMeter - static_cast<float> (numSamples * 8.0 / sampleRate);
    clipMeter = std::max ({fallen, blockPeak, 0.0f});
    clipReduction.store (clipMeter);
}

void Engine::feedScope (float* const* io, int numSamples) noexcept
{
    const auto* dryLeft = dry.getReadPointer (0);
    const auto* dryRight = dry.getReadPointer (1);
    const auto* outLeft = io[0];
    const auto* outRight = io[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto idx = static_cast<size_t> (i);
        const auto in = (dryLeft[i] + dryRight[i]) * 0.5f;
        const auto out = (outLeft[i] + outRight[i]) * 0.5f;

        if (scopeCounter == 0)
            scopeFrame = {in, in, out, out, 0.0f, 0.0f, 0.0f, 0.0f};

        auto& f = scopeFrame;
        f.inMin = std::min (f.inMin, in);
        f.inMax = std::max (f.inMax, in);
        f.outMin = std::min (f.outMin, out);
        f.outMax = std::max (f.outMax, out);
        f.glueReduction = std::max (f.glueReduction, glueTrace[idx]);
        f.smashReduction = std::max (f.smashReduction, smashTrace[idx]);
        f.trigger = std::max (f.trigger, triggerTrace[idx]);
        f.clipReduction = std::max (f.clipReduction, clipTrace[idx]);

        if (++scopeCounter >= scopeInterval)
        {
            scopeCounter = 0;
            // A full ring means the reader has fallen far behind: the frame is dropped.
            scope.push (f);
        }
    }
}
} // namespace knock
