/*
 * Tests for LiveText, a view that pulls its string through a supplied function on each tick. They
 * check that it repaints only when that string changes, that it ignores mouse clicks, and that it
 * draws into bounds smaller than its insets.
 */
#include "EditorFixture.h"

#include "editor/panels/LiveText.h"

#include <gtest/gtest.h>

using knock::LiveText;
using knock::test::RepaintRecorder;
using knock::test::shown;

TEST (LiveText, PaintsOnceForTheSameTextAndAgainWhenItChanges)
{
    juce::String source ("Key HPF is shared with SMASH and DUCK.");
    // The lambda captures source by reference, so each tick reads whatever source holds at that
    // moment.
    LiveText view ([&source] { return source; },
                   juce::Colour (0xffa3aebb),
                   10.5f,
                   false,
                   juce::Justification::centredLeft,
                   false);
    RepaintRecorder probe {shown (view)};

    for (int i = 0; i < 10; ++i)
        view.tick();
    // Ten ticks with unchanged text produce one repaint, the one for the first fetch.
    EXPECT_EQ (probe.count(), 1);
    EXPECT_EQ (view.text, source);

    source = "Nothing on the sidechain yet: send a track to Knockwell's sidechain input.";
    // Two ticks after the change add exactly one repaint: the second sees the same text again.
    view.tick();
    view.tick();
    EXPECT_EQ (probe.count(), 2);
    EXPECT_EQ (view.text, source);
}

TEST (LiveText, LetsClicksThroughAndDrawsIntoAnyBounds)
{
    LiveText view ([] { return juce::String ("Something's coming in on the sidechain."); },
                   juce::Colour (0xffa3aebb),
                   10.5f,
                   false,
                   juce::Justification::centredLeft,
                   true);
    bool selfClicks = true, childClicks = true;
    view.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
    EXPECT_FALSE (childClicks);

    // Tick first so the text is fetched before the snapshots.
    view.tick();
    // Boxed text narrower than its 20 px of insets, and a flat one, draw without failing.
    for (const auto& bounds :
         {juce::Rectangle<int> (0, 0, 12, 20), juce::Rectangle<int> (0, 0, 200, 1)})
    {
        view.setBounds (bounds);
        const auto image = view.createComponentSnapshot (view.getLocalBounds());
        EXPECT_EQ (image.getWidth(), bounds.getWidth());
    }
}
