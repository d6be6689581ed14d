/*
 * Tests KnockProcessor's factory preset loading and source selection. A load sets each listed
 * value, returns the rest to default and leaves bypass and inGain alone. It stores the index in
 * currentPreset and the state tree, and opens host gestures only for parameters that move.
 * isPresetUnchanged compares current values with rememberedValues, ignoring bypass, inGain and
 * source. selectSource loads a source's starter preset only from a starter left unedited;
 * otherwise it changes the source parameter alone.
 */
#include "PresetTestHelpers.h"

#include "plugin/ChoiceNames.h"
#include "plugin/FactoryPresets.h"
#include "plugin/ParamIds.h"

#include <functional>

using knock::test::GestureRecorder;
using knock::test::moveEveryParameter;
using knock::test::normalisedValues;
using knock::test::plainValue;
using knock::test::setPlain;

namespace
{
// Rounds the plain source value to the nearest choice index, so float noise from the normalised
// range cannot turn 1 into 0.
int sourceIndex (const KnockProcessor& processor)
{
    return juce::roundToInt (plainValue (processor, knock::ParamIds::source));
}
} // namespace

TEST (PresetLoading, EveryPresetSetsItsValuesAndEverythingElseToDefault)
{
    const auto& presets = knock::getFactoryPresets();

    for (int index = 0; index < static_cast<int> (presets.size()); ++index)
    {
        const auto& preset = presets[static_cast<size_t> (index)];
        SCOPED_TRACE (preset.name);
        KnockProcessor processor;
        // Moves every parameter first, so a parameter the preset fails to reset shows up as a
        // mismatch rather than passing by chance.
        moveEveryParameter (processor);
        const auto before = normalisedValues (processor);

        processor.loadFactoryPreset (index);

        for (auto* parameter : processor.getParameters())
        {
            // Every parameter is taken as a RangedAudioParameter here, since its id is needed.
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto id = ranged->getParameterID();
            SCOPED_TRACE (id);

            // bypass and inGain must keep the normalised values they had before the load.
            if (id == "bypass" || id == "inGain")
            {
                EXPECT_EQ (ranged->getValue(), before.at (id));
                continue;
            }

            const auto stored =
                std::find_if (preset.values.begin(),
                              preset.values.end(),
                              [&id] (const knock::PresetValue& v) { return v.paramId == id; });

            // Parameters the preset leaves out go back to default. Listed ones must match in plain
            // units within 1e-5 relative plus 1e-5, e.g. 1.1 s allows about 2.1e-5.
            if (stored == preset.values.end())
                EXPECT_NEAR (ranged->getValue(), ranged->getDefaultValue(), 1.0e-6f);
            else
                EXPECT_NEAR (plainValue (processor, id),
                             stored->value,
                             std::abs (stored->value) * 1.0e-5f + 1.0e-5f);
        }

        // The index is kept both in currentPreset and in the state property "preset". Any user
        // preset name is cleared, and the fresh values count as unchanged.
        EXPECT_EQ (processor.currentPreset.load(), index);
        EXPECT_TRUE (processor.currentUserPreset.isEmpty());
        EXPECT_EQ (static_cast<int> (processor.apvts.state.getProperty ("preset")), index);
        EXPECT_EQ (processor.apvts.state.getProperty ("userPreset").toString(), "");
        EXPECT_TRUE (processor.isPresetUnchanged());
    }
}

TEST (PresetLoading, StoresValuesInTheParametersOwnUnits)
{
    KnockProcessor processor;
    auto* glueAttack = processor.apvts.getParameter ("glueAttack");
    auto* boomSnap = processor.apvts.getParameter ("boomSnap");

    processor.loadFactoryPreset (2); // Console Glue
    // "30" shows the stored value is in the parameter's own units, not normalised.
    EXPECT_EQ (glueAttack->getCurrentValueAsText(), "30");

    processor.loadFactoryPreset (13); // Sub Underneath
    EXPECT_EQ (boomSnap->getCurrentValueAsText(), "On");

    processor.loadFactoryPreset (4); // Room Blaster: 1.1 s on a continuous range
    EXPECT_NEAR (plainValue (processor, "roomDecay"), 1.1f, 1.0e-5f);
}

TEST (PresetLoading, SidechainPresetsAndDefaultSelectTheKit)
{
    // Starting from preset 12 on source 1, loading 0, 31, 32 or 33 must bring the source back to
    // 0.
    for (const auto index : {0, 31, 32, 33})
    {
        SCOPED_TRACE (index);
        KnockProcessor processor;
        processor.loadFactoryPreset (12);
        ASSERT_EQ (sourceIndex (processor), 1);
        processor.loadFactoryPreset (index);
        EXPECT_EQ (sourceIndex (processor), 0);
    }
}

