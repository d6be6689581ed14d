/*
 * Runs the stereo drum-bus chain one block at a time. process hands blocks longer than maxBlock to
 * processInChunks, redesigns filters through updateParameters, and works out this block's targets.
 * It then runs the stages in a fixed order over the shared wet buffer: sidechain key, input gain
 * and punch, drive, boom, tone, duck gains, room, glue and smash, auto level and mix, and clip.
 * Last it writes the host output and feeds the scope. The scratch vectors monoSum, rampA, rampB
 * and stageGains are reused by stage after stage, so each stage must be done with them before the
 * next one writes them. The meters are atomics stored once per block.
 */
#include "dsp/Engine.h"

#include "dsp/BiquadPair.h"
#include "dsp/Coefficient.h"
#include "dsp/Decibels.h"
#include "dsp/NoteSnap.h"
#include "dsp/VectorMath.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
// reset stores this in inGainSmoother.value, and process checks for it to snap every smoother to
// its target instead of gliding.
constexpr float snapMarker = -1.0f;
// Glide time given to coefficient() for the block-level smoothers in prepare.
constexpr double rampSeconds = 0.02;

// updateParameters uses this to decide whether a setting moved; equal values converted from float
// give a difference of exactly 0.
bool differs (double a, double b) noexcept { return std::abs (a - b) > 1.0e-9; }
} // namespace

void Engine::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    // A host block of 4096 gives maxBlock 2048, and process then splits longer blocks into chunks
    // of at most this size.
    maxBlock = std::clamp (maxBlockSize, 16, 2048);

    // Always two channels, even for a mono host: the engine works in stereo and writeOutput folds
    // down at the end.
    wet.setSize (2, maxBlock, false, true, false);
    dry.setSize (2, maxBlock, false, true, false);
    alignedDry.setSize (2, maxBlock, false, true, false);

    // Every per-sample scratch vector holds one zeroed value per sample of the largest block.
    for (auto* buffer : {&key,
                         &duckGains,
                         &levelGains,
                         &triggerTrace,
                         &glueTrace,
                         &smashTrace,
                         &monoSum,
                         &rampA,
                         &rampB,
                         &stageGains})
        buffer->assign (static_cast<size_t> (maxBlock), 0.0f);
    // Two doubles per sample, for the interleaved left and right frames of the tone sections.
    toneFrames.assign (2 * static_cast<size_t> (maxBlock), 0.0);

    drive.prepare (sampleRate, maxBlock);
    clip.prepare (sampleRate, maxBlock);
    prepared = true;

    // One millisecond of lookahead, rounded: 48 samples at 48 kHz.
    lookahead = juce::roundToInt (sampleRate * 0.001);
    // Clip comes after the mix and delays dry and wet alike, so only the reported total includes
    // it.
    latencySamples = lookahead + drive.latency() + clip.latency();

    // The dry path is delayed by the lookahead plus the drive latency, so alignedDry lines up with
    // the wet signal at the mix.
    for (auto& line : mainDryDelay)
        line.prepare (lookahead + drive.latency(), LatencyDelay::minMargin);
    for (auto& line : lookaheadDelay)
        line.prepare (lookahead, LatencyDelay::minMargin);

    punchDetector.prepare (sampleRate);
    boomVoice.prepare (sampleRate);
    roomSection.prepare (sampleRate);
    glueSmash.prepare (sampleRate);
    duckLevel.prepare (sampleRate);

    for (auto* s : {&boomAmount,
                    &roomAmount,
                    &inGainSmoother,
                    &outGainSmoother,
                    &mixSmoother,
                    &punchAmount,
                    &sustainAmount})
        s->coefficient = coefficient (rampSeconds, sampleRate);

    // 4 ms per frame: 250 frames a second at 48 kHz.
    scopeInterval = std::max (16, static_cast<int> (std::round (sampleRate * 0.004)));
    // Forces the next updateParameters to redesign every section for the new rate.
    appliedValid = false;

    // Leaves delays and filters cleared and the snap marker set for the first block.
    reset();
}

void Engine::reset() noexcept
{
    punchDetector.reset();
    drive.reset();
    clip.reset();

    // Both delay pairs start from silence.
    for (auto* pair : {&mainDryDelay, &lookaheadDelay})
        for (auto& line : *pair)
            line.clear();

    for (auto* pair : {&toneLowCut, &toneLowShelf, &toneBell, &toneHighShelf, &toneHighCut})
        for (auto& section : *pair)
            section.reset();

    boomVoice.reset();
    roomSection.reset();
    glueSmash.reset();
    duckLevel.reset();

    // The next updateParameters treats every setting as changed.
    appliedValid = false;
    // Any frame in progress is dropped, and the next sample begins a new one.
    scopeFrame = {};
    scopeCounter = 0;

    // Makes the next block start its smoothers at their targets instead of gliding from stale
    // values.
    inGainSmoother.value = snapMarker;
}

