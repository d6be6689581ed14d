// The plug-in's editor in a real desktop window, opened and closed by the host.
#include "HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using knock::test::loadPlugin;
using knock::test::pumpMessages;

#if __has_include("../../editor/KnockEditor.h")
constexpr bool designedEditor = true;
#else
constexpr bool designedEditor = false; // until then hosts get the framework's generic editor
#endif

/** The size an editor opens at: the last scale from the per-user settings file, else the largest
    scale up to 1 that fits the primary display's user area less 40 x 80, always within 0.6 .. 1.6.
 */
juce::Rectangle<int> openingSize (const juce::Displays::Display& display)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Cindervale Audio")
                          .getChildFile ("Knockwell.settings");
    auto scale = 0.0;
    if (const auto xml = juce::parseXML (file))
        for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "scale")
                scale = value->getDoubleAttribute ("val");

    if (!(scale > 0.0))
        scale = std::min ({1.0,
                           (display.userArea.getHeight() - 80) / 820.0,
                           (display.userArea.getWidth() - 40) / 1240.0});

    scale = std::clamp (scale, 0.6, 1.6);
    return {static_cast<int> (1240 * scale), static_cast<int> (820 * scale)};
}
} // namespace

TEST (Vst3HostWindow, OpensTheEditorInAWindowAtItsFirstSizeAndClosesIt)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        GTEST_SKIP() << "no display (run under xvfb-run)";

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (plugin->getActiveEditor(), editor.get());

    {
        juce::DocumentWindow window ("Knockwell", juce::Colours::black, 0);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        pumpMessages (1500);

        EXPECT_TRUE (editor->isShowing());
        ASSERT_NE (editor->getPeer(), nullptr);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
        if (designedEditor)
        {
            EXPECT_EQ (editor->getLocalBounds(), openingSize (*display));
        }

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
}
