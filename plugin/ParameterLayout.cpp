/*
 * Builds the host parameter list in one fixed order. createParameterLayout adds each parameter
 * through three helpers that give every id the same version hint. Floats take either a linear
 * 0.1-step range or a continuous range skewed around a centre, plus a function that turns the
 * value into text. The order of the add calls is the order the host lists, and it follows
 * ParamIds::all.
 */
#include "plugin/ParameterLayout.h"

#include "plugin/ChoiceNames.h"
#include "plugin/ParamIds.h"
#include "plugin/SwitchParameter.h"
#include "plugin/ValueText.h"

namespace knock
{
namespace
{
// The version hint given to every ParameterID; all 65 parameters share it.
constexpr int parameterVersion = 1;

// A linear range snapped to 0.1. A -24 to 24 gain has 481 possible values, and its 0 default sits
// at normalised 0.5.
juce::NormalisableRange<float> stepped (float start, float end)
{
    return { start, end, 0.1f };
}

// A continuous range whose skew puts centre at normalised 0.5. For 0.05 to 30 ms around 2 ms, half
// of the control covers only 0.05 to 2 ms.
juce::NormalisableRange<float> centred (float start, float end, float centre)
{
    juce::NormalisableRange<float> range { start, end };
    range.setSkewForCentre (centre);
    return range;
}
} // namespace

// The text function receives the plain value and a maximum length, as the attribute's
// string-from-value function does.
void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                        const juce::String& id,
                        const juce::String& name,
                        const juce::NormalisableRange<float>& range,
                        float defaultValue,
                        ValueToText valueToText)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, parameterVersion },
        name,
        range,
        defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (std::move (valueToText))));
}

// Switches are SwitchParameter objects built from the id with its version, the name and the
// default.
void addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                       const juce::String& id,
                       const juce::String& name,
                       bool defaultValue)
{
    layout.add (std::make_unique<SwitchParameter> (
        juce::ParameterID { id, parameterVersion }, name, defaultValue));
}