TEST (PresetLoading, GesturesOnlyForParametersThatChange)
{
    KnockProcessor processor;
    // Records begin gestures and value changes on every parameter from here on.
    GestureRecorder recorder (processor);

    // From the defaults, Console Glue moves five parameters; its source and glueRelease equal the
    // defaults.
    processor.loadFactoryPreset (2);
    EXPECT_EQ (recorder.gestureIds(),
               (std::set<juce::String> {"glue", "glueAttack", "keyHpf", "drive", "punch"}));
    EXPECT_EQ (recorder.changes.size(), 5u);

    // Re-applying the current preset sets back only what moved since.
    setPlain (processor, "punch", 80.0f);
    // punch, mix and inGain move. A reload of preset 2 opens gestures only for punch and mix;
    // inGain stays at 6 because preset loads never touch it.
    setPlain (processor, "mix", 50.0f);
    setPlain (processor, "inGain", 6.0f);
    recorder.clear();
    processor.loadFactoryPreset (2);
    EXPECT_EQ (recorder.gestureIds(), (std::set<juce::String> {"punch", "mix"}));
    EXPECT_NEAR (plainValue (processor, "inGain"), 6.0f, 1.0e-4f);

    // A second reload with nothing moved sends no gestures at all.
    recorder.clear();
    processor.loadFactoryPreset (2);
    EXPECT_TRUE (recorder.gestureIds().empty());
}

TEST (PresetLoading, IndexOutsideTheTableChangesNothing)
{
    // 34 lies just past 33, the highest index loaded elsewhere, and -1 and 1000 are further out.
    for (const auto index : {-1, 34, 1000})
    {
        SCOPED_TRACE (index);
        KnockProcessor processor;
        processor.loadFactoryPreset (3);
        setPlain (processor, "punch", 77.0f);
        // A user preset name is set so the test can see that an invalid index clears nothing.
        processor.apvts.state.setProperty ("userPreset", "Mine", nullptr);
        const auto before = normalisedValues (processor);
        GestureRecorder recorder (processor);

        processor.loadFactoryPreset (index);

        EXPECT_EQ (normalisedValues (processor), before);
        EXPECT_TRUE (recorder.begins.empty());
        EXPECT_EQ (processor.currentPreset.load(), 3);
        EXPECT_EQ (static_cast<int> (processor.apvts.state.getProperty ("preset")), 3);
        EXPECT_EQ (processor.apvts.state.getProperty ("userPreset").toString(), "Mine");
        // punch was moved after preset 3 loaded and the rejected load did not re-remember values,
        // so the preset still counts as changed.
        EXPECT_FALSE (processor.isPresetUnchanged());
    }
}

TEST (PresetLoading, UnchangedIgnoresBypassInputAndSource)
{
    KnockProcessor processor;
    EXPECT_TRUE (processor.isPresetUnchanged());

    // All three ignored parameters are moved and the preset still counts as unchanged.
    setPlain (processor, "bypass", 1.0f);
    setPlain (processor, "inGain", -12.0f);
    setPlain (processor, "source", 4.0f);
    EXPECT_TRUE (processor.isPresetUnchanged());

    // A nudge within 1e-4 of the normalised range still counts as unchanged; a larger one does not.
    auto* decay = processor.apvts.getParameter ("roomDecay");
    const auto original = decay->getValue();
    // 0.5e-4 stays below the 1e-4 threshold and 2e-4 goes above it.
    decay->setValueNotifyingHost (original + 0.5e-4f);
    EXPECT_TRUE (processor.isPresetUnchanged());
    decay->setValueNotifyingHost (original + 2.0e-4f);
    EXPECT_FALSE (processor.isPresetUnchanged());

    // rememberPresetValues makes the current values the baseline again; with the baseline cleared,
    // the preset counts as changed.
    processor.rememberPresetValues();
    EXPECT_TRUE (processor.isPresetUnchanged());
    processor.rememberedValues.clear();
    EXPECT_FALSE (processor.isPresetUnchanged());
}

