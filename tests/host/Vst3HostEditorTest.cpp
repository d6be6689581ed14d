// Opens the editor of the built Knockwell.vst3 in real windows (an X server is needed: the test
// script runs this under xvfb-run), as a host does, and reads back what the windows show.
#include "DisplayTurn.h"
#include "EditorPlaces.h"
#include "HostedPlugin.h"
#include "XCapture.h"
#include "XErrors.h"

#include "../../editor/Palette.h"
#include "../../editor/panels/ModuleTable.h"
#include "../DrumSignal.h"
#include "../SwappedHome.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using knock::test::loadPlugin;
using knock::test::prepare;
using knock::test::pumpMessages;

double storedScale (const juce::File& settings)
{
    const auto xml = juce::parseXML (settings);
    if (xml != nullptr)
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "scale")
                return value->getStringAttribute ("val").getDoubleValue();
    return 0.0;
}

/** The host state with the plug-in's own state property `name` set to `value`, wrapped as the
    framework's VST3 hosting wraps it, for restoring as a host restores a saved session. */
juce::MemoryBlock withStateProperty (const juce::MemoryBlock& hostState,
                                     const juce::String& name,
                                     const juce::var& value)
{
    auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(),
                                                         static_cast<int> (hostState.getSize()));
    auto inner = knock::test::pluginStateOf (hostState);
    auto* component = outer != nullptr ? outer->getChildByName ("IComponent") : nullptr;
    if (inner == nullptr || component == nullptr)
        return {};

    inner->setAttribute (name, value.toString());
    juce::MemoryBlock innerBlock;
    juce::AudioProcessor::copyXmlToBinary (*inner, innerBlock);
    component->deleteAllTextElements();
    component->addTextElement (innerBlock.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*outer, result);
    return result;
}

using knock::places::panelArea;
using knock::places::tabArea;
using knock::places::viewHeight;
using knock::places::viewWidth;

// The shown panel's name is written in the accent colour in its top 44 px.
const auto panelNameArea =
    juce::Rectangle<float> (panelArea.getX() + 20.0f, panelArea.getY(), 160.0f, 44.0f);
// Below the panel's header line: its sections and their controls.
const auto panelBodyArea =
    panelArea.withTrimmedTop (56.0f).reduced (20.0f, 0.0f).withTrimmedBottom (10.0f);

bool near (std::uint32_t argb, juce::Colour colour)
{
    const auto c = juce::Colour (argb);
    return std::abs (c.getRed() - colour.getRed()) <= 6 &&
           std::abs (c.getGreen() - colour.getGreen()) <= 6 &&
           std::abs (c.getBlue() - colour.getBlue()) <= 6;
}

/** How many pixels of a part of the view (in view units) have about this colour, of how many. */
std::pair<int, int> countColour (const knock::test::WindowPixels& pixels,
                                 juce::Rectangle<float> viewArea,
                                 juce::Colour colour)
{
    const auto scale = static_cast<float> (pixels.width) / viewWidth;
    const auto area = (viewArea * scale)
                          .getSmallestIntegerContainer()
                          .getIntersection ({pixels.width, pixels.height});
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (pixels.at (x, y), colour) ? 1 : 0;
    return {count, area.getWidth() * area.getHeight()};
}

/** What is wrong with a capture of the editor that should show tab `tab`; empty when it does. */
std::string tabProblems (const knock::test::WindowPixels& pixels, int tab)
{
    if (pixels.width == 0)
        return "the window is not on screen";
    if (std::abs (pixels.height - juce::roundToInt (pixels.width * viewHeight / viewWidth)) > 2)
        return "the window is " + std::to_string (pixels.width) + " x " +
               std::to_string (pixels.height);

    std::string problems;
    const auto note = [&problems] (const std::string& text) { problems += text + "; "; };

    // The selected tab is filled with its module's colour; the others show it at most in their dot.
    for (int i = 0; i < 8; ++i)
    {
        const auto [count, total] =
            countColour (pixels, tabArea (i).reduced (4.0f), knock::accentColour (i));
        const auto share = static_cast<float> (count) / static_cast<float> (std::max (total, 1));
        if (i == tab ? share < 0.5f : share > 0.15f)
            note ("tab " + std::to_string (i) + " is " +
                  std::to_string (juce::roundToInt (share * 100.0f)) + "% its colour");
    }

    // The panel's name is written in its module's colour, and in no other module's.
    std::array<int, 8> nameCounts {};
    for (int i = 0; i < 8; ++i)
        nameCounts[static_cast<size_t> (i)] =
            countColour (pixels, panelNameArea, knock::accentColour (i)).first;
    const auto shown = nameCounts[static_cast<size_t> (tab)];
    if (shown < 20)
        note ("the panel's name has " + std::to_string (shown) + " pixels of its colour");
    for (int i = 0; i < 8; ++i)
        if (i != tab && nameCounts[static_cast<size_t> (i)] * 4 > shown)
            note ("the panel's name has " + std::to_string (nameCounts[static_cast<size_t> (i)]) +
                  " pixels of module " + std::to_string (i) + "'s colour");

    return problems;
}

/** Pixels that differ between two captures of the same size in a part of the view. */
int differingPixels (const knock::test::WindowPixels& a,
                     const knock::test::WindowPixels& b,
                     juce::Rectangle<float> viewArea)
{
    const auto scale = static_cast<float> (a.width) / viewWidth;
    const auto area =
        (viewArea * scale).getSmallestIntegerContainer().getIntersection ({a.width, a.height});
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.at (x, y) != b.at (x, y) ? 1 : 0;
    return count;
}

