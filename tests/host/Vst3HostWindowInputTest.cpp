// Real clicks and key presses in the plug-in's editor under Wine, sent through the X server as a
// user's would be (see WineInput.h), each checked on what the host sees: a parameter or the state
// it saves with the session.
#include "EditorPlaces.h"
#include "HostedPlugin.h"
#include "WineInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <ostream>
#include <vector>

namespace
{
using knock::test::findParameter;
using knock::test::loadPlugin;
using knock::test::prepare;
using knock::test::pumpMessages;
namespace places = knock::places;

/** Pumps the message loop until `holds` is true or 5 s have passed; whether it came true. */
bool waitFor (const std::function<bool()>& holds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (!holds())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        pumpMessages (10);
    }
    return true;
}

/** The plug-in with its editor open in a window of its own, and the input sent to that window. */
struct Session
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<knock::test::WineInput> input;

    std::unique_ptr<juce::XmlElement> state() const
    {
        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        return knock::test::pluginStateOf (saved);
    }

    int panel() const
    {
        const auto s = state();
        return s != nullptr ? s->getIntAttribute ("panel", -1) : -1;
    }

    int preset() const
    {
        const auto s = state();
        return s != nullptr ? s->getIntAttribute ("preset", -1) : -1;
    }

    juce::String userPreset() const
    {
        const auto s = state();
        return s != nullptr ? s->getStringAttribute ("userPreset") : juce::String();
    }

    /** What the host has of the state, for failure messages. */
    std::string seenState() const
    {
        return "preset " + std::to_string (preset()) + ", user preset \"" +
               userPreset().toStdString() + "\", panel " + std::to_string (panel());
    }

    bool isOn (const char* id) const
    {
        auto* parameter = findParameter (*plugin, id);
        return parameter != nullptr && parameter->getValue() > 0.5f;
    }

    /** The entry of a choice parameter with `count` entries. */
    int choice (const char* id, int count) const
    {
        auto* parameter = findParameter (*plugin, id);
        return parameter != nullptr
                   ? juce::roundToInt (parameter->getValue() * static_cast<float> (count - 1))
                   : -1;
    }

    /** The pop-up list the plug-in has open: the tallest of the other windows, in the editor's
        coordinates, once it shows; empty when none opens. */
    juce::Rectangle<int> openList() const
    {
        juce::Rectangle<int> list;
        waitFor (
            [&]
            {
                // The largest: the list's shadow is drawn in thin windows along its sides.
                for (const auto& window : input->otherWindows())
                    if (window.getWidth() * window.getHeight() > list.getWidth() * list.getHeight())
                        list = window;
                return list.getHeight() > 100 && list.getWidth() > 100;
            });
        return list.getHeight() > 100 && list.getWidth() > 100
                   ? editor->getLocalArea (nullptr, list)
                   : juce::Rectangle<int>();
    }

    /** Waits until no pop-up list is open and the choice made in it has been handled. */
    bool listClosed() const
    {
        const auto closed = waitFor (
            [&]
            {
                for (const auto& window : input->otherWindows())
                    if (window.getHeight() > 100 && window.getWidth() > 100)
                        return false;
                return true;
            });
        // The chooser acts on the choice in a message it posts to itself.
        pumpMessages (100);
        return closed;
    }
};

/** Keys pressed in the open list, as in a list taller than the screen, ending with Return. */
bool chooseWithKeys (Session& s, const char* key, int times)
{
    for (int i = 0; i < times; ++i)
        if (!s.input->key (key))
            return false;
    return s.input->key ("Return") && s.listClosed();
}

/** One thing a user does and, unless it only prepares the next step, what the host then sees. */
struct Step
{
    const char* what;
    std::function<bool (Session&)> act;
    std::function<bool (const Session&)> seen;
};

struct InputCase
{
    const char* name;
    std::vector<Step> steps;
};

std::ostream& operator<< (std::ostream& out, const InputCase& c) { return out << c.name; }

std::string caseName (const ::testing::TestParamInfo<InputCase>& c) { return c.param.name; }

/** A click on a place of the view (EditorPlaces.h). */
Step clickAt (const char* what,
              juce::Point<float> place,
              std::function<bool (const Session&)> seen = nullptr)
{
    return {what,
            [place] (Session& s)
            { return s.input->click (places::inWindow (place, s.editor->getWidth())); },
            std::move (seen)};
}

/** Lets the list that just showed finish setting itself up under Wine (its shadow windows, its
    first highlight): keys that arrive before it has are lost or start from another entry. */
bool settleList()
{
    pumpMessages (500);
    return true;
}

/** Opens the chooser's list with a click. The pointer stays on the chooser, where the list opens
    with the current preset's entry: leaving the list would take its highlight away, and the keys
    would then start from its top. */
Step openChooserList()
{
    return {"the chooser's list opened",
            [] (Session& s)
            {
                return s.input->click (
                           places::inWindow (places::presetChooser, s.editor->getWidth())) &&
                       !s.openList().isEmpty() && settleList();
            },
            nullptr};
}

