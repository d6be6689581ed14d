/*
 * Checks the factory preset list: its size and order, the fixed index range of each category, one
 * starter per source at the head of its category, the source value every non-default preset stores
 * first, that stored values name real, non-excluded parameters within range, and that names are
 * unique. Indices are fixed, so adding or moving a preset means updating these tables.
 */
#include "plugin/FactoryPresets.h"
#include "plugin/ChoiceNames.h"
#include "plugin/KnockProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// Returns the shared list by reference, so tests index it directly.
const std::vector<knock::FactoryPreset>& presets() { return knock::getFactoryPresets(); }
} // namespace

TEST (FactoryPresets, ThirtyFourPresetsGroupedByCategoryAfterDefault)
{
    ASSERT_EQ (presets().size(), 34u);

    const auto& first = presets()[0];
    EXPECT_EQ (first.name, "Default");
    EXPECT_TRUE (first.category.isEmpty());
    EXPECT_TRUE (first.values.empty());
    EXPECT_FALSE (first.isStarter);

    struct Group
    {
        const char* category;
        size_t from, to;
    };
    // Categories are contiguous and cover indices 1 to 33, so with Default at 0 the list is 34
    // long.
    const Group groups[] = { { "KIT", 1, 11 },       { "KICK", 12, 16 }, { "SNARE", 17, 21 },
                             { "HATS", 22, 24 },     { "TOMS", 25, 27 }, { "ROOM", 28, 30 },
                             { "SIDECHAIN", 31, 33 } };

    for (const auto& group : groups)
        for (auto i = group.from; i <= group.to; ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (presets()[i].category, group.category);
            EXPECT_TRUE (presets()[i].name.isNotEmpty());
            EXPECT_TRUE (presets()[i].description.isNotEmpty());
        }
}

TEST (FactoryPresets, EachSourceHasOneStarterAtTheHeadOfItsCategory)
{
    // Sidechain has no starter; every other category does.
    const std::map<size_t, const char*> starters = {
        { 1, "Kit Starter" },   { 12, "Kick Starter" }, { 17, "Snare Starter" },
        { 22, "Hats Starter" }, { 25, "Toms Starter" }, { 28, "Room Mics Starter" }
    };

    for (size_t i = 0; i < presets().size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto starter = starters.find (i);
        EXPECT_EQ (presets()[i].isStarter, starter != starters.end());

        if (starter != starters.end())
        {
            EXPECT_EQ (presets()[i].name, starter->second);
            // std::map iterates in key order, so the starter's ordinal is its source index: index
            // 1 is ordinal 0 (sourceNames[0]) and 28 is ordinal 5.
            EXPECT_EQ (presets()[i].category,
                       knock::sourceNames[std::distance (starters.begin(), starter)]);
        }
    }
}

TEST (FactoryPresets, EveryPresetButDefaultStoresItsSourceFirst)
{
    for (size_t i = 1; i < presets().size(); ++i)
    {
        SCOPED_TRACE (presets()[i].name);
        const auto& preset = presets()[i];
        ASSERT_FALSE (preset.values.empty());
        EXPECT_EQ (preset.values.front().paramId, "source");

        // SIDECHAIN is not a source name, so those presets store source 0; for others, indexOf
        // gives -1 on an unknown category, which the next assertion catches.
        const auto expected =
            preset.category == "SIDECHAIN" ? 0 : knock::sourceNames.indexOf (preset.category);
        ASSERT_GE (expected, 0);
        EXPECT_EQ (preset.values.front().value, static_cast<float> (expected));
    }
}

TEST (FactoryPresets, StoredValuesAreKnownParametersWithinRangeOnceEach)
{
    // Provides the parameter tree each stored id is looked up in.
    KnockProcessor processor;

    for (const auto& preset : presets())
    {
        SCOPED_TRACE (preset.name);
        std::set<juce::String> seen;

        for (const auto& stored : preset.values)
        {
            SCOPED_TRACE (stored.paramId);
            // insert reports false when the id was already stored in this preset.
            EXPECT_TRUE (seen.insert (stored.paramId).second) << "stored twice";
            EXPECT_FALSE (KnockProcessor::isPresetExcluded (stored.paramId));

            auto* parameter = processor.apvts.getParameter (stored.paramId);
            ASSERT_NE (parameter, nullptr);
            const auto range = parameter->getNormalisableRange();
            EXPECT_GE (stored.value, range.start);
            EXPECT_LE (stored.value, range.end);

            // Switches and choices are stored as whole numbers: the entry index, or 0 and 1.
            if (parameter->isDiscrete() || parameter->isBoolean())
            {
                // E.g. a choice must store 2.0, never 2.3.
                EXPECT_EQ (stored.value, std::round (stored.value));
            }
        }
    }
}

TEST (FactoryPresets, NamesAreUnique)
{
    std::set<juce::String> names;

    // Default's name takes part too.
    for (const auto& preset : presets())
        EXPECT_TRUE (names.insert (preset.name).second) << preset.name;
}
