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

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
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

bool near (std::uint32_t argb, juce::Colour colour, int tolerance = 6)
{
    const auto c = juce::Colour (argb);
    return std::abs (c.getRed() - colour.getRed()) <= tolerance &&
           std::abs (c.getGreen() - colour.getGreen()) <= tolerance &&
           std::abs (c.getBlue() - colour.getBlue()) <= tolerance;
}

/** How many pixels of a part of the view (in view units) have about this colour, of how many. */
std::pair<int, int> countColour (const knock::test::WindowPixels& pixels,
                                 juce::Rectangle<float> viewArea,
                                 juce::Colour colour,
                                 int tolerance = 6)
{
    const auto scale = static_cast<float> (pixels.width) / viewWidth;
    const auto area = (viewArea * scale)
                          .getSmallestIntegerContainer()
                          .getIntersection ({pixels.width, pixels.height});
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (pixels.at (x, y), colour, tolerance) ? 1 : 0;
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

namespace
{
using knock::places::inWindow;
namespace places = knock::places;

constexpr int factoryPresetCount = 34;

/** The share of a part of the view (in view units) that has about this colour. */
float colourShare (const knock::test::WindowPixels& pixels,
                   juce::Rectangle<float> viewArea,
                   juce::Colour colour)
{
    const auto [count, total] = countColour (pixels, viewArea, colour);
    return static_cast<float> (count) / static_cast<float> (std::max (total, 1));
}

/** A small square of the view around a place. */
juce::Rectangle<float> around (juce::Point<float> place, float size = 10.0f)
{
    return juce::Rectangle<float> (size, size).withCentre (place);
}

/** Whether the window shows the bypass veil: the card with its title over a dimmed MASTER
    column. */
bool showsVeil (const knock::test::WindowPixels& pixels)
{
    return colourShare (pixels, places::masterCorner, knock::Palette::panel) < 0.2f &&
           countColour (pixels, places::bypassTitle, knock::Palette::text).first > 40;
}

/** Whether the window shows a toast, written in gold along the bottom of the scope. */
bool showsToast (const knock::test::WindowPixels& pixels)
{
    return countColour (pixels, places::toastStrip, knock::Palette::gold, 24).first > 40;
}

/** Whether the window shows the save or delete card, its title written in gold. */
bool showsPresetCard (const knock::test::WindowPixels& pixels)
{
    return countColour (pixels, places::presetCardTitle, knock::Palette::gold).first > 40;
}

std::string text (float value) { return juce::String (value, 3).toStdString(); }
} // namespace

/** One editor open in a real window, driven by XTest input at places scaled to the window, and
    what the host sees of the plug-in afterwards. */
class Vst3HostEditorInput : public Vst3HostEditor
{
protected:
    void SetUp() override
    {
        Vst3HostEditor::SetUp();
        presetFolder = home->folder.getChildFile ("Documents/Knockwell/Presets");
    }

    void TearDown() override
    {
        if (editor != nullptr)
            closeEditor (editor);
        Vst3HostEditor::TearDown();
    }

    /** Opens the editor and waits until its window shows the first tab. */
    void open()
    {
        editor = openEditor();
        ASSERT_NE (editor, nullptr);
        window = windowOf (*editor);
        const auto pixels = waitForTab (*editor, 0);
        ASSERT_EQ (tabProblems (pixels, 0), "");
        width = pixels.width;
    }

    juce::Point<int> at (juce::Point<float> place) const { return inWindow (place, width); }

    /** Gives the keyboard to a window of the host's own, as when the user comes to the plug-in
        from the host's main window. */
    void focusHostWindow()
    {
        if (!hostWindow.isOnDesktop())
        {
            hostWindow.setWantsKeyboardFocus (true);
            hostWindow.setBounds (0, 900, 200, 100);
            hostWindow.addToDesktop (0);
            hostWindow.setVisible (true);
        }
        hostWindow.toFront (true);
        hostWindow.grabKeyboardFocus();
        waitUntil ([&] { return hostWindow.hasKeyboardFocus (false); }, 2000);
    }

    /** Presses at a place and lets go a moment later, as a hand does: the plug-in sees the press
        before the release. */
    void click (juce::Point<float> place)
    {
        const auto p = at (place);
        ASSERT_TRUE (knock::test::pressInWindow (window, p.x, p.y))
            << "the X server has no test extension";
        pumpMessages (60);
        ASSERT_TRUE (knock::test::releaseButton());
    }

    /** Moves the pointer off the controls, so that none is drawn as hovered. */
    void moveAway()
    {
        const auto p = at (places::emptySpace);
        knock::test::movePointer (window, p.x, p.y);
    }

    /** Two clicks at a place, as quick as a hand gives them. */
    void doubleClick (juce::Point<float> place)
    {
        const auto p = at (place);
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE (knock::test::pressInWindow (window, p.x, p.y));
            pumpMessages (30);
            ASSERT_TRUE (knock::test::releaseButton());
            pumpMessages (60);
        }
    }

    /** Drags upwards from a place by `up` view units, as a user turns a knob up. */
    void dragUp (juce::Point<float> place, float up)
    {
        const auto from = at (place), to = at (place.translated (0.0f, -up));
        ASSERT_TRUE (knock::test::dragInWindow (window, from.x, from.y, to.x, to.y));
    }

    void key (const char* name) { ASSERT_TRUE (knock::test::pressKey (name)) << name; }

    knock::test::WindowPixels capture() const { return knock::test::captureWindow (window); }

    /** Lets the plug-in work until the condition holds or the time is up; whether it held. */
    template <typename Condition> bool waitUntil (Condition condition, int milliseconds = 5000)
    {
        const auto deadline =
            juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            pumpMessages (20);
        }
        return true;
    }

    /** Lets the plug-in work for a while and tells whether the condition held all along: for what
        must not happen. */
    template <typename Condition> bool holdsFor (Condition condition, int milliseconds = 600)
    {
        const auto end =
            juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (!condition())
                return false;
            pumpMessages (20);
        }
        return condition();
    }

    /** Captures until the window shows what the condition looks for, or 3 s have passed. */
    template <typename Condition> knock::test::WindowPixels waitForLook (Condition condition)
    {
        knock::test::WindowPixels pixels;
        waitUntil (
            [&]
            {
                pixels = capture();
                return pixels.width > 0 && condition (pixels);
            },
            3000);
        return pixels;
    }

    /** A parameter's normalised value as the host sees it. */
    float value (const char* id)
    {
        auto* parameter = knock::test::findParameter (*plugin, id);
        return parameter != nullptr ? parameter->getValue() : -1.0f;
    }

    void setValue (const char* id, float normalised)
    {
        if (auto* parameter = knock::test::findParameter (*plugin, id))
            parameter->setValueNotifyingHost (normalised);
    }

    float defaultValue (const char* id)
    {
        auto* parameter = knock::test::findParameter (*plugin, id);
        return parameter != nullptr ? parameter->getDefaultValue() : -1.0f;
    }

    /** A property of the plug-in's state as the host saves it ("preset", "userPreset", "panel"). */
    juce::var stateProperty (const char* name)
    {
        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        const auto state = knock::test::pluginStateOf (saved);
        return state != nullptr && state->hasAttribute (name)
                   ? juce::var (state->getStringAttribute (name))
                   : juce::var();
    }

    int currentPreset() { return static_cast<int> (stateProperty ("preset")); }
    juce::String currentUserPreset() { return stateProperty ("userPreset").toString(); }

    /** Clicks a tab and waits until the window shows its panel. */
    void showTab (int tab)
    {
        click (places::tab (tab));
        EXPECT_EQ (tabProblems (waitForTab (*editor, tab), tab), "") << "tab " << tab;
    }

    /** The pop-up list that a press on the chooser opens: a window of its own on the screen. */
    unsigned long openPresetList()
    {
        const auto before = knock::test::topLevelWindows();
        // The list opens over the chooser. The pointer leaves before it opens, so that the list
        // highlights the current preset's entry and not the one under the pointer.
        const auto p = at (places::presetChooser), away = at (places::emptySpace);
        EXPECT_TRUE (knock::test::clickWindow (window, p.x, p.y));
        knock::test::movePointer (window, away.x, away.y);
        unsigned long list = 0;
        waitUntil (
            [&]
            {
                for (const auto w : knock::test::topLevelWindows())
                    if (std::find (before.begin(), before.end(), w) == before.end())
                        list = w;
                return list != 0;
            });
        return list;
    }

    /** Opens the chooser's list and picks the entry `steps` entries away from the current preset's
        with the arrow keys and return, as a user does in a list taller than the screen; upwards
        from the first entry wraps to the last. */
    void chooseFromList (int steps)
    {
        const auto list = openPresetList();
        ASSERT_NE (list, 0u) << "the chooser's list did not open";
        for (int i = 0; i < std::abs (steps); ++i)
            key (steps > 0 ? "Down" : "Up");
        key ("Return");
        EXPECT_TRUE (waitUntil (
            [&]
            {
                const auto open = knock::test::topLevelWindows();
                return std::find (open.begin(), open.end(), list) == open.end();
            }))
            << "the chooser's list stayed open";
    }

    juce::File presetFile (const juce::String& name) const
    {
        return presetFolder.getChildFile (name + ".knockwellpreset");
    }

    /** A user preset file as the plug-in writes them, with a few settings. */
    void writeUserPreset (const juce::String& name, float room)
    {
        juce::XmlElement root ("KnockPreset");
        root.setAttribute ("name", name);
        root.setAttribute ("version", 1);
        for (const auto& [id, v] : {std::pair<const char*, double> {"room", room}, {"glue", 25.0}})
        {
            auto* element = root.createNewChildElement ("PARAM");
            element->setAttribute ("id", id);
            element->setAttribute ("value", v);
        }
        presetFolder.createDirectory();
        ASSERT_TRUE (root.writeTo (presetFile (name), {}));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Component hostWindow;
    unsigned long window = 0;
    int width = 0;
    juce::File presetFolder;
};

