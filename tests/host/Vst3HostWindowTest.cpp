// The plug-in's editor in a real Windows desktop window (under Wine), opened, dragged and closed by
// the host; the scale it was left at is kept in the user's application data folder.
#include "HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace
{
using knock::test::loadPlugin;
using knock::test::pumpMessages;

juce::File settingsFile()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("APPDATA", {}))
        .getChildFile ("Cindervale Audio")
        .getChildFile ("Knockwell.settings");
}

double storedScale()
{
    if (const auto xml = juce::parseXML (settingsFile()))
        for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "scale")
                return value->getDoubleAttribute ("val");
    return 0.0;
}

/** The size an editor opens at: the stored scale, else the largest scale up to 1 that fits the
    primary display's user area less 40 x 80; always within 0.6 .. 1.6. */
juce::Rectangle<int> openingSize (const juce::Displays::Display& display)
{
    auto scale = storedScale();
    if (!(scale > 0.0))
        scale = std::min ({1.0,
                           (display.userArea.getHeight() - 80) / 820.0,
                           (display.userArea.getWidth() - 40) / 1240.0});

    scale = std::clamp (scale, 0.6, 1.6);
    return {static_cast<int> (1240 * scale), static_cast<int> (820 * scale)};
}
} // namespace

TEST (Vst3HostWindow, OpensAtItsFirstSizeAndKeepsTheScaleInTheProfile)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    ASSERT_TRUE (settingsFile().isAChildOf (
        juce::File (juce::SystemStats::getEnvironmentVariable ("USERPROFILE", {}))));
    const auto expected = openingSize (*display);

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    {
        juce::DocumentWindow window ("Knockwell", juce::Colours::black, 0);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        pumpMessages (1500);

        EXPECT_TRUE (editor->isShowing());
        ASSERT_NE (editor->getPeer(), nullptr);
        EXPECT_EQ (editor->getLocalBounds(), expected);

        // The host drags the window to 0.9 of the design size.
        editor->setSize (1116, 738);
        pumpMessages (300);
        EXPECT_EQ (editor->getWidth(), 1116);

        window.clearContentComponent();
    }

    editor.reset();
    pumpMessages (100);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);

    // The plug-in works on after its window has gone.
    plugin->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getSample (0, 255)));

    plugin.reset();
    EXPECT_DOUBLE_EQ (storedScale(), double (1116.0f / 1240.0f));
}