// Only reached with numSamples above maxBlock, or called directly; each piece it passes to process
// is at most maxBlock long, so process never comes back here.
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
        // 5000 samples with maxBlock 2048 run as 2048, 2048 and 904.
        const auto len = std::min (numSamples - offset, maxBlock);
        // With one host channel the second pointer is null, and process then reads and writes
        // channel 0 alone.
        float* const channels[2] = {io[0] + offset, numChannels >= 2 ? io[1] + offset : nullptr};
        const float* sideChannels[2] = {nullptr, nullptr};

        // A null sidechain stays null for process; otherwise each channel pointer is offset on its
        // own and left null where the host gave none.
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
    // Before prepare nothing runs and the host buffer is left as it came.
    if (numSamples < 1 || io == nullptr || numChannels < 1 || io[0] == nullptr || !prepared)
        return;

    if (numSamples > maxBlock)
        return processInChunks (
            params, io, numChannels, sidechain, numSidechainChannels, numSamples);

    const auto n = numSamples;
    // Both host channels must be present for stereo; otherwise channel 0 feeds both sides of the
    // engine.
    const auto stereo = numChannels >= 2 && io[1] != nullptr;

    // Designs are brought up to date before any stage uses them in this block.
    updateParameters (params);
    punchDetector.setSource (params.source, params.punchSpeed);
    boomVoice.update (params.boomMode,
                      params.boomSnap ? snapToNote (params.boomFreq) : params.boomFreq,
                      params.boomDecay,
                      params.source);

    auto& t = targets;
    t.inGain = dbToGain (params.inGain);
    t.outGain = dbToGain (params.outGain);
    // Percent to a fraction; with the section off the target is 0, so the amount glides away
    // rather than jumping.
    t.punch = params.punchOn ? params.punch * 0.01f : 0.0f;
    t.sustain = params.punchOn ? params.sustain * 0.01f : 0.0f;
    // The boom amount rises with the square of the control: 50 gives 0.25 x 6 = 1.5, and 100 gives
    // 6.
    t.boom = params.boomOn ? (params.boom * 0.01f) * (params.boom * 0.01f) * 6.0f : 0.0f;
    // 100 gives 1.3, and 50 gives about 0.379 x 1.3, roughly 0.49.
    t.room = params.roomOn ? std::pow (params.room * 0.01f, 1.4f) * 1.3f : 0.0f;
    // 0.3 dB per unit: a duck setting of 100 asks for 30 dB at full depth.
    t.duckScaleDb = params.duck * 0.3f;
    t.mix = params.mix;

    // First block after reset: the smoothers start at their targets and the stages snap to their
    // settings.
    if (inGainSmoother.value == snapMarker)
    {
        inGainSmoother.value = t.inGain;
        outGainSmoother.value = t.outGain;
        mixSmoother.value = t.mix;
        punchAmount.value = t.punch;
        sustainAmount.value = t.sustain;
        // These fade in from nothing after a reset.
        boomAmount.value = 0.0f;
        roomAmount.value = 0.0f;
        glueSmash.snap (params);
        clip.snap (params);
        drive.snap (params);
    }

    mixSidechain (sidechain, numSidechainChannels, n);
    processInput (io[0], stereo ? io[1] : io[0], n);
    drive.process (params, wet.getArrayOfWritePointers(), n);
    processBoom (n);
    processTone (params, n);
    // The duck gains are found here, before the room, because processRoom applies them to the room
    // return when duckTarget is 1; processLevelAndMix applies them otherwise.
    duckDepth.store (duckLevel.duck (key.data(), t.duckScaleDb, duckGains.data(), n));
    processRoom (params, n);

    float maxGlue = 0.0f, maxSmash = 0.0f;
    // Works in place on the wet signal, keyed by the sidechain mono, and fills per-sample traces
    // for the scope.
    glueSmash.process (params,
                       wet.getWritePointer (0),
                       wet.getWritePointer (1),
                       key.data(),
                       glueTrace.data(),
                       smashTrace.data(),
                       n,
                       maxGlue,
                       maxSmash);
    glueReduction.store (maxGlue);
    smashReduction.store (maxSmash);

    processLevelAndMix (params, n);
    // Clip runs on the mixed signal, after dry and wet are combined.
    clip.process (params, wet.getArrayOfWritePointers(), n);
    clipReduction.store (clip.meter());

    writeOutput (io, stereo, n);

    // With one host channel the output is channel 0 alone: (x + x) x 0.5 is x exactly.
    float* const outputs[2] = {io[0], stereo ? io[1] : io[0]};
    feedScope (outputs, n);
}