Step pressKey (const char* what, const char* key, std::function<bool (const Session&)> seen)
{
    return {what, [key] (Session& s) { return s.input->key (key); }, std::move (seen)};
}

const juce::String typedName = "Typed In Wine";

const InputCase inputCases[] = {
    {"SourcePill",
     {clickAt ("the KICK pill",
               places::sourcePill (1),
               [] (auto& s) { return s.choice ("source", 6) == 1; })}},
    {"PresetArrows",
     {clickAt ("the next arrow", places::nextPreset, [] (auto& s) { return s.preset() == 1; }),
      clickAt (
          "the previous arrow", places::previousPreset, [] (auto& s) { return s.preset() == 0; })}},
    {"Bypass",
     {clickAt ("the bypass switch", places::bypass, [] (auto& s) { return s.isOn ("bypass"); })}},
    {"MacroCardSwitch",
     {clickAt ("the GLUE card's switch",
               places::cardSwitch (1),
               [] (auto& s) { return !s.isOn ("glueOn"); })}},
    {"PanelSwitch",
     {clickAt ("the PUNCH panel's ON switch",
               places::panelSwitch,
               [] (auto& s) { return !s.isOn ("punchOn"); })}},
    {"ClipSwitch",
     {clickAt ("the CLIP switch", places::clip, [] (auto& s) { return !s.isOn ("clipOn"); })}},
    {"ModeTile",
     {clickAt ("the DRIVE tab", places::tab (3), [] (auto& s) { return s.panel() == 3; }),
      clickAt ("DRIVE's third mode tile",
               places::modeTile (3, 2),
               [] (auto& s) { return s.choice ("driveMode", 5) == 2; })}},
    {"ChooserList",
     {openChooserList(),
      {"Console Glue, two entries below Default, and Return",
       [] (Session& s) { return chooseWithKeys (s, "Down", 2); },
       [] (auto& s) { return s.preset() == 2; }}}},
    {"SaveCardTyping",
     {openChooserList(),
      {"Save preset as..., up past the folder command from Default, and Return",
       [] (Session& s) { return chooseWithKeys (s, "Up", 2); },
       nullptr},
      {"a name typed and Return",
       [] (Session& s) { return s.input->type (typedName) && s.input->key ("Return"); },
       [] (auto& s) { return s.userPreset() == typedName; }}}},
    {"ArrowKeys",
     {clickAt ("the view's background, for the keyboard focus", places::emptySpace),
      pressKey ("the down arrow", "Down", [] (auto& s) { return s.preset() == 1; }),
      pressKey ("the up arrow", "Up", [] (auto& s) { return s.preset() == 0; })}},
};
} // namespace

/** A fresh plug-in, prepared, its editor open in a window of its own at 1240 x 820. Skips where no
    real input can be sent. */
class Vst3HostWindowInput : public ::testing::TestWithParam<InputCase>
{
protected:
    void SetUp() override
    {
        if (const auto reason = knock::test::WineInput::unavailableReason(); reason.isNotEmpty())
            GTEST_SKIP() << reason;

        session.plugin = loadPlugin();
        ASSERT_NE (session.plugin, nullptr);
        prepare (*session.plugin, 48000.0, 256);

        session.editor.reset (session.plugin->createEditorIfNeeded());
        ASSERT_NE (session.editor, nullptr);
        session.editor->addToDesktop (0);
        session.editor->setSize (static_cast<int> (places::viewWidth),
                                 static_cast<int> (places::viewHeight));
        session.editor->setVisible (true);
        // As a host does with the window it opens: in front, and the active one.
        session.editor->toFront (true);
        session.input = std::make_unique<knock::test::WineInput> (*session.editor);
        ASSERT_TRUE (waitFor (
            [this] { return session.editor->isShowing() && session.input->xWindow() != 0; }))
            << "the editor's window has no X window";
    }

    void TearDown() override
    {
        session.input.reset();
        if (session.editor != nullptr)
        {
            session.editor->setVisible (false);
            pumpMessages (50);
            session.editor.reset();
        }
        session.plugin.reset();

        // The typed preset would otherwise join the list that later cases step through.
        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
            .getChildFile ("Knockwell/Presets/" + typedName + ".knockwellpreset")
            .deleteFile();
    }

    Session session;
};

TEST_P (Vst3HostWindowInput, HostSeesWhatTheUserDid)
{
    for (const auto& step : GetParam().steps)
    {
        SCOPED_TRACE (step.what);
        ASSERT_TRUE (step.act (session)) << "the input could not be sent";
        if (step.seen != nullptr)
        {
            ASSERT_TRUE (waitFor ([&] { return step.seen (session); }))
                << "the host did not see it; it has " << session.seenState();
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Editor, Vst3HostWindowInput, ::testing::ValuesIn (inputCases), caseName);