/** Keeps a capture as a PNG beside the test program when KNOCKWELL_SAVE_CAPTURES is set, for
    looking at. */
void saveCapture (const knock::test::WindowPixels& pixels, const juce::String& name)
{
    if (juce::SystemStats::getEnvironmentVariable ("KNOCKWELL_SAVE_CAPTURES", {}).isEmpty() ||
        pixels.width == 0)
        return;

    juce::Image image (juce::Image::RGB, pixels.width, pixels.height, false);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            image.setPixelAt (x, y, juce::Colour (pixels.at (x, y)));

    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getSiblingFile ("editor-captures");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** The editor's window id on the X server. */
unsigned long windowOf (juce::Component& editor)
{
    auto* peer = editor.getPeer();
    return peer != nullptr
               ? static_cast<unsigned long> (
                     reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()))
               : 0;
}

/** Captures the window until it shows tab `tab` or 10 s have passed; the last capture. */
knock::test::WindowPixels waitForTab (juce::Component& editor, int tab)
{
    knock::test::WindowPixels pixels;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    do
    {
        pumpMessages (20);
        pixels = knock::test::captureWindow (windowOf (editor));
    } while (!tabProblems (pixels, tab).empty() && juce::Time::getMillisecondCounter() < deadline);
    return pixels;
}

/** Hides the editor, then deletes it. The framework's host side answers the plug-in window's
    last configure event with a callback that must run before the window goes; a hidden window gets
    no more of them. */
void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    editor->setVisible (false);
    pumpMessages (60);
    editor.reset();
    pumpMessages (10);
}
} // namespace

/** The plug-in loaded and prepared, its settings in a throwaway HOME, the display held for this
    test's windows. Skips without a display. */
class Vst3HostEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display: run under xvfb-run";

        turn = std::make_unique<knock::test::DisplayTurn>();
        knock::test::tolerateXErrors();
        home = std::make_unique<knock::test::SwappedHome> ("knockwell-host-");

        plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        prepare (*plugin, 48000.0, 256);
    }

    /** The editor in a window of its own on the screen, as a host opens it. */
    std::unique_ptr<juce::AudioProcessorEditor> openEditor()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
        if (editor == nullptr)
            return {};

        // The plug-in's own copy of the framework may have put its handler in place of ours.
        knock::test::tolerateXErrors();
        editor->addToDesktop (0);
        editor->setVisible (true);
        return editor;
    }

    std::unique_ptr<knock::test::DisplayTurn> turn;
    std::unique_ptr<knock::test::SwappedHome> home;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_F (Vst3HostEditor, OpensResizesAndReopensWhileAudioRuns)
{
    const auto settings = home->folder.getChildFile (".config/Cindervale Audio/Knockwell.settings");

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
        auto editor = openEditor();
        ASSERT_NE (editor, nullptr);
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

        closeEditor (editor);
    }

    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 100);

    plugin.reset();
    EXPECT_DOUBLE_EQ (storedScale (settings), double (float (lastWidth) / 1240.0f));
}

// A host restores a session whose editor was left on a tab: the real window shows that tab
// selected and its panel, for each of the eight.
TEST_F (Vst3HostEditor, ShowsTheRestoredTabsPanelInTheWindow)
{
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    std::vector<knock::test::WindowPixels> captures;
    for (int tab = 0; tab < 8; ++tab)
    {
        const juce::String name (knock::moduleNames[static_cast<size_t> (tab)]);
        SCOPED_TRACE (name.toStdString());

        const auto state = withStateProperty (saved, "panel", tab);
        ASSERT_GT (state.getSize(), 0u);
        plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

        auto editor = openEditor();
        ASSERT_NE (editor, nullptr);

        captures.push_back (waitForTab (*editor, tab));
        EXPECT_EQ (tabProblems (captures.back(), tab), "");
        saveCapture (captures.back(), "tab-" + juce::String (tab) + "-" + name);

        closeEditor (editor);
    }

    // Each panel is its own: no two tabs show the same controls below the header.
    for (size_t a = 0; a < captures.size(); ++a)
        for (size_t b = a + 1; b < captures.size(); ++b)
        {
            if (captures[a].width != captures[b].width || captures[a].height != captures[b].height)
                continue; // reported above
            const auto scale = static_cast<float> (captures[a].width) / viewWidth;
            const auto area = panelBodyArea.getWidth() * panelBodyArea.getHeight() * scale * scale;
            EXPECT_GT (differingPixels (captures[a], captures[b], panelBodyArea), area * 0.02f)
                << knock::moduleNames[a] << " and " << knock::moduleNames[b];
        }
}

// A user clicks the tabs in the real window: each shows its panel there and becomes the tab the
// host saves with the session.
TEST_F (Vst3HostEditor, ClickedTabShowsItsPanelAndIsSaved)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    const auto opened = waitForTab (*editor, 0);
    ASSERT_EQ (tabProblems (opened, 0), "");
    const auto scale = static_cast<float> (opened.width) / viewWidth;

    // Every tab once, each reached from a different one, back to the first on the way.
    for (const auto tab : {3, 7, 0, 5, 1, 6, 2, 4})
    {
        SCOPED_TRACE (knock::moduleNames[static_cast<size_t> (tab)]);
        const auto target = (tabArea (tab) * scale).getCentre().roundToInt();
        ASSERT_TRUE (knock::test::clickWindow (windowOf (*editor), target.x, target.y))
            << "the X server has no test extension";

        EXPECT_EQ (tabProblems (waitForTab (*editor, tab), tab), "");

        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        const auto state = knock::test::pluginStateOf (saved);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getIntAttribute ("panel", -1), tab);
    }

    closeEditor (editor);
}