void Engine::mixSidechain (const float* const* sidechain,
                           int numSidechainChannels,
                           int numSamples) noexcept
{
    auto* mono = key.data();

    // Without a usable sidechain the key is silence for the duck and for glue and smash.
    if (sidechain == nullptr || numSidechainChannels < 1 || sidechain[0] == nullptr)
    {
        std::fill (mono, mono + numSamples, 0.0f);
        return;
    }

    const auto* sideLeft = sidechain[0];
    const auto* sideRight = numSidechainChannels >= 2 ? sidechain[1] : nullptr;
    float loudest = 0.0f;

    for (int k = 0; k < numSamples; ++k)
    {
        // Mean of the two channels, or the first channel alone when there is no second.
        const auto m = sideRight != nullptr ? (sideLeft[k] + sideRight[k]) * 0.5f : sideLeft[k];
        // A broken sidechain must not poison the keys and silence the bus: treat it as silence.
        mono[k] = std::isfinite (m) ? m : 0.0f;
        loudest = std::max (loudest, std::abs (mono[k]));
    }

    // A peak above 1e-4, about -80 dB, sets the flag for good; nothing here clears it.
    if (loudest > 1.0e-4f)
        sidechainActive.exchange (true);
}

void Engine::processInput (const float* inLeft, const float* inRight, int numSamples) noexcept
{
    // Input gain and punch. The gain found from the current input is applied to the input of one
    // lookahead earlier, so it is already up when the hit arrives.
    const auto n = numSamples;
    auto* dryLeft = dry.getWritePointer (0);
    auto* dryRight = dry.getWritePointer (1);
    auto* wetLeft = wet.getWritePointer (0);
    auto* wetRight = wet.getWritePointer (1);
    auto* mono = monoSum.data();
    auto* gains = stageGains.data();
    const auto& t = targets;

    // stageGains first holds the input-gain ramp; after punchDetector.process, the values left in
    // it are what multiply the delayed wet signal.
    inGainSmoother.run (t.inGain, gains, n);
    for (int k = 0; k < n; ++k)
    {
        const auto left = gains[k] * inLeft[k];
        const auto right = gains[k] * inRight[k];
        dryLeft[k] = left;
        dryRight[k] = right;
        // The mid signal of the gained input is what the punch detector listens to.
        mono[k] = (left + right) * 0.5f;
    }

    punchAmount.run (t.punch, rampA.data(), n);
    sustainAmount.run (t.sustain, rampB.data(), n);
    punchDetector.process (mono, rampA.data(), rampB.data(), gains, triggerTrace.data(), n);

    // The wet signal is the dry signal delayed by the lookahead, so gains found on the undelayed
    // input meet the hit in time.
    lookaheadDelay[0].process (dryLeft, wetLeft, n);
    lookaheadDelay[1].process (dryRight, wetRight, n);
    for (int k = 0; k < n; ++k)
    {
        wetLeft[k] *= gains[k];
        wetRight[k] *= gains[k];
    }

    // Meter for the punch gain in dB, signed.
    punchGain.store (punchDetector.gainDb);
}

void Engine::processBoom (int numSamples) noexcept
{
    const auto n = numSamples;
    auto* left = wet.getWritePointer (0);
    auto* right = wet.getWritePointer (1);
    auto* voice = monoSum.data();
    auto* amounts = rampA.data();
    auto* shaped = rampB.data();

    boomAmount.run (targets.boom, amounts, n);
    // monoSum is overwritten here with the mid of the wet signal after drive, which becomes the
    // boom voice's input and output.
    for (int k = 0; k < n; ++k)
        voice[k] = (left[k] + right[k]) * 0.5f;
    // The voice runs at every amount, so a note or a ring is already there when BOOM comes up.
    boomVoice.process (voice, voice, n);

    constexpr float audible = 1.0e-5f;
    // With every amount at or below 1e-5 nothing is added, though the voice has already run.
    if (std::none_of (amounts, amounts + n, [] (float a) { return a > audible; }))
        return;

    for (int k = 0; k < n; ++k)
        shaped[k] = voice[k] * amounts[k] * 0.7f;
    VectorMath::tanh (shaped, shaped, n);

    for (int k = 0; k < n; ++k)
    {
        // Samples below the audible amount add nothing, matching the early return.
        const auto s = amounts[k] > audible ? shaped[k] / 0.7f : 0.0f;
        // The boom is mono and goes equally into both channels.
        left[k] += s;
        right[k] += s;
    }
}