namespace
{
enum class Gesture
{
    click,
    dragUp,
    doubleClick
};

/** What a gesture must do to what the host sees. */
enum class Change
{
    toggles,          // a switch flips
    becomes,          // takes the value `target` (normalised)
    rises,            // goes up
    returnsToDefault, // goes back to its default (moved away first)
    stays,            // does not move
    stepsPreset       // the current factory preset moves by `target`, wrapping around
};

/** What the window must show afterwards. */
enum class Shows
{
    nothingChecked,
    lit,     // `area` is mostly `colour` when the switch ends on (or the choice is made), else not
    changed, // `area` looks different from before the gesture
    veil,    // the bypass veil, exactly while bypass is on
    toast    // a new toast
};

struct ControlCase
{
    std::string control;
    int tab; // the tab clicked first, or -1
    Gesture gesture;
    juce::Point<float> place;
    const char* watched; // a parameter id, or "preset" for the current factory preset
    Change change;
    float target;
    Shows shows;
    juce::Rectangle<float> area;
    juce::Colour colour;
    int presetAfter = -2;   // the factory preset that must then be current; -2: not checked
    float litShare = 0.25f; // how much of `area` a lit control covers at least
};

const char* switchOfCard (int card) { return knock::moduleSwitchIds[static_cast<size_t> (card)]; }

/** Every kind of control of the editor, each as a user works it, in an order where each case
    starts from where the previous ones left the plug-in. */
std::vector<ControlCase> controlCases()
{
    using knock::accentColour;
    using knock::Palette;
    std::vector<ControlCase> cases;

    const auto addSourcePills = [&cases] (const std::string& when, auto presetAfter)
    {
        const std::array<const char*, 6> names {"KIT", "KICK", "SNARE", "HATS", "TOMS", "ROOM"};
        for (const auto source : {1, 2, 3, 4, 5, 0})
            cases.push_back (
                {"SOURCE pill " + std::string (names[static_cast<size_t> (source)]) + " " + when,
                 -1,
                 Gesture::click,
                 places::sourcePill (source),
                 "source",
                 Change::becomes,
                 static_cast<float> (source) / 5.0f,
                 Shows::toast,
                 {},
                 {},
                 presetAfter (source)});
    };

    // On a fresh instance each source pill loads its source's starter, which still counts as
    // untouched for the next pill.
    addSourcePills ("on an untouched starter",
                    [] (int source)
                    {
                        const std::array<int, 6> starters {1, 12, 17, 22, 25, 28};
                        return starters[static_cast<size_t> (source)];
                    });

    cases.push_back ({"next preset arrow",
                      -1,
                      Gesture::click,
                      places::nextPreset,
                      "preset",
                      Change::stepsPreset,
                      1.0f,
                      Shows::changed,
                      juce::Rectangle<float> (809, 14, 330, 30),
                      {}});
    cases.push_back ({"previous preset arrow",
                      -1,
                      Gesture::click,
                      places::previousPreset,
                      "preset",
                      Change::stepsPreset,
                      -1.0f,
                      Shows::changed,
                      juce::Rectangle<float> (809, 14, 330, 30),
                      {}});
    for (const auto* name : {"bypass button (on)", "bypass button (off)"})
        cases.push_back ({name,
                          -1,
                          Gesture::click,
                          places::bypass,
                          "bypass",
                          Change::toggles,
                          0.0f,
                          Shows::veil,
                          {},
                          {}});

    for (int card = 0; card < 6; ++card)
        cases.push_back ({"on switch of macro card " + std::to_string (card),
                          -1,
                          Gesture::click,
                          places::cardSwitch (card),
                          switchOfCard (card),
                          Change::toggles,
                          0.0f,
                          Shows::lit,
                          around (places::cardSwitch (card), 8.0f),
                          accentColour (card)});
    cases.push_back ({"knob of the GLUE card",
                      -1,
                      Gesture::dragUp,
                      places::cardKnob (1),
                      "glue",
                      Change::rises,
                      0.0f,
                      Shows::changed,
                      around (places::cardKnob (1), 90.0f),
                      {}});

    for (int tab = 0; tab < 7; ++tab)
        cases.push_back (
            {"ON switch of panel " + std::string (knock::moduleNames[static_cast<size_t> (tab)]),
             tab,
             Gesture::click,
             places::panelSwitch,
             switchOfCard (tab),
             Change::toggles,
             0.0f,
             Shows::lit,
             juce::Rectangle<float> (36.0f, 12.0f).withCentre (places::panelSwitch),
             accentColour (tab)});
    // OUTPUT's panel has no switch where the others have theirs.
    cases.push_back ({"OUTPUT panel where the others have their ON switch",
                      7,
                      Gesture::click,
                      places::panelSwitch,
                      "clipOn",
                      Change::stays,
                      0.0f,
                      Shows::nothingChecked,
                      {},
                      {}});

    cases.push_back ({"AUTO LEVEL",
                      -1,
                      Gesture::click,
                      places::autoLevel,
                      "autoLevel",
                      Change::toggles,
                      0.0f,
                      Shows::lit,
                      juce::Rectangle<float> (36.0f, 12.0f).withCentre (places::autoLevel),
                      Palette::teal});
    cases.push_back ({"CLIP",
                      -1,
                      Gesture::click,
                      places::clip,
                      "clipOn",
                      Change::toggles,
                      0.0f,
                      Shows::lit,
                      juce::Rectangle<float> (24.0f, 12.0f).withCentre (places::clip),
                      Palette::red});

    // A tile of each panel that has them; a chosen tile is outlined and drawn in the colour.
    struct Tile
    {
        int module, mode;
        const char* name;
        const char* parameter;
        float value, width;
    };
    for (const auto& t : {Tile {3, 2, "DRIVE mode tile CRUNCH", "driveMode", 0.5f, 120.0f},
                          Tile {4, 1, "BOOM mode tile SUB", "boomMode", 1.0f, 180.0f},
                          Tile {5, 3, "ROOM mode tile REVERSE", "roomMode", 1.0f, 110.0f}})
        cases.push_back ({t.name,
                          t.module,
                          Gesture::click,
                          places::modeTile (t.module, t.mode),
                          t.parameter,
                          Change::becomes,
                          t.value,
                          Shows::lit,
                          juce::Rectangle<float> (t.width, 40.0f)
                              .withCentre (places::modeTile (t.module, t.mode)),
                          accentColour (t.module),
                          -2,
                          0.01f});
    cases.push_back ({"GLUE ratio 10:1",
                      1,
                      Gesture::click,
                      places::glueRatioLast,
                      "glueRatio",
                      Change::becomes,
                      1.0f,
                      Shows::lit,
                      around (places::glueRatioLast, 8.0f),
                      accentColour (1)});
    cases.push_back ({"SNAP TO NOTE",
                      4,
                      Gesture::click,
                      places::snapToNote,
                      "boomSnap",
                      Change::toggles,
                      0.0f,
                      Shows::lit,
                      around (places::snapToNote.withX (64.0f), 5.0f),
                      accentColour (4)});
    cases.push_back ({"DRIVE knob drag",
                      3,
                      Gesture::dragUp,
                      places::driveKnob,
                      "drive",
                      Change::rises,
                      0.0f,
                      Shows::changed,
                      around (places::driveKnob, 80.0f),
                      {}});
    cases.push_back ({"DRIVE knob double-click",
                      3,
                      Gesture::doubleClick,
                      places::driveKnob,
                      "drive",
                      Change::returnsToDefault,
                      0.0f,
                      Shows::changed,
                      around (places::driveKnob, 80.0f),
                      {}});
    cases.push_back ({"Input knob double-click",
                      -1,
                      Gesture::doubleClick,
                      places::inputKnob,
                      "inGain",
                      Change::returnsToDefault,
                      0.0f,
                      Shows::changed,
                      around (places::inputKnob, 50.0f),
                      {}});

    // The settings now differ from Kit Starter's: a pill only sets the source.
    addSourcePills ("on changed settings", [] (int) { return 1; });
    return cases;
}
} // namespace

