/*
 * Checks Column, which stacks its children top to bottom with a fixed gap. add returns the column,
 * so calls can be chained. A positive height is kept exactly, while zero or negative heights share
 * whatever space is left. The tests also check that the column does not keep its children attached
 * once it is destroyed.
 */
#include "editor/Column.h"

#include <gtest/gtest.h>

TEST (Column, FixedEntriesKeepTheirHeightAndFlexibleOnesShareTheRest)
{
    juce::Component a, b, c, d;
    knock::Column column (4);
    // A height of -1 counts as flexible, the same as 0.
    EXPECT_EQ (&column.add (a, 30).add (b, 0).add (c, 50).add (d, -1), &column);
    column.setSize (120, 300);

    // free = 300 - 3 * 4 - 80 = 208, shared 104 each.
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 120, 30));
    // y = 30 + 4: the first entry plus one gap.
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (0, 34, 120, 104));
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (0, 142, 120, 50));
    // 142 + 50 + 4 = 196, and 196 + 104 ends exactly at 300.
    EXPECT_EQ (d.getBounds(), juce::Rectangle<int> (0, 196, 120, 104));
    EXPECT_TRUE (b.isVisible());
    EXPECT_EQ (b.getParentComponent(), &column);
}

TEST (Column, RemainderStaysAtTheBottomAndOverfullGivesFlexibleNothing)
{
    juce::Component a, b, c;
    knock::Column column (5);
    column.add (a, 0).add (b, 0).add (c, 20);
    column.setSize (50, 100);
    // free = 100 - 10 - 20 = 70: 35 each.
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 50, 35));
    // 35 + 5 = 40, then 40 + 35 + 5 = 80, and c fills 80 to 100.
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (0, 40, 50, 35));
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (0, 80, 50, 20));

    column.setSize (50, 101);
    // Free space of 71 splits into 35 each; the leftover pixel stays unused at the bottom instead
    // of growing an entry.
    EXPECT_EQ (b.getHeight(), 35);

    column.setSize (50, 20);
    // Free space would be 20 - 10 - 20 = -10, so the flexible entries get 0 rather than a negative
    // height.
    EXPECT_EQ (a.getHeight(), 0);
    // The two zero-height entries still leave their gaps: 0 + 5 + 0 + 5 = 10.
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (0, 10, 50, 20));
}

TEST (Column, ChildrenOutliveTheColumn)
{
    juce::Component child;
    {
        knock::Column column (0);
        column.add (child, 0);
    }
    // After the column is destroyed, the child still exists and has no parent.
    EXPECT_EQ (child.getParentComponent(), nullptr);
}