void Engine::processTone (const EngineParams& params, int numSamples) noexcept
{
    if (!params.toneOn)
        return;

    // A section designed as a pass-through with its state run out returns its input exactly.
    std::array<std::array<Biquad, 2>*, 5> sections {};
    size_t count = 0;
    const auto add = [&] (std::array<Biquad, 2>& pair, bool active)
    {
        // A pair is used only when it is active and at least one of its two channels does
        // something; lowCut and highCut are active only inside 20.5 Hz..19900 Hz.
        if (active && !(pair[0].isPassThrough() && pair[1].isPassThrough()))
            sections[count++] = &pair;
    };
    add (toneLowCut, lowCutActive);
    add (toneLowShelf, true);
    add (toneBell, true);
    add (toneHighShelf, true);
    add (toneHighCut, highCutActive);

    // Nothing to run: the wet signal is left as it is.
    if (count == 0)
        return;

    auto* left = wet.getWritePointer (0);
    auto* right = wet.getWritePointer (1);
    auto* frames = toneFrames.data();

    for (int k = 0; k < numSamples; ++k)
    {
        frames[2 * k] = left[k];
        frames[2 * k + 1] = right[k];
    }

    // Section by section over both channels' interleaved frames.
    for (size_t s = 0; s < count; ++s)
    {
        // The pair runs on the two channels' interleaved frames, and store writes its state back
        // to the two biquads so the next block continues from it.
        BiquadPair pair (*sections[s]);
        pair.process (frames, numSamples);
        pair.store (*sections[s]);
    }

    for (int k = 0; k < numSamples; ++k)
    {
        // Back to float after the double-precision pass.
        left[k] = static_cast<float> (frames[2 * k]);
        right[k] = static_cast<float> (frames[2 * k + 1]);
    }
}

void Engine::processRoom (const EngineParams& params, int numSamples) noexcept
{
    auto* left = wet.getWritePointer (0);
    auto* right = wet.getWritePointer (1);
    // With duckTarget 1 the duck gains act on the room return here and are left off the wet signal
    // in processLevelAndMix.
    const auto roomOnly = params.duckTarget == 1;
    const auto target = targets.room;

    // The send glides between its value now and the target, so neither is ever exceeded.
    float loudest = 0.0f;
    // Peak of both channels over the block.
    for (int k = 0; k < numSamples; ++k)
        loudest = std::max ({loudest, std::abs (left[k]), std::abs (right[k])});
    // The block peak times the larger of the current and target amounts bounds every sample of the
    // send.
    const auto sendQuiet = loudest * std::max (std::abs (roomAmount.value), std::abs (target)) <=
                           RoomReverb::quietLevel;

    if (sendQuiet && roomSection.isQuiet())
    {
        // Nothing goes in and nothing is left to ring out: the returns are silence.
        for (int k = 0; k < numSamples; ++k)
            roomAmount.step (target);
        roomSection.skip (triggerTrace.data(), numSamples);
        return;
    }

    // The send and return of one piece; the room works a piece at a time.
    constexpr int pieceSize = 256;
    std::array<float, pieceSize> sendLeft, sendRight;

    // 600 samples run as pieces of 256, 256 and 88.
    for (int start = 0; start < numSamples; start += pieceSize)
    {
        const auto n = std::min (pieceSize, numSamples - start);

        // The reverb runs even with the room off, so its tail rings out as the send fades.
        for (int k = 0; k < n; ++k)
        {
            const auto send = roomAmount.step (target);
            sendLeft[static_cast<size_t> (k)] = send * left[start + k];
            sendRight[static_cast<size_t> (k)] = send * right[start + k];
        }

        // In place: the returns overwrite the send buffers.
        roomSection.process (sendLeft.data(),
                             sendRight.data(),
                             triggerTrace.data() + start,
                             sendLeft.data(),
                             sendRight.data(),
                             n);

        if (roomOnly)
            for (int k = 0; k < n; ++k)
            {
                sendLeft[static_cast<size_t> (k)] *= duckGains[static_cast<size_t> (start + k)];
                sendRight[static_cast<size_t> (k)] *= duckGains[static_cast<size_t> (start + k)];
            }

        // The returns are added on top of the wet signal.
        for (int k = 0; k < n; ++k)
        {
            left[start + k] += sendLeft[static_cast<size_t> (k)];
            right[start + k] += sendRight[static_cast<size_t> (k)];
        }
    }
}

