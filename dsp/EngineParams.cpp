/*
 * Builds one EngineParams snapshot from the parameter tree by reading each parameter's raw atomic
 * value. Switches count as on above 0.5, choices round to the nearest integer, and other values
 * pass through unchanged. The three percent mixes are turned into fractions from 0 to 1. An id
 * with no parameter reads as 0, so it gives an off switch, choice 0 or a zero value.
 * Engine::process works from such a snapshot, so every stage in a block sees the same settings.
 */
#include "dsp/EngineParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace knock
{
namespace
{
float rawValue (const juce::AudioProcessorValueTreeState& state, const char* id) noexcept
{
    // The ids are literals here so that nothing on the audio thread builds a string.
    auto* value = state.getRawParameterValue (id);
    // getRawParameterValue returns a pointer to the parameter's atomic float, or null for an
    // unknown id.
    return value != nullptr ? value->load() : 0.0f;
}
} // namespace

EngineParams EngineParams::fromParameters (const juce::AudioProcessorValueTreeState& state) noexcept
{
    EngineParams p;
    // The 0.5 threshold turns a 0..1 switch value into a bool.
    const auto flag = [&state] (const char* id) { return rawValue (state, id) > 0.5f; };
    // Rounds to the nearest choice: 1.6 reads as 2.
    const auto index = [&state] (const char* id) { return juce::roundToInt (rawValue (state, id)); };
    const auto number = [&state] (const char* id) { return rawValue (state, id); };

    p.source = index ("source");
    p.inGain = number ("inGain");
    p.outGain = number ("outGain");
    // Percent to fraction: 50 becomes 0.5, which Engine uses directly as the mix target.
    p.mix = number ("mix") * 0.01f;
    p.autoLevel = flag ("autoLevel");
    p.punchOn = flag ("punchOn");
    p.punch = number ("punch");
    p.sustain = number ("sustain");
    p.punchSpeed = number ("punchSpeed");
    p.glueOn = flag ("glueOn");
    p.glue = number ("glue");
    p.glueRatio = index ("glueRatio");
    p.glueAttack = index ("glueAttack");
    p.glueRelease = index ("glueRelease");
    p.glueMakeup = number ("glueMakeup");
    p.glueKey = index ("glueKey");
    // Same percent-to-fraction scaling as mix.
    p.glueMix = number ("glueMix") * 0.01f;
    p.smashOn = flag ("smashOn");
    p.smash = number ("smash");
    p.smashCrush = number ("smashCrush");
    p.smashAttack = number ("smashAttack");
    p.smashRelease = number ("smashRelease");
    p.smashTone = number ("smashTone");
    p.smashKey = index ("smashKey");
    p.driveOn = flag ("driveOn");
    p.drive = number ("drive");
    p.driveMode = index ("driveMode");
    p.driveTone = number ("driveTone");
    p.driveDamp = number ("driveDamp");
    // Same percent-to-fraction scaling as mix.
    p.driveMix = number ("driveMix") * 0.01f;
    p.boomOn = flag ("boomOn");
    p.boom = number ("boom");
    p.boomMode = index ("boomMode");
    p.boomFreq = number ("boomFreq");
    p.boomDecay = number ("boomDecay");
    p.boomSnap = flag ("boomSnap");
    p.toneOn = flag ("toneOn");
    p.lowCut = number ("lowCut");
    p.lowGain = number ("lowGain");
    p.lowFreq = number ("lowFreq");
    p.midGain = number ("midGain");
    p.midFreq = number ("midFreq");
    p.midQ = number ("midQ");
    p.highGain = number ("highGain");
    p.highFreq = number ("highFreq");
    p.highCut = number ("highCut");
    p.roomOn = flag ("roomOn");
    p.room = number ("room");
    p.roomMode = index ("roomMode");
    p.roomSize = number ("roomSize");
    p.roomDecay = number ("roomDecay");
    p.roomGate = number ("roomGate");
    p.roomPre = number ("roomPre");
    p.roomTone = number ("roomTone");
    p.roomLowCut = number ("roomLowCut");
    p.roomWidth = number ("roomWidth");
    p.clipOn = flag ("clipOn");
    p.clipPush = number ("clipPush");
    p.clipCeiling = number ("clipCeiling");
    p.clipKnee = number ("clipKnee");
    p.keyHpf = number ("keyHpf");
    p.duck = number ("duck");
    p.duckRelease = number ("duckRelease");
    // Engine treats choice 1 as applying the duck to the room return only.
    p.duckTarget = index ("duckTarget");
    return p;
}
} // namespace knock
