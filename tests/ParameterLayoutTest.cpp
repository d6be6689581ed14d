/*
 * Checks the processor's parameter list against the expected layout table, row by row in host
 * order. Each row's ID, name, range, default and default text must match. Each row's kind then
 * adds its own checks: flags must be two-step booleans, choices must be choice parameters, stepped
 * rows must move in linear 0.1 steps, and centred rows must be continuous with mid-travel on the
 * centre value. Separate tests check the low-cut skew, the glue ratio's choice texts and the ID
 * list.
 */
#include "ExpectedLayout.h"

#include "plugin/ChoiceNames.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

#include <gtest/gtest.h>

using knock::test::Kind;
const auto& rows = knock::test::expectedLayout;

// Parameter i must match row i, so reordering either the processor's parameters or the table fails
// here. The count of 65 is asserted on both sides first, so indexing is only done when the two
// lengths agree.
TEST (ParameterLayout, ListsEveryParameterInHostOrderWithRangeAndDefault)
{
    KnockProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 65);
    ASSERT_EQ (std::size (rows), 65u);

    for (int i = 0; i < 65; ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.id);
        // Every parameter is expected to be ranged; a parameter that is not makes the cast return
        // null and stops this row.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getLabel(), "");

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        // The default comes back normalised to 0..1, so it is converted through the range before
        // comparing it with the row's plain value.
        EXPECT_NEAR (range.convertFrom0to1 (p->getDefaultValue()), row.defaultValue, 1.0e-4f);
        // On a freshly built processor the current value is the default, so its text is the
        // default's text.
        EXPECT_EQ (p->getText (p->getValue(), 100), row.defaultText);

        switch (row.kind)
        {
            case Kind::flag:
                // What a VST3 host is told: two steps, a switch, in no special category.
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
                EXPECT_EQ (p->getNumSteps(), 2);
                EXPECT_TRUE (p->isDiscrete());
                EXPECT_TRUE (p->isBoolean());
                EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
                EXPECT_EQ (p->getText (0.0f, 100), "Off");
                EXPECT_EQ (p->getText (1.0f, 100), "On");
                break;
            case Kind::choice: EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (p), nullptr); break;
            // Stepped rows move in 0.1 steps with a linear mapping (skew 1).
            case Kind::stepped:
                EXPECT_FLOAT_EQ (range.interval, 0.1f);
                EXPECT_FLOAT_EQ (range.skew, 1.0f);
                break;
            case Kind::centred:
                // Continuous, and the middle of the travel sits on the centre value.
                EXPECT_FLOAT_EQ (range.interval, 0.0f);
                // The tolerance scales with the centre, so it is a relative error of 1e-4 whatever
                // the units.
                EXPECT_NEAR (range.convertFrom0to1 (0.5f), row.centre, row.centre * 1.0e-4f);
                break;
        }
    }
}

// In a normalisable range, a skew below 1 gives more of the travel to the low end; one third
// spreads the low frequencies across most of the knob.
TEST (ParameterLayout, LowCutSkewIsOneThird)
{
    KnockProcessor processor;
    const auto& range = processor.apvts.getParameter (knock::ParamIds::lowCut)->getNormalisableRange();
    EXPECT_NEAR (range.skew, 1.0f / 3.0f, 1.0e-5f);
}

TEST (ParameterLayout, ChoiceTextsAreTheListEntries)
{
    KnockProcessor processor;
    auto* ratio = processor.apvts.getParameter (knock::ParamIds::glueRatio);
    // Each index is converted to its normalised value and back to text, so choice i must show the
    // i-th entry of the name list.
    for (int i = 0; i < knock::glueRatioNames.size(); ++i)
        EXPECT_EQ (ratio->getText (ratio->convertTo0to1 (static_cast<float> (i)), 100),
                   knock::glueRatioNames[i]);
}

TEST (ParameterLayout, IdsAreTheirOwnNames)
{
    // IDs are plain strings equal to their own names, and duckTarget is the last of the 65,
    // matching the last host slot.
    EXPECT_EQ (knock::ParamIds::all.size(), 65);
    EXPECT_EQ (knock::ParamIds::glueRatio, "glueRatio");
    EXPECT_EQ (knock::ParamIds::all[64], "duckTarget");
}