void Engine::processLevelAndMix (const EngineParams& params, int numSamples) noexcept
{
    const auto n = numSamples;
    auto* wetLeft = wet.getWritePointer (0);
    auto* wetRight = wet.getWritePointer (1);
    auto* dl = alignedDry.getWritePointer (0);
    auto* dr = alignedDry.getWritePointer (1);

    // Aligns the gained input with the wet signal before the level comparison and the mix.
    mainDryDelay[0].process (dry.getReadPointer (0), dl, n);
    mainDryDelay[1].process (dry.getReadPointer (1), dr, n);

    duckLevel.level (dl, dr, wetLeft, wetRight, params.autoLevel, levelGains.data(), n);
    // Meter: the auto-level gain after the last sample, in dB.
    autoLevelGain.store (gainToDb (duckLevel.levelGainNow()));

    auto* mixes = rampA.data();
    auto* outGains = rampB.data();
    auto* wetGains = stageGains.data();
    mixSmoother.run (targets.mix, mixes, n);
    outGainSmoother.run (targets.outGain, outGains, n);

    // With duckTarget 1 the duck has already been applied to the room, so the wet signal gets only
    // the level gain; otherwise it gets the product of both.
    if (params.duckTarget == 1)
        std::copy (levelGains.begin(), levelGains.begin() + n, wetGains);
    else
        for (int k = 0; k < n; ++k)
            wetGains[k] = levelGains[static_cast<size_t> (k)] * duckGains[static_cast<size_t> (k)];

    for (int k = 0; k < n; ++k)
    {
        // dry + (g x wet - dry) x mix, times the out gain: mix 0 gives dry alone and mix 1 gives g
        // x wet; for example mix 0.5, dry 0.2 and g x wet 0.6 give 0.4 before the out gain.
        wetLeft[k] = (dl[k] + (wetGains[k] * wetLeft[k] - dl[k]) * mixes[k]) * outGains[k];
        wetRight[k] = (dr[k] + (wetGains[k] * wetRight[k] - dr[k]) * mixes[k]) * outGains[k];
    }
}

void Engine::writeOutput (float* const* io, bool stereo, int numSamples) noexcept
{
    const auto* wetLeft = wet.getReadPointer (0);
    const auto* wetRight = wet.getReadPointer (1);

    if (stereo)
    {
        std::copy (wetLeft, wetLeft + numSamples, io[0]);
        std::copy (wetRight, wetRight + numSamples, io[1]);
        return;
    }

    // A mono host gets the mean of the two engine channels.
    for (int k = 0; k < numSamples; ++k)
        io[0][k] = (wetLeft[k] + wetRight[k]) * 0.5f;
}