// Every kind of control, clicked, dragged or double-clicked in the real window: each reaches the
// parameter the host sees and shows what it did.
TEST_F (Vst3HostEditorInput, EveryKindOfControlWorksInTheWindow)
{
    open();
    ASSERT_GT (width, 0);

    for (const auto& c : controlCases())
    {
        SCOPED_TRACE (c.control);
        if (c.tab >= 0)
            showTab (c.tab);

        const auto watchesPreset = std::string (c.watched) == "preset";
        const auto read = [&]
        { return watchesPreset ? static_cast<float> (currentPreset()) : value (c.watched); };

        if (c.change == Change::returnsToDefault &&
            std::abs (read() - defaultValue (c.watched)) < 0.01f)
        {
            setValue (c.watched, defaultValue (c.watched) < 0.5f ? 0.8f : 0.2f);
            pumpMessages (100);
        }

        focusHostWindow();
        const auto before = read();
        const auto look = capture();

        if (c.gesture == Gesture::click)
            click (c.place);
        else if (c.gesture == Gesture::dragUp)
            dragUp (c.place, 60.0f);
        else
            doubleClick (c.place);
        moveAway();

        auto expected = c.target;
        std::string wanted;
        std::function<bool (float)> done;
        switch (c.change)
        {
            case Change::toggles:
                expected = before > 0.5f ? 0.0f : 1.0f;
                wanted = "to switch to " + text (expected);
                break;
            case Change::becomes:
                wanted = "to become " + text (expected);
                break;
            case Change::rises:
                wanted = "to rise from " + text (before);
                done = [before] (float v) { return v > before + 0.01f; };
                break;
            case Change::returnsToDefault:
                expected = defaultValue (c.watched);
                wanted = "to return to its default " + text (expected);
                break;
            case Change::stays:
                wanted = "to stay at " + text (before);
                break;
            case Change::stepsPreset:
                expected = static_cast<float> (
                    (static_cast<int> (before) + static_cast<int> (c.target) + factoryPresetCount) %
                    factoryPresetCount);
                wanted = "to step to preset " + text (expected);
                break;
        }
        if (!done)
            done = [expected] (float v) { return std::abs (v - expected) < 0.005f; };

        const auto reached = c.change == Change::stays
                                 ? holdsFor ([&] { return std::abs (read() - before) < 0.005f; })
                                 : waitUntil ([&] { return done (read()); });
        EXPECT_TRUE (reached) << c.control << ": expected " << c.watched << " " << wanted
                              << ", saw " << text (read());

        if (c.presetAfter > -2)
        {
            EXPECT_EQ (currentPreset(), c.presetAfter)
                << c.control << ": expected factory preset " << c.presetAfter << " to be current";
        }

        switch (c.shows)
        {
            case Shows::nothingChecked:
                break;
            case Shows::lit:
            {
                const auto on = c.change != Change::toggles || read() > 0.5f;
                const auto pixels = waitForLook (
                    [&] (const auto& p)
                    { return (colourShare (p, c.area, c.colour) > c.litShare) == on; });
                EXPECT_EQ (colourShare (pixels, c.area, c.colour) > c.litShare, on)
                    << c.control << ": expected it drawn " << (on ? "lit" : "unlit") << ", saw "
                    << juce::roundToInt (colourShare (pixels, c.area, c.colour) * 100.0f)
                    << "% of its colour";
                break;
            }
            case Shows::changed:
            {
                const auto pixels = waitForLook (
                    [&] (const auto& p) { return differingPixels (look, p, c.area) > 20; });
                EXPECT_GT (differingPixels (look, pixels, c.area), 20)
                    << c.control << ": the window shows no change there";
                break;
            }
            case Shows::veil:
            {
                const auto bypassed = value ("bypass") > 0.5f;
                const auto pixels =
                    waitForLook ([&] (const auto& p) { return showsVeil (p) == bypassed; });
                EXPECT_EQ (showsVeil (pixels), bypassed)
                    << c.control << ": expected the veil and its card "
                    << (bypassed ? "shown" : "gone");
                break;
            }
            case Shows::toast:
            {
                const auto pixels = waitForLook (
                    [&] (const auto& p) {
                        return showsToast (p) && differingPixels (look, p, places::toastStrip) > 40;
                    });
                EXPECT_TRUE (showsToast (pixels) &&
                             differingPixels (look, pixels, places::toastStrip) > 40)
                    << c.control << ": expected a new toast over the scope";
                break;
            }
        }
        saveCapture (capture(), juce::String (c.control).replaceCharacters (" :()", "____"));
    }
}

