// Opens the editor of the built Knockwell.vst3 in real windows (an X server is needed: the test
// script runs this under xvfb-run), as a host does, while the audio thread keeps processing.
#include "HostedPlugin.h"
#include "XErrors.h"

#include "../DrumSignal.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace
{
using knock::test::loadPlugin;
using knock::test::prepare;
using knock::test::pumpMessages;

/** HOME points at a fresh folder for the test's life, so the editor's settings file lands there. */
struct ThrowawayHome
{
    ThrowawayHome()
    {
        if (const auto* current = std::getenv ("HOME"))
            previous = juce::String::fromUTF8 (current);
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("knockwell-host-" + juce::Uuid().toString());
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ThrowawayHome()
    {
        if (previous.has_value())
            setenv ("HOME", previous->toRawUTF8(), 1);
        else
            unsetenv ("HOME");
        folder.deleteRecursively();
    }

    juce::File folder;
    std::optional<juce::String> previous;
};

double storedScale (const juce::File& settings)
{
    const auto xml = juce::parseXML (settings);
    if (xml != nullptr)
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "scale")
                return value->getStringAttribute ("val").getDoubleValue();
    return 0.0;
}
} // namespace

TEST (Vst3HostEditor, OpensResizesAndReopensWhileAudioRuns)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display: run under xvfb-run";

    knock::test::tolerateXErrors();
    ThrowawayHome home;
    const auto settings = home.folder.getChildFile (".config/Cindervale Audio/Knockwell.settings");

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, 48000.0, 256);

    std::atomic<bool> stop {false};
    std::atomic<int> blocks {0};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (std::max (plugin->getTotalNumInputChannels(), 2), 256);
            juce::MidiBuffer midi;
            knock::test::DrumSignal drums (5, 48000.0);
            while (!stop.load())
            {
                buffer.clear();
                for (int i = 0; i < 256; ++i)
                {
                    const auto x = drums.next();
                    buffer.setSample (0, i, x);
                    buffer.setSample (1, i, x);
                }
                plugin->processBlock (buffer, midi);
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

    int lastWidth = 0;
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
        ASSERT_NE (editor, nullptr);
        // The plug-in's own copy of the framework may have put its handler in place of ours.
        knock::test::tolerateXErrors();
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (40);

        // Each opening starts at the scale the previous window was left at.
        if (lastWidth > 0)
        {
            EXPECT_NEAR (editor->getWidth(), lastWidth, 1);
        }

        // The host drags the window: the plug-in keeps the aspect ratio and its limits.
        const auto asked = 760 + 61 * round;
        editor->setSize (asked, asked * 820 / 1240);
        pumpMessages (40);
        lastWidth = editor->getWidth();
        EXPECT_NEAR (lastWidth, asked, 2);
        EXPECT_NEAR (double (lastWidth) / editor->getHeight(), 1240.0 / 820.0, 0.01);

        // The framework's host side answers the plug-in window's last configure event with a
        // callback that must run before the window goes; a hidden window gets no more of them.
        editor->setVisible (false);
        pumpMessages (60);
        editor.reset();
        pumpMessages (10);
    }

    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 100);

    plugin.reset();
    EXPECT_DOUBLE_EQ (storedScale (settings), double (float (lastWidth) / 1240.0f));
}