// defaultIndex counts into choices, so the starting entry is choices[defaultIndex].
void addChoiceParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                         const juce::String& id,
                         const juce::String& name,
                         const juce::StringArray& choices,
                         int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { id, parameterVersion }, name, choices, defaultIndex));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace id = ParamIds;
    juce::AudioProcessorValueTreeState::ParameterLayout l;

    // Bypass comes first and starts off; the processor fetches it by id for its crossfade.
    addBoolParameter (l, id::bypass, "Bypass", false);
    addChoiceParameter (l, id::source, "Source", sourceNames, 0);
    // Input and output gain are in decibels over ±24, with a 0 dB default.
    addFloatParameter (l, id::inGain, "Input", stepped (-24, 24), 0, formatDecibelsSigned);
    addFloatParameter (l, id::outGain, "Output", stepped (-24, 24), 0, formatDecibelsSigned);
    // Mix starts at the top of its 0 to 100 range.
    addFloatParameter (l, id::mix, "Mix", stepped (0, 100), 100, formatPercent);
    addBoolParameter (l, id::autoLevel, "Auto Level", true);

    addBoolParameter (l, id::punchOn, "Punch On", true);
    // Punch runs from -100 to 200, so its 0 default sits one third of the way along the control,
    // not in the middle.
    addFloatParameter (l, id::punch, "Punch", stepped (-100, 200), 0, formatPercentSigned);
    addFloatParameter (l, id::sustain, "Sustain", stepped (-100, 100), 0, formatPercentSigned);
    addFloatParameter (l, id::punchSpeed, "Punch Window", stepped (0, 100), 50, formatPercent);

    addBoolParameter (l, id::glueOn, "Glue On", true);
    addFloatParameter (l, id::glue, "Glue", stepped (0, 100), 0, formatPercent);
    // Choice defaults are entry indices: ratio starts on entry 2, and attack and release on entry
    // 4 of their name lists.
    addChoiceParameter (l, id::glueRatio, "Glue Ratio", glueRatioNames, 2);
    addChoiceParameter (l, id::glueAttack, "Glue Attack", glueAttackNames, 4);
    addChoiceParameter (l, id::glueRelease, "Glue Release", glueReleaseNames, 4);
    addFloatParameter (l, id::glueMakeup, "Glue Makeup", stepped (-12, 24), 0, formatDecibelsSigned);
    addChoiceParameter (l, id::glueKey, "Glue Key", keySourceNames, 0);
    addFloatParameter (l, id::glueMix, "Glue Mix", stepped (0, 100), 100, formatPercent);

    addBoolParameter (l, id::smashOn, "Smash On", true);
    addFloatParameter (l, id::smash, "Smash", stepped (0, 100), 0, formatPercent);
    addFloatParameter (l, id::smashCrush, "Smash Crush", stepped (0, 40), 14, formatDecibelsSigned);
    // The 0.8 ms default lies below the 2 ms centre, so attack starts in the lower half of the
    // control.
    addFloatParameter (l, id::smashAttack, "Smash Attack", centred (0.05f, 30, 2), 0.8f, formatMilliseconds);
    addFloatParameter (l, id::smashRelease, "Smash Release", centred (20, 1000, 150), 90, formatMilliseconds);
    addFloatParameter (l, id::smashTone, "Smash Tone", stepped (-100, 100), 15, formatPercentSigned);
    addChoiceParameter (l, id::smashKey, "Smash Key", keySourceNames, 0);

    addBoolParameter (l, id::driveOn, "Drive On", true);
    addFloatParameter (l, id::drive, "Drive", stepped (0, 48), 0, formatDecibels);
    addChoiceParameter (l, id::driveMode, "Drive Mode", driveModeNames, 0);
    addFloatParameter (l, id::driveTone, "Drive Tone", stepped (-100, 100), 0, formatPercentSigned);
    // Damp starts at 20000, the top of its range.
    addFloatParameter (l, id::driveDamp, "Drive Damp", centred (1500, 20000, 7000), 20000, formatFrequency);
    addFloatParameter (l, id::driveMix, "Drive Mix", stepped (0, 100), 100, formatPercent);

    addBoolParameter (l, id::boomOn, "Boom On", true);
    addFloatParameter (l, id::boom, "Boom", stepped (0, 100), 0, formatPercent);
    addChoiceParameter (l, id::boomMode, "Boom Mode", boomModeNames, 0);
    addFloatParameter (l, id::boomFreq, "Boom Freq", centred (30, 250, 70), 55, formatFrequency);
    addFloatParameter (l, id::boomDecay, "Boom Decay", stepped (0, 100), 40, formatPercent);
    addBoolParameter (l, id::boomSnap, "Boom Snap To Note", false);

    addBoolParameter (l, id::toneOn, "Tone On", true);
    // Low cut starts at 20, the bottom of its range, and high cut further down starts at 20000,
    // the top of its own.
    addFloatParameter (l, id::lowCut, "Low Cut", centred (20, 500, 80), 20, formatFrequency);
    addFloatParameter (l, id::lowGain, "Low", stepped (-18, 18), 0, formatDecibelsSigned);
    addFloatParameter (l, id::lowFreq, "Low Freq", centred (30, 400, 100), 80, formatFrequency);
    addFloatParameter (l, id::midGain, "Mid", stepped (-18, 18), 0, formatDecibelsSigned);
    addFloatParameter (l, id::midFreq, "Mid Freq", centred (150, 8000, 1000), 1000, formatFrequency);
    // Mid Q is unitless and uses the plain format; its 0.3 to 6 range centres on 1.
    addFloatParameter (l, id::midQ, "Mid Q", centred (0.3f, 6, 1), 0.9f, formatPlain);
    addFloatParameter (l, id::highGain, "High", stepped (-18, 18), 0, formatDecibelsSigned);
    addFloatParameter (l, id::highFreq, "High Freq", centred (1500, 16000, 6000), 7000, formatFrequency);
    addFloatParameter (l, id::highCut, "High Cut", centred (1500, 20000, 7000), 20000, formatFrequency);

    addBoolParameter (l, id::roomOn, "Room On", true);
    addFloatParameter (l, id::room, "Room", stepped (0, 100), 0, formatPercent);
    addChoiceParameter (l, id::roomMode, "Room Mode", roomModeNames, 0);
    addFloatParameter (l, id::roomSize, "Room Size", stepped (0, 100), 40, formatPercent);
    addFloatParameter (l, id::roomDecay, "Room Decay", centred (0.1f, 5, 0.8f), 0.6f, formatSeconds);
    addFloatParameter (l, id::roomGate, "Gate Time", centred (40, 800, 250), 260, formatMilliseconds);
    addFloatParameter (l, id::roomPre, "Pre-Delay", stepped (0, 80), 4, formatMilliseconds);
    addFloatParameter (l, id::roomTone, "Room Tone", centred (1000, 18000, 6000), 8000, formatFrequency);
    addFloatParameter (l, id::roomLowCut, "Room Low Cut", centred (20, 800, 150), 150, formatFrequency);
    // Width can reach 150, above the 100 default.
    addFloatParameter (l, id::roomWidth, "Room Width", stepped (0, 150), 100, formatPercent);

    addBoolParameter (l, id::clipOn, "Clip On", true);
    addFloatParameter (l, id::clipPush, "Clip Push", stepped (0, 24), 0, formatDecibels);
    // The -0.3 default lies on the 0.1 grid counted from -18.
    addFloatParameter (l, id::clipCeiling, "Clip Ceiling", stepped (-18, 0), -0.3f, formatDecibels);
    addFloatParameter (l, id::clipKnee, "Clip Knee", stepped (0, 100), 30, formatPercent);

    // The key filter and duck settings come last and have no on switch.
    addFloatParameter (l, id::keyHpf, "Key High-Pass", centred (20, 500, 90), 60, formatFrequency);
    addFloatParameter (l, id::duck, "Duck", stepped (0, 100), 0, formatPercent);
    addFloatParameter (l, id::duckRelease, "Duck Release", centred (20, 1000, 180), 160, formatMilliseconds);
    addChoiceParameter (l, id::duckTarget, "Duck Target", duckTargetNames, 0);

    return l;
}
} // namespace knock