// The chooser's list, opened with a click and worked with the keys as in a list taller than the
// screen: a factory preset, a user preset, then the same user preset again after a change, which
// reloads it.
TEST_F (Vst3HostEditorInput, ChooserLoadsFactoryAndUserPresets)
{
    writeUserPreset ("Tight Room", 40.0f);
    open();
    ASSERT_EQ (currentPreset(), 0);

    // Default is highlighted when the list opens; Console Glue is two entries further.
    chooseFromList (2);
    EXPECT_TRUE (waitUntil ([&] { return currentPreset() == 2; }))
        << "expected factory preset 2 current, saw " << currentPreset();
    EXPECT_TRUE (showsToast (waitForLook (showsToast))) << "no toast for the factory preset";

    // The user presets follow the 34 factory presets.
    chooseFromList (factoryPresetCount - 2);
    EXPECT_TRUE (waitUntil ([&] { return currentUserPreset() == "Tight Room"; }))
        << "expected the user preset current, saw \"" << currentUserPreset() << "\"";
    const auto loadedRoom = value ("room");
    EXPECT_TRUE (showsToast (waitForLook (showsToast))) << "no toast for the user preset";

    // Changed, then chosen again once its first toast is gone.
    setValue ("room", loadedRoom > 0.5f ? 0.1f : 0.9f);
    EXPECT_TRUE (waitUntil ([&] { return !showsToast (capture()); }, 8000));
    chooseFromList (0);
    EXPECT_TRUE (waitUntil ([&] { return std::abs (value ("room") - loadedRoom) < 0.001f; }))
        << "choosing the current user preset again did not reload it: room is "
        << text (value ("room")) << ", the preset has " << text (loadedRoom);
    EXPECT_TRUE (showsToast (waitForLook (showsToast))) << "no toast for the reloaded user preset";
}

