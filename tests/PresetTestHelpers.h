#pragma once

#include "SwappedHome.h"
#include "plugin/KnockProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace knock::test
{
/** Points HOME at a fresh temporary folder for one test, so Documents is a throwaway folder. */
struct TemporaryHome : ::testing::Test
{
    void SetUp() override
    {
        swapped.emplace ("knockwell-test-");
        home = swapped->folder;
        ASSERT_TRUE (home.isDirectory());
        documents = home.getChildFile ("Documents");
        presets = documents.getChildFile ("Knockwell").getChildFile ("Presets");
        olderPresets = documents.getChildFile ("Knock").getChildFile ("Presets");
    }

    void TearDown() override { swapped.reset(); }

    /** Writes a file (creating its folder) and returns it. */
    static juce::File writeFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    std::optional<SwappedHome> swapped;
    juce::File home, documents, presets, olderPresets;
};

/** Records host gestures and value changes per parameter id. */
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    explicit GestureRecorder (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~GestureRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float) override { ++changes[idOf (index)]; }

    void parameterGestureChanged (int index, bool starting) override
    {
        ++(starting ? begins : ends)[idOf (index)];
    }

    /** Ids that got exactly one complete gesture each; any other count fails the test. */
    std::set<juce::String> gestureIds() const
    {
        std::set<juce::String> ids;

        for (const auto& [id, count] : begins)
        {
            EXPECT_EQ (count, 1) << id;
            EXPECT_EQ (ends.count (id) ? ends.at (id) : 0, 1) << id;
            ids.insert (id);
        }

        EXPECT_EQ (ends.size(), begins.size());
        return ids;
    }

    void clear()
    {
        begins.clear();
        ends.clear();
        changes.clear();
    }

    juce::String idOf (int index) const
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        return ranged != nullptr ? ranged->getParameterID() : juce::String();
    }

    juce::AudioProcessor& processor;
    std::map<juce::String, int> begins, ends, changes;
};

/** Every parameter's normalised value by id. */
inline std::map<juce::String, float> normalisedValues (const KnockProcessor& processor)
{
    std::map<juce::String, float> values;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->getValue();

    return values;
}

/** Moves every parameter away from its default (including bypass and input). */
inline void moveEveryParameter (KnockProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto target = parameter->getDefaultValue() > 0.5f ? 0.0f : 1.0f;
        parameter->setValueNotifyingHost (target);
    }
}

inline float plainValue (const KnockProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

/** Sets a parameter to a value in its own units, as a host would. */
inline void setPlain (KnockProcessor& processor, const juce::String& id, float plain)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}
} // namespace knock::test
