/*
 * Checks every switch in the expected layout as an AudioParameterBool: any host value from 0.5 up
 * must read back as on, and anything below as off, through the normalised value, the flag, the raw
 * value and the text. A second test ties a glueOn change to exactly one value tree listener call
 * and a stored 0 in the saved state, with no call when the snapped value stays the same.
 */
#include "ExpectedLayout.h"

#include "plugin/KnockProcessor.h"

#include <gtest/gtest.h>

namespace
{
/** Counts the value tree's change calls for one parameter and keeps the last value. */
struct TreeListener : juce::AudioProcessorValueTreeState::Listener
{
    // Called for each change of the watched id; last keeps -1 until the first call.
    void parameterChanged (const juce::String&, float newValue) override
    {
        ++calls;
        last = newValue;
    }

    int calls = 0;
    float last = -1.0f;
};

struct HostValue
{
    float sent, snapped;
};

// The switch acts on a host value as on from 0.5 up.
constexpr HostValue hostValues[] = {
    { 0.0f, 0.0f },  { 0.28f, 0.0f }, { 0.49f, 0.0f }, { 0.4999f, 0.0f },
    { 0.5f, 1.0f },  { 0.51f, 1.0f }, { 0.93f, 1.0f }, { 1.0f, 1.0f },
};

// Ids of the layout rows of kind flag, in layout order; the test expects 11 of them.
std::vector<juce::String> switchIds()
{
    std::vector<juce::String> ids;

    for (const auto& row : knock::test::expectedLayout)
        if (row.kind == knock::test::Kind::flag)
            ids.emplace_back (row.id);

    return ids;
}
} // namespace

TEST (SwitchParameter, ReadsBackTheOnOffItActsOn)
{
    KnockProcessor processor;
    ASSERT_EQ (switchIds().size(), 11u);

    for (const auto& id : switchIds())
    {
        auto* parameter = processor.apvts.getParameter (id);
        auto* flag = dynamic_cast<juce::AudioParameterBool*> (parameter);
        ASSERT_NE (flag, nullptr) << id;

        for (const auto& value : hostValues)
        {
            SCOPED_TRACE (id + " at " + juce::String (value.sent));
            parameter->setValueNotifyingHost (value.sent);
            EXPECT_EQ (parameter->getValue(), value.snapped);
            EXPECT_EQ (flag->get(), value.snapped == 1.0f);
            EXPECT_EQ (processor.apvts.getRawParameterValue (id)->load(), value.snapped);
            EXPECT_EQ (parameter->getCurrentValueAsText(), value.snapped == 1.0f ? "On" : "Off");
        }
    }
}

TEST (SwitchParameter, AHostValueBetweenTheEndsMovesTheValueTreeAndItsListeners)
{
    KnockProcessor processor;
    TreeListener listener;
    processor.apvts.addParameterListener ("glueOn", &listener);
    auto* glueOn = processor.apvts.getParameter ("glueOn");

    // On by default: 0.28 turns it off, 0.93 back on, and 0.51 after that changes nothing.
    glueOn->setValueNotifyingHost (0.28f);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.last, 0.0f);
    EXPECT_EQ (static_cast<float> (processor.apvts.copyState()
                                       .getChildWithProperty ("id", "glueOn")
                                       .getProperty ("value")),
               0.0f);

    glueOn->setValueNotifyingHost (0.93f);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (listener.last, 1.0f);

    glueOn->setValueNotifyingHost (0.51f);
    // 0.51 snaps to on, which it already is, so the listener is not called again.
    EXPECT_EQ (listener.calls, 2);

    // The listener is a local destroyed before the processor, so it must leave the value tree
    // first.
    processor.apvts.removeParameterListener ("glueOn", &listener);
}