// The save card from the list: keys typed right away go into the name field, return saves the
// preset where the user's presets live and lists it; escape closes a second card unsaved. Arrow
// keys do not step presets while it is open.
TEST_F (Vst3HostEditorInput, SaveCardTakesTypedNameAndReturnSaves)
{
    open();
    ASSERT_EQ (currentPreset(), 0);

    // From Default the list wraps upwards to its commands: open the folder, then save.
    chooseFromList (-2);
    ASSERT_TRUE (showsPresetCard (waitForLook (showsPresetCard))) << "the save card did not open";

    ASSERT_TRUE (knock::test::typeText ("Warm Kit"));
    key ("Return");
    EXPECT_TRUE (waitUntil ([&] { return presetFile ("Warm Kit").existsAsFile(); }))
        << "return did not save the typed name; the current user preset is \""
        << currentUserPreset() << "\"";
    EXPECT_FALSE (
        showsPresetCard (waitForLook ([] (const auto& p) { return !showsPresetCard (p); })))
        << "the save card stayed open";
    EXPECT_EQ (currentUserPreset(), "Warm Kit");

    // Listed: the list opens on its entry, the last one after the factory presets.
    chooseFromList (-1);
    EXPECT_TRUE (waitUntil ([&] { return currentPreset() == factoryPresetCount - 1; }))
        << "the list did not open on the saved preset; up from there chose preset "
        << currentPreset();
    chooseFromList (1);
    EXPECT_TRUE (waitUntil ([&] { return currentUserPreset() == "Warm Kit"; }))
        << "the saved preset is not listed after the factory presets";

    // From the user preset, "Save preset as..." is the next entry.
    chooseFromList (1);
    ASSERT_TRUE (showsPresetCard (waitForLook (showsPresetCard)))
        << "the save card did not open again";
    key ("Down");
    EXPECT_TRUE (holdsFor ([&] { return currentUserPreset() == "Warm Kit"; }))
        << "an arrow key stepped the preset while the save card was open";
    ASSERT_TRUE (knock::test::typeText ("Other"));
    key ("Escape");
    EXPECT_FALSE (
        showsPresetCard (waitForLook ([] (const auto& p) { return !showsPresetCard (p); })))
        << "escape did not close the save card";
    EXPECT_TRUE (holdsFor ([&] { return !presetFile ("Other").exists(); }));
    EXPECT_EQ (currentUserPreset(), "Warm Kit");
}