TEST (PresetLoading, SelectSourceSwitchesStartersOnlyFromAnUneditedStarter)
{
    struct Case
    {
        const char* name;
        std::function<void (KnockProcessor&)> setup;
        int source;
        // expectedResult is what selectSource returns: the preset index it loaded, or -1 when it
        // only set the source.
        int expectedResult, expectedPreset, expectedSource;
    };

    const auto nothing = [] (KnockProcessor&) {};
    const auto onKitStarter = [] (KnockProcessor& p) { p.loadFactoryPreset (1); };

    // From a fresh processor each source loads its starter: KICK 12, KIT 1, SNARE 17, HATS 22,
    // TOMS 25, ROOM 28.
    const Case cases[] = {
        {"fresh, KICK", nothing, 1, 12, 12, 1},
        {"fresh, KIT", nothing, 0, 1, 1, 0},
        {"fresh, SNARE", nothing, 2, 17, 17, 2},
        {"fresh, HATS", nothing, 3, 22, 22, 3},
        {"fresh, TOMS", nothing, 4, 25, 25, 4},
        {"fresh, ROOM", nothing, 5, 28, 28, 5},
        {"Kit Starter, KIT again", onKitStarter, 0, -1, 1, 0},
        {"Kit Starter, SNARE", onKitStarter, 2, 17, 17, 2},
        {"Kit Starter edited, HATS",
         [] (KnockProcessor& p)
         {
             p.loadFactoryPreset (1);
             setPlain (p, "glueMix", 80.0f);
         },
         3,
         -1,
         1,
         3},
        {"Kit Starter with bypass, input and source moved, HATS",
         [] (KnockProcessor& p)
         {
             p.loadFactoryPreset (1);
             setPlain (p, "bypass", 1.0f);
             setPlain (p, "inGain", 9.0f);
             // Moving only ignored parameters leaves the Kit Starter unedited, so HATS still
             // switches to its starter.
             setPlain (p, "source", 5.0f);
         },
         3,
         22,
         22,
         3},
        {"non-starter Console Glue, KICK",
         [] (KnockProcessor& p) { p.loadFactoryPreset (2); },
         1,
         -1,
         2,
         1},
        {"Default loaded, TOMS", [] (KnockProcessor& p) { p.loadFactoryPreset (0); }, 4, 25, 25, 4},
        {"user preset current, KICK",
         [] (KnockProcessor& p)
         {
             // currentPreset -1 with values remembered stands for a user preset; selectSource then
             // keeps it and sets only the source.
             p.currentPreset = -1;
             p.rememberPresetValues();
         },
         1,
         -1,
         -1,
         1},
        {"after a state restore, KICK",
         [] (KnockProcessor& p)
         {
             // After a state round trip preset 0 is still current, yet selectSource no longer
             // switches to a starter.
             juce::MemoryBlock block;
             p.getStateInformation (block);
             p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
         },
         1,
         -1,
         0,
         1},
        {"index below range counts as KIT", nothing, -3, 1, 1, 0},
        {"index above range counts as ROOM", nothing, 9, 28, 28, 5},
    };

    // Out-of-range sources are clamped by the last two cases: -3 acts as KIT and 9 as ROOM.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KnockProcessor processor;
        c.setup (processor);
        const auto beforePreset = processor.currentPreset.load();
        const auto result = processor.selectSource (c.source);

        EXPECT_EQ (result, c.expectedResult);
        EXPECT_EQ (processor.currentPreset.load(), c.expectedPreset);
        EXPECT_EQ (sourceIndex (processor), c.expectedSource);

        // Whenever selectSource returns -1, the current preset index must stay as it was.
        if (result < 0)
        {
            EXPECT_EQ (processor.currentPreset.load(), beforePreset);
        }
    }
}

TEST (PresetLoading, SelectSourceSetsOnlyTheSourceWhenItKeepsThePreset)
{
    KnockProcessor processor;
    processor.loadFactoryPreset (2);
    setPlain (processor, "punch", 55.0f);
    const auto remembered = processor.rememberedValues;
    GestureRecorder recorder (processor);

    // On an edited Console Glue, choosing source 4 opens one gesture for source alone and leaves
    // rememberedValues untouched.
    EXPECT_EQ (processor.selectSource (4), -1);
    EXPECT_EQ (recorder.gestureIds(), (std::set<juce::String> {"source"}));
    EXPECT_EQ (processor.rememberedValues, remembered);

    // Already on that source: no gesture at all.
    recorder.clear();
    EXPECT_EQ (processor.selectSource (4), -1);
    EXPECT_TRUE (recorder.begins.empty());

    // On the chosen source's own starter nothing changes either.
    KnockProcessor onStarter;
    // Preset 12 is the KICK starter and already on source 1, so choosing source 1 returns -1 with
    // no gestures.
    onStarter.loadFactoryPreset (12);
    GestureRecorder starterRecorder (onStarter);
    EXPECT_EQ (onStarter.selectSource (1), -1);
    EXPECT_TRUE (starterRecorder.begins.empty());
}

TEST (PresetLoading, SetSourceParameterTakesTheEntryIndex)
{
    KnockProcessor processor;
    auto* source = processor.apvts.getParameter ("source");

    for (int i = 0; i < knock::sourceNames.size(); ++i)
    {
        // Takes the entry index in plain units; the normalised value is i / 5, so index 5 reaches
        // 1.
        processor.setSourceParameter (static_cast<float> (i));
        EXPECT_NEAR (source->getValue(), static_cast<float> (i) / 5.0f, 1.0e-6f);
        EXPECT_EQ (source->getCurrentValueAsText(), knock::sourceNames[i]);
    }
}
