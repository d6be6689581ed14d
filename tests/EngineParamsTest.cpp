/*
 * Tests that EngineParams::fromParameters turns parameter state into engine settings. A
 * processor's parameters at their defaults must give the default-constructed struct, checked field
 * by field through the KNOCK_ENGINE_PARAM_FIELDS list. The three mix amounts go from percent to
 * fractions, while other percentages and times pass through unchanged. Unsnapped raw values are
 * rounded for a choice and thresholded for a switch.
 */
#include "dsp/EngineParams.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

#include <gtest/gtest.h>


// Every field, for comparisons that must not read padding bytes.
#define KNOCK_ENGINE_PARAM_FIELDS \
    X (source) \
    X (inGain) \
    X (outGain) \
    X (mix) \
    X (autoLevel) \
    X (punchOn) \
    X (punch) \
    X (sustain) \
    X (punchSpeed) \
    X (glueOn) \
    X (glue) \
    X (glueRatio) \
    X (glueAttack) \
    X (glueRelease) \
    X (glueMakeup) \
    X (glueKey) \
    X (glueMix) \
    X (smashOn) \
    X (smash) \
    X (smashCrush) \
    X (smashAttack) \
    X (smashRelease) \
    X (smashTone) \
    X (smashKey) \
    X (driveOn) \
    X (drive) \
    X (driveMode) \
    X (driveTone) \
    X (driveDamp) \
    X (driveMix) \
    X (boomOn) \
    X (boom) \
    X (boomMode) \
    X (boomFreq) \
    X (boomDecay) \
    X (boomSnap) \
    X (toneOn) \
    X (lowCut) \
    X (lowGain) \
    X (lowFreq) \
    X (midGain) \
    X (midFreq) \
    X (midQ) \
    X (highGain) \
    X (highFreq) \
    X (highCut) \
    X (roomOn) \
    X (room) \
    X (roomMode) \
    X (roomSize) \
    X (roomDecay) \
    X (roomGate) \
    X (roomPre) \
    X (roomTone) \
    X (roomLowCut) \
    X (roomWidth) \
    X (clipOn) \
    X (clipPush) \
    X (clipCeiling) \
    X (clipKnee) \
    X (keyHpf) \
    X (duck) \
    X (duckRelease) \
    X (duckTarget)

namespace
{
// Floats are compared with a tolerance of 1e-5 relative to the expected value, floored at 1e-5
// absolute for magnitudes under 1; for example b = 20000 allows 0.2 and b = 0.5 allows 1e-5. Ints
// and bools must match exactly. The field name goes into the failure message.
template <typename T>
void expectSame (T a, T b, const char* field)
{
    if constexpr (std::is_floating_point_v<T>)
        EXPECT_NEAR (a, b, 1.0e-5f * std::max (1.0f, std::abs (b))) << field;
    else
        EXPECT_EQ (a, b) << field;
}

// The id must name a parameter of the processor's state, since the pointer is used without a
// check. The plain value is mapped to 0..1 through that parameter's own range, so a setting of
// 37.5 on a 0..100 range is sent as 0.375.
void setPlain (KnockProcessor& p, const juce::String& id, float plain)
{
    // Write the raw value directly, as a host that sends unquantised values would.
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 (plain));
}
} // namespace

TEST (EngineParams, DefaultsMatchAParameterSetAtItsDefaults)
{
    KnockProcessor processor;
    const auto fromState = knock::EngineParams::fromParameters (processor.apvts);
    const knock::EngineParams defaults;
    // Fails the build if EngineParams stops being trivially copyable or grows beyond the size of
    // 64 floats.
    static_assert (std::is_trivially_copyable_v<knock::EngineParams>);
    static_assert (sizeof (knock::EngineParams) <= 64 * sizeof (float));
    // Defaults come back through the normalised range and its step, so floats may differ slightly.
#define X(field) expectSame (fromState.field, defaults.field, #field);
    KNOCK_ENGINE_PARAM_FIELDS
#undef X
    EXPECT_FLOAT_EQ (defaults.mix, 1.0f);
    EXPECT_EQ (defaults.glueRatio, 2);
    EXPECT_FALSE (defaults.boomSnap);
}

// Percent inputs of 37.5, 20 and 60 for the three mixes must come back as 0.375, 0.2 and 0.6.
// Punch 150 and a room decay of 2.5 must come back unchanged.
TEST (EngineParams, ScalesTheThreeMixAmountsAndKeepsOtherPercentages)
{
    KnockProcessor processor;
    setPlain (processor, knock::ParamIds::mix, 37.5f);
    setPlain (processor, knock::ParamIds::glueMix, 20.0f);
    setPlain (processor, knock::ParamIds::driveMix, 60.0f);
    setPlain (processor, knock::ParamIds::punch, 150.0f);
    setPlain (processor, knock::ParamIds::roomDecay, 2.5f);

    // Read after all five writes, so each field reflects the plain value set above.
    const auto p = knock::EngineParams::fromParameters (processor.apvts);
    EXPECT_NEAR (p.mix, 0.375f, 1.0e-6f);
    EXPECT_NEAR (p.glueMix, 0.2f, 1.0e-6f);
    EXPECT_NEAR (p.driveMix, 0.6f, 1.0e-6f);
    EXPECT_NEAR (p.punch, 150.0f, 1.0e-4f);
    EXPECT_NEAR (p.roomDecay, 2.5f, 1.0e-4f);
}

// A separate state with plain float parameters lets in-between values be stored, such as 2.5 for a
// choice or 0.51 for a switch, which a choice or bool parameter would not hold.
TEST (EngineParams, RoundsChoicesAndThresholdsSwitches)
{
    // Raw values a host could leave behind: the conversions, not the framework's snapping.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Both ids are the ones fromParameters looks up, given wide float ranges (0..3 and 0..1)
    // instead of the processor's own parameter types.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "glueRatio", 1 }, "r",
                                                             juce::NormalisableRange<float> (0, 3), 0));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "glueOn", 1 }, "o",
                                                             juce::NormalisableRange<float> (0, 1), 0));
    // AudioProcessorValueTreeState needs an owning processor; this one only satisfies the pure
    // virtuals and does nothing.
    struct Dummy : juce::AudioProcessor
    {
        const juce::String getName() const override { return {}; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    } dummy;
    juce::AudioProcessorValueTreeState state (dummy, nullptr, "T", std::move (layout));

    struct Case
    {
        float ratio, on;
        int expectedRatio;
        bool expectedOn;
    };
    // Ratio 2.5 → 2, 2.6 → 3 and 1.5 → 2, so both .5 ties land on 2 rather than always rounding
    // up. The switch turns on only above 0.5: 0.5 → off, 0.51 and 1.0 → on.
    const Case cases[] = { { 2.5f, 0.5f, 2, false }, { 2.6f, 0.51f, 3, true }, { 1.5f, 1.0f, 2, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ratio);
        // These writes go straight into the atomic behind each parameter, skipping any snapping;
        // the test relies on fromParameters reading these raw values.
        state.getRawParameterValue ("glueRatio")->store (c.ratio);
        state.getRawParameterValue ("glueOn")->store (c.on);
        const auto p = knock::EngineParams::fromParameters (state);
        EXPECT_EQ (p.glueRatio, c.expectedRatio);
        EXPECT_EQ (p.glueOn, c.expectedOn);
    }
}