/** The rows of a capture of the chooser's list that are separator lines: across the list's width
    one colour that is not the list's background (its outline at the bottom left out). */
std::vector<int> separatorRows (const knock::test::WindowPixels& list)
{
    std::vector<int> rows;
    for (int y = 0; y < list.height - 8; ++y)
    {
        const auto first = list.at (10, y);
        bool line = !near (first, knock::Palette::panel, 12);
        for (int x = 10; line && x < list.width - 10; ++x)
            line = near (list.at (x, y), juce::Colour (first), 3);
        if (line)
            rows.push_back (y);
    }
    return rows;
}

// The save command clicked in the list, as a hand picks it (the list closing after a click in it
// hands the keyboard back to the window): keys typed right away still go into the name field.
TEST_F (Vst3HostEditorInput, SaveCardChosenWithAClickTakesTypedName)
{
    open();
    const auto list = openPresetList();
    ASSERT_NE (list, 0u) << "the chooser's list did not open";

    // Its end, where the commands are, follows the last separator: three entries of one height.
    knock::test::WindowPixels pixels;
    std::vector<int> separators;
    const auto middle = at (places::presetChooser).x - at ({809.0f, 0.0f}).x;
    for (int notches = 0; notches < 10; ++notches)
    {
        knock::test::scrollInWindow (list, middle, 40, 10);
        pumpMessages (100);
    }
    ASSERT_TRUE (waitUntil (
        [&]
        {
            pixels = knock::test::captureWindow (list);
            separators = separatorRows (pixels);
            return pixels.height > 0 && !separators.empty() &&
                   pixels.height - separators.back() > 60;
        }))
        << "the end of the chooser's list did not come into view";
    const auto saveEntry = separators.back() + (pixels.height - separators.back()) / 6;
    knock::test::movePointer (list, pixels.width / 2, saveEntry);
    pumpMessages (150);
    ASSERT_TRUE (knock::test::pressInWindow (list, pixels.width / 2, saveEntry));
    pumpMessages (150);
    ASSERT_TRUE (knock::test::releaseButton());
    ASSERT_TRUE (showsPresetCard (waitForLook (showsPresetCard))) << "the save card did not open";

    ASSERT_TRUE (knock::test::typeText ("Clicked Kit"));
    key ("Return");
    EXPECT_TRUE (waitUntil ([&] { return presetFile ("Clicked Kit").existsAsFile(); }))
        << "return did not save the typed name";
}

