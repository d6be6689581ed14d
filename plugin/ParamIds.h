/*
 * Names each host parameter by a string id. The same constants build the parameter layout, key the
 * preset value maps and pick out parameters such as bypass and source in the processor. As inline
 * variables, each id is one object shared by every file that includes the header. The ids listed
 * in all run in the same order the layout adds them.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The host parameters' ids, in layout order. Each constant holds its own name. */
namespace knock::ParamIds
{
// The host bypass switch, first in the list. Presets never read or change it, and the processor's
// bypass crossfade follows it.
inline const juce::String bypass { "bypass" };
// A choice parameter set by its entry index. Presets set it, but it is skipped when judging
// whether a preset was edited.
inline const juce::String source { "source" };
// Input gain is left out of presets, as bypass is.
inline const juce::String inGain { "inGain" };
inline const juce::String outGain { "outGain" };
inline const juce::String mix { "mix" };
inline const juce::String autoLevel { "autoLevel" };
// Each section starts with an on switch built by addBoolParameter: punch, glue, smash, drive,
// boom, tone, room and clip.
inline const juce::String punchOn { "punchOn" };
inline const juce::String punch { "punch" };
inline const juce::String sustain { "sustain" };
inline const juce::String punchSpeed { "punchSpeed" };
inline const juce::String glueOn { "glueOn" };
inline const juce::String glue { "glue" };
// Ratio, attack and release are choice parameters whose defaults are entry indices, not times or
// ratios.
inline const juce::String glueRatio { "glueRatio" };
inline const juce::String glueAttack { "glueAttack" };
inline const juce::String glueRelease { "glueRelease" };
inline const juce::String glueMakeup { "glueMakeup" };
// Both key ids, this one and smashKey, are choice parameters over the same key source names.
inline const juce::String glueKey { "glueKey" };
inline const juce::String glueMix { "glueMix" };
inline const juce::String smashOn { "smashOn" };
inline const juce::String smash { "smash" };
inline const juce::String smashCrush { "smashCrush" };
inline const juce::String smashAttack { "smashAttack" };
inline const juce::String smashRelease { "smashRelease" };
inline const juce::String smashTone { "smashTone" };
inline const juce::String smashKey { "smashKey" };
inline const juce::String driveOn { "driveOn" };
inline const juce::String drive { "drive" };
// The drive, boom and room modes are choices, each over its own name list.
inline const juce::String driveMode { "driveMode" };
inline const juce::String driveTone { "driveTone" };
inline const juce::String driveDamp { "driveDamp" };
inline const juce::String driveMix { "driveMix" };
inline const juce::String boomOn { "boomOn" };
inline const juce::String boom { "boom" };
inline const juce::String boomMode { "boomMode" };
inline const juce::String boomFreq { "boomFreq" };
inline const juce::String boomDecay { "boomDecay" };
inline const juce::String boomSnap { "boomSnap" };
inline const juce::String toneOn { "toneOn" };
inline const juce::String lowCut { "lowCut" };
inline const juce::String lowGain { "lowGain" };
inline const juce::String lowFreq { "lowFreq" };
inline const juce::String midGain { "midGain" };
inline const juce::String midFreq { "midFreq" };
inline const juce::String midQ { "midQ" };
inline const juce::String highGain { "highGain" };
inline const juce::String highFreq { "highFreq" };
inline const juce::String highCut { "highCut" };
inline const juce::String roomOn { "roomOn" };
inline const juce::String room { "room" };
inline const juce::String roomMode { "roomMode" };
inline const juce::String roomSize { "roomSize" };
inline const juce::String roomDecay { "roomDecay" };
inline const juce::String roomGate { "roomGate" };
inline const juce::String roomPre { "roomPre" };
inline const juce::String roomTone { "roomTone" };
inline const juce::String roomLowCut { "roomLowCut" };
inline const juce::String roomWidth { "roomWidth" };
inline const juce::String clipOn { "clipOn" };
inline const juce::String clipPush { "clipPush" };
inline const juce::String clipCeiling { "clipCeiling" };
inline const juce::String clipKnee { "clipKnee" };
// The key high-pass and the duck ids have no on switch, unlike the sections above them.
inline const juce::String keyHpf { "keyHpf" };
inline const juce::String duck { "duck" };
inline const juce::String duckRelease { "duckRelease" };
// Duck target is a choice; the other duck settings are floats.
inline const juce::String duckTarget { "duckTarget" };

/** Every id in the order the host lists the parameters. */
inline const juce::StringArray all {
    bypass, source, inGain, outGain, mix, autoLevel, punchOn, punch, sustain, punchSpeed, glueOn, glue, glueRatio, glueAttack, glueRelease, glueMakeup, glueKey, glueMix, smashOn, smash, smashCrush, smashAttack, smashRelease, smashTone, smashKey, driveOn, drive, driveMode, driveTone, driveDamp, driveMix, boomOn, boom, boomMode, boomFreq, boomDecay, boomSnap, toneOn, lowCut, lowGain, lowFreq, midGain, midFreq, midQ, highGain, highFreq, highCut, roomOn, room, roomMode, roomSize, roomDecay, roomGate, roomPre, roomTone, roomLowCut, roomWidth, clipOn, clipPush, clipCeiling, clipKnee, keyHpf, duck, duckRelease, duckTarget };
} // namespace knock::ParamIds
