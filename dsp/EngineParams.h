#pragma once

namespace juce
{
class AudioProcessorValueTreeState;
}

namespace knock
{
/** One block's values of every parameter except bypass, in parameter order.
    Switches as bools, choices as indices, the three mix amounts scaled to 0..1,
    everything else in the parameter's own unit. */
struct EngineParams
{
    int source = 0;
    float inGain = 0.0f;
    float outGain = 0.0f;
    float mix = 1.0f;
    bool autoLevel = true;
    bool punchOn = true;
    float punch = 0.0f;
    float sustain = 0.0f;
    float punchSpeed = 50.0f;
    bool glueOn = true;
    float glue = 0.0f;
    int glueRatio = 2;
    int glueAttack = 4;
    int glueRelease = 4;
    float glueMakeup = 0.0f;
    int glueKey = 0;
    float glueMix = 1.0f;
    bool smashOn = true;
    float smash = 0.0f;
    float smashCrush = 14.0f;
    float smashAttack = 0.8f;
    float smashRelease = 90.0f;
    float smashTone = 15.0f;
    int smashKey = 0;
    bool driveOn = true;
    float drive = 0.0f;
    int driveMode = 0;
    float driveTone = 0.0f;
    float driveDamp = 20000.0f;
    float driveMix = 1.0f;
    bool boomOn = true;
    float boom = 0.0f;
    int boomMode = 0;
    float boomFreq = 55.0f;
    float boomDecay = 40.0f;
    bool boomSnap = false;
    bool toneOn = true;
    float lowCut = 20.0f;
    float lowGain = 0.0f;
    float lowFreq = 80.0f;
    float midGain = 0.0f;
    float midFreq = 1000.0f;
    float midQ = 0.9f;
    float highGain = 0.0f;
    float highFreq = 7000.0f;
    float highCut = 20000.0f;
    bool roomOn = true;
    float room = 0.0f;
    int roomMode = 0;
    float roomSize = 40.0f;
    float roomDecay = 0.6f;
    float roomGate = 260.0f;
    float roomPre = 4.0f;
    float roomTone = 8000.0f;
    float roomLowCut = 150.0f;
    float roomWidth = 100.0f;
    bool clipOn = true;
    float clipPush = 0.0f;
    float clipCeiling = -0.3f;
    float clipKnee = 30.0f;
    float keyHpf = 60.0f;
    float duck = 0.0f;
    float duckRelease = 160.0f;
    int duckTarget = 0;

    /** Reads every parameter with one atomic load each; safe on the audio thread. */
    static EngineParams fromParameters (const juce::AudioProcessorValueTreeState& state) noexcept;
};
} // namespace knock