// The delete card: return and escape do nothing and arrow keys do not step presets while it is
// open; its DELETE button removes the file.
TEST_F (Vst3HostEditorInput, DeleteCardIgnoresKeysAndDeletes)
{
    writeUserPreset ("Tight Room", 40.0f);
    open();

    chooseFromList (factoryPresetCount);
    ASSERT_TRUE (waitUntil ([&] { return currentUserPreset() == "Tight Room"; }))
        << "the user preset did not load from the list";

    // After the user preset's entry: save, then delete.
    const auto openDeleteCard = [&]
    {
        if (!showsPresetCard (capture()))
            chooseFromList (2);
        return showsPresetCard (waitForLook (showsPresetCard));
    };

    for (const auto* name : {"Return", "Escape", "Down"})
    {
        ASSERT_TRUE (openDeleteCard()) << "the delete card did not open";
        key (name);
        EXPECT_TRUE (holdsFor (
            [&]
            {
                return presetFile ("Tight Room").existsAsFile() &&
                       currentUserPreset() == "Tight Room" && showsPresetCard (capture());
            }))
            << name << " on the delete card did something: the file "
            << (presetFile ("Tight Room").existsAsFile() ? "is there" : "is gone")
            << ", the current user preset is \"" << currentUserPreset() << "\", the card is "
            << (showsPresetCard (capture()) ? "open" : "closed");
    }

    ASSERT_TRUE (openDeleteCard()) << "the delete card did not open";
    click (places::presetAction);
    EXPECT_TRUE (waitUntil ([&] { return !presetFile ("Tight Room").exists(); }))
        << "DELETE left the file";
    EXPECT_FALSE (
        showsPresetCard (waitForLook ([] (const auto& p) { return !showsPresetCard (p); })));
    EXPECT_EQ (currentUserPreset(), "");
}

// After a click anywhere in the editor the arrow keys step presets: on a button, a tile, a knob
// or empty space.
TEST_F (Vst3HostEditorInput, ArrowKeysStepPresetsAfterAnyClick)
{
    open();

    struct Click
    {
        const char* what;
        int tab;
        juce::Point<float> place;
    };
    for (const auto& c :
         {Click {"a button (the PUNCH card's on switch)", -1, places::cardSwitch (0)},
          Click {"a mode tile", 3, places::modeTile (3, 0)},
          Click {"a knob", -1, places::inputKnob},
          Click {"empty space", -1, places::emptySpace}})
    {
        SCOPED_TRACE (c.what);
        if (c.tab >= 0)
            showTab (c.tab);
        click (c.place);
        const auto before = currentPreset();

        key ("Down");
        EXPECT_TRUE (
            waitUntil ([&] { return currentPreset() == (before + 1) % factoryPresetCount; }))
            << "down after a click on " << c.what << ": expected preset " << before + 1 << ", saw "
            << currentPreset();
        key ("Up");
        EXPECT_TRUE (waitUntil ([&] { return currentPreset() == before; }))
            << "up after a click on " << c.what << ": expected preset " << before << ", saw "
            << currentPreset();
    }
}