void Engine::updateParameters (const EngineParams& params) noexcept
{
    const auto& a = applied;
    // Set after prepare or reset, so that every branch below runs once.
    const auto all = !appliedValid;
    const auto changed = [all] (double now, double before) { return all || differs (now, before); };

    if (changed (params.driveTone, a.driveTone) || changed (params.driveDamp, a.driveDamp))
        drive.setTone (params.driveTone, params.driveDamp);

    if (changed (params.lowCut, a.lowCut) || changed (params.lowGain, a.lowGain) ||
        changed (params.lowFreq, a.lowFreq) || changed (params.midGain, a.midGain) ||
        changed (params.midFreq, a.midFreq) || changed (params.midQ, a.midQ) ||
        changed (params.highGain, a.highGain) || changed (params.highFreq, a.highFreq) ||
        changed (params.highCut, a.highCut))
    {
        // The sections are designed whatever these flags say; the flags only decide whether
        // processTone runs the two cuts.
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

    // The key filters depend on both the key high-pass setting and the source.
    if (changed (params.keyHpf, a.keyHpf) || changed (params.source, a.source))
    {
        glueSmash.setKeyFilters (params.keyHpf, params.source);
        duckLevel.setKeyFilter (params.keyHpf);
    }

    if (changed (params.smashTone, a.smashTone))
        glueSmash.setSmashTone (params.smashTone);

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
        glueSmash.setGlue (params);

    if (changed (params.smashAttack, a.smashAttack) ||
        changed (params.smashRelease, a.smashRelease))
        glueSmash.setSmashTimes (params.smashAttack, params.smashRelease);

    if (changed (params.duckRelease, a.duckRelease))
        duckLevel.setDuckRelease (params.duckRelease);

    // The snapshot that the next call compares against.
    applied = params;
    appliedValid = true;
}

int Engine::readScopeFrames (ScopeFrame* destination, int maxFrames) noexcept
{
    // Copies out up to maxFrames frames and returns how many it copied.
    return scope.read (destination, maxFrames);
}

namespace
{
using Batch = xsimd::batch<float>;
// Floats per SIMD batch on the target architecture.
constexpr int lanes = static_cast<int> (Batch::size);

/** Widens [low, high] to take in x[0..n). */
void extendRange (const float* x, int n, float& low, float& high) noexcept
{
    // With 8 lanes and n = 20, 16 values go through batches and the last 4 go through the scalar
    // loop below.
    int k = 0;

    if (n >= lanes)
    {
        Batch lo (low), hi (high);
        for (; k + lanes <= n; k += lanes)
        {
            const auto v = Batch::load_unaligned (x + k);
            lo = xsimd::min (lo, v);
            hi = xsimd::max (hi, v);
        }

        // Folds the lanes of each batch into the scalar bounds.
        float los[lanes], his[lanes];
        lo.store_unaligned (los);
        hi.store_unaligned (his);
        for (int j = 0; j < lanes; ++j)
        {
            low = std::min (low, los[j]);
            high = std::max (high, his[j]);
        }
    }

    for (; k < n; ++k)
    {
        low = std::min (low, x[k]);
        high = std::max (high, x[k]);
    }
}

/** The largest of m and x[0..n). */
float largest (const float* x, int n, float m) noexcept
{
    // Same split as extendRange: whole batches first, then the leftover samples one by one.
    int k = 0;

    if (n >= lanes)
    {
        Batch hi (m);
        for (; k + lanes <= n; k += lanes)
            hi = xsimd::max (hi, Batch::load_unaligned (x + k));

        float his[lanes];
        hi.store_unaligned (his);
        for (int j = 0; j < lanes; ++j)
            m = std::max (m, his[j]);
    }

    for (; k < n; ++k)
        m = std::max (m, x[k]);
    return m;
}
} // namespace

void Engine::feedScope (float* const* io, int numSamples) noexcept
{
    // The input side of the scope is the gained, undelayed input; the output side is what was
    // written to the host.
    const auto* dryLeft = dry.getReadPointer (0);
    const auto* dryRight = dry.getReadPointer (1);
    const auto* outLeft = io[0];
    const auto* outRight = io[1];
    const auto* clipTrace = clip.trace();
    auto* in = rampA.data();
    auto* out = rampB.data();

    for (int k = 0; k < numSamples; ++k)
    {
        in[k] = (dryLeft[k] + dryRight[k]) * 0.5f;
        out[k] = (outLeft[k] + outRight[k]) * 0.5f;
    }

    for (int i = 0; i < numSamples;)
    {
        // A new frame starts from its first sample, with all reductions and the trigger at 0.
        if (scopeCounter == 0)
            scopeFrame = {in[i], in[i], out[i], out[i], 0.0f, 0.0f, 0.0f, 0.0f};

        // The rest of this frame, or of the block.
        const auto span = std::min (numSamples - i, scopeInterval - scopeCounter);
        const auto idx = static_cast<size_t> (i);
        auto& f = scopeFrame;
        extendRange (in + i, span, f.inMin, f.inMax);
        extendRange (out + i, span, f.outMin, f.outMax);
        f.glueReduction = largest (glueTrace.data() + idx, span, f.glueReduction);
        f.smashReduction = largest (smashTrace.data() + idx, span, f.smashReduction);
        f.trigger = largest (triggerTrace.data() + idx, span, f.trigger);
        // The clip trace is indexed the same way as the other traces.
        f.clipReduction = largest (clipTrace + i, span, f.clipReduction);

        i += span;
        scopeCounter += span;
        // A frame that has not reached the interval is kept in scopeFrame and carried into the
        // next block.
        if (scopeCounter >= scopeInterval)
        {
            scopeCounter = 0;
            // A full ring means the reader has fallen far behind: the frame is dropped.
            scope.push (f);
        }
    }
}
} // namespace knock
