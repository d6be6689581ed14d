/*
 * Checks presetFilesDiffer on pairs of file lists. Two lists count as the same only with equal
 * length and the same file at every position, so count, order and full path all matter.
 */
#include "editor/PresetFilesDiffer.h"

#include <gtest/gtest.h>

TEST (PresetFilesDiffer, ComparesLengthAndEveryPosition)
{
    const juce::File folder ("/presets");
    const auto a = folder.getChildFile ("A.knockwellpreset");
    const auto b = folder.getChildFile ("B.knockwellpreset");
    const auto olderB = juce::File ("/older").getChildFile ("B.knockpreset");

    struct Case
    {
        const char* name;
        juce::Array<juce::File> first, second;
        bool differ;
    };

    // olderB differs from b in both folder and extension, and that pair must count as different.
    const Case cases[] = {
        {"both empty", {}, {}, false},
        {"the same files", {a, b}, {a, b}, false},
        {"one more file", {a}, {a, b}, true},
        {"one file fewer", {a, b}, {a}, true},
        {"the same files in another order", {a, b}, {b, a}, true},
        {"the same name in another folder", {a, b}, {a, olderB}, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (knock::presetFilesDiffer (c.first, c.second), c.differ);
    }
}
