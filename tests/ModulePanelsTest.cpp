// Every control of the eight module panels: which parameter it binds to and where it sits, that a
// user's move is one complete gesture on that parameter, and that the host's changes show at once.
#include "EditorFixture.h"
#include "PanelRig.h"

#include "editor/Captioned.h"
#include "editor/MacroCard.h"
#include "editor/PowerButton.h"
#include "editor/panels/BoomPanel.h"
#include "editor/panels/DetailPanel.h"
#include "editor/panels/DrivePanel.h"
#include "editor/panels/EqCurve.h"
#include "editor/panels/FreqMarks.h"
#include "editor/panels/GluePanel.h"
#include "editor/panels/ModuleTable.h"
#include "editor/panels/OutputPanel.h"
#include "editor/panels/PunchPanel.h"
#include "editor/panels/RoomPanel.h"
#include "editor/panels/SmashPanel.h"
#include "editor/panels/TonePanel.h"

#include <algorithm>
#include <map>
#include <set>

namespace knock::test
{
namespace
{
using PanelMaker = std::function<std::unique_ptr<Panel> (KnockProcessor&)>;

// Wraps a panel type's constructor in a PanelMaker, so every table entry can build a fresh panel
// on the shared processor.
template <typename PanelType> PanelMaker maker()
{
    return [] (KnockProcessor& p) { return std::make_unique<PanelType> (p); };
}

struct PanelCase
{
    // Must equal the module's entry in moduleNames, because the whole-editor test builds "tab
    // NAME" from this name on one side and from the panel's index on the other.
    const char* name;
    PanelMaker make;
    // "section | control | parameter id", in any order; "header" is the panel's own title row.
    std::vector<juce::String> controls;
};

// Built once on first call and shared by the panel tests and the whole-editor test; OUTPUT is the
// only panel without a header entry, and keyHpf is listed under both GLUE and OUTPUT, so one
// parameter is bound in two places.
const std::vector<PanelCase>& panelCases()
{
    static const std::vector<PanelCase> cases {
        {"PUNCH",
         maker<PunchPanel>(),
         {"header | pills ON | punchOn",
          "SHAPE | knob ATTACK (SOFTEN / PUNCH) | punch",
          "SHAPE | knob SUSTAIN (SHORTER / LONGER) | sustain",
          "SHAPE | knob WINDOW (CLICK / THUMP) | punchSpeed",
          "LISTENING | segmented Listen for | source"}},
        {"GLUE",
         maker<GluePanel>(),
         {"header | pills ON | glueOn",
          "COMPRESSOR | segmented | glueRatio",
          "COMPRESSOR | knob AMOUNT (OFF / SQUEEZE) | glue",
          "COMPRESSOR | knob MAKEUP | glueMakeup",
          "COMPRESSOR | knob MIX (DRY / GLUED) | glueMix",
          "TIMING | segmented Attack (ms) | glueAttack",
          "TIMING | segmented Release (s) | glueRelease",
          "KEY | segmented | glueKey",
          "KEY | knob KEY HPF | keyHpf"}},
        {"SMASH",
         maker<SmashPanel>(),
         {"header | pills ON | smashOn",
          "SMASH | knob BLEND (OFF / SLAMMED) | smash",
          "SMASH | knob CRUSH (FIRM / FLAT) | smashCrush",
          "SMASH | knob TONE (DARK / BRIGHT) | smashTone",
          "RESPONSE | segmented | smashKey",
          "RESPONSE | knob ATTACK | smashAttack",
          "RESPONSE | knob RELEASE | smashRelease"}},
        {"DRIVE",
         maker<DrivePanel>(),
         {"header | pills ON | driveOn",
          "TYPE | tiles | driveMode",
          "DRIVE | knob DRIVE (CLEAN / BURNT) | drive",
          "DRIVE | knob TONE (DARK / BRIGHT) | driveTone",
          "DRIVE | knob DAMP | driveDamp",
          "DRIVE | knob MIX (CLEAN / DRIVEN) | driveMix"}},
        {"BOOM",
         maker<BoomPanel>(),
         {"header | pills ON | boomOn",
          "MODE | tiles | boomMode",
          "MODE | toggle SNAP TO NOTE | boomSnap",
          "TUNING | knob LEVEL (OFF / HUGE) | boom",
          "TUNING | knob FREQ | boomFreq",
          "TUNING | knob DECAY (SHORT / LONG) | boomDecay"}},
        {"ROOM",
         maker<RoomPanel>(),
         {"header | pills ON | roomOn",
          "TYPE | tiles | roomMode",
          "SPACE | knob SIZE (SMALL / BIG) | roomSize",
          "SPACE | knob DECAY | roomDecay",
          "SPACE | knob GATE TIME | roomGate",
          "SPACE | knob PRE-DELAY | roomPre",
          "TONE & MIX | knob TONE (DARK / BRIGHT) | roomTone",
          "TONE & MIX | knob LOW CUT | roomLowCut",
          "TONE & MIX | knob WIDTH (MONO / WIDE) | roomWidth",
          "TONE & MIX | knob SEND (DRY / ROOMY) | room"}},
        {"TONE",
         maker<TonePanel>(),
         {"header | pills ON | toneOn",
          "LOW | knob LOW CUT | lowCut",
          "LOW | knob LOW | lowGain",
          "LOW | knob FREQ | lowFreq",
          "MID | knob MID | midGain",
          "MID | knob FREQ | midFreq",
          "MID | knob Q (WIDE / TIGHT) | midQ",
          "HIGH | knob HIGH | highGain",
          "HIGH | knob FREQ | highFreq",
          "HIGH | knob HIGH CUT | highCut"}},
        {"OUTPUT",
         maker<OutputPanel>(),
         {"CLIPPER | toggle CLIP | clipOn",
          "CLIPPER | knob PUSH (CLEAN / SHAVED) | clipPush",
          "CLIPPER | knob CEILING | clipCeiling",
          "CLIPPER | knob KNEE (HARD / SOFT) | clipKnee",
          "DUCK | segmented | duckTarget",
          "DUCK | knob DUCK (OFF / DEEP) | duck",
          "DUCK | knob RELEASE | duckRelease",
          "SIDECHAIN | knob KEY HPF | keyHpf"}},
    };
    return cases;
}

/** The title of the section whose box holds the widget's centre, or "header". */
juce::String placeOf (Panel& panel, juce::Component& widget)
{
    // getLocalArea maps the widget's bounds into panel coordinates, so deeply nested widgets are
    // compared with the section boxes; the first section whose box holds the centre wins.
    const auto centre = panel.getLocalArea (&widget, widget.getLocalBounds()).getCentre();
    for (const auto& section : panel.sections)
        if (section.bounds.contains (centre))
            return section.title.toUpperCase();
    return "header";
}

/** The kind of widget and the captions a user sees on it. */
juce::String describe (juce::Component& widget)
{
    // Checks run from the specific kinds down, and anything not matched is reported as segmented,
    // with the caption of a Captioned parent when there is one.
    if (auto* knob = dynamic_cast<Knob*> (&widget))
    {
        auto text = "knob " + knob->captionLabel.getText().toUpperCase();
        // The side captions appear only when at least one is set, so "knob MAKEUP" has none.
        if (knob->leftCaption.isNotEmpty() || knob->rightCaption.isNotEmpty())
            text << " (" << knob->leftCaption << " / " << knob->rightCaption << ")";
        return text;
    }
    if (auto* pills = dynamic_cast<Pills*> (&widget))
        return "pills " + pills->choices.joinIntoString (" / ");
    if (dynamic_cast<PowerButton*> (&widget) != nullptr)
        return "power";
    if (dynamic_cast<SourcePills*> (&widget) != nullptr)
        return "source pills";
    if (dynamic_cast<SectionLed*> (&widget) != nullptr)
        return "led";
    if (auto* toggle = dynamic_cast<Toggle*> (&widget))
        return "toggle " + toggle->caption;
    if (dynamic_cast<ModeTiles*> (&widget) != nullptr)
        return "tiles";
    if (auto* captioned = dynamic_cast<Captioned*> (widget.getParentComponent()))
        return "segmented " + captioned->caption;
    return "segmented";
}

/** A value of the parameter, in its own units, that differs clearly from the current one. */
float anotherValue (juce::RangedAudioParameter& parameter)
{
    // getValue is normalised to 0..1, so the step below is worked in normalised units too.
    const auto now = parameter.getValue();
    const auto steps = parameter.getNumSteps();
    // A discrete parameter with 2 to 99 steps moves one step up, or down when already at the top:
    // with 5 choices the step is 0.25, so 1.0 becomes 0.75 and a two-step switch simply flips.
    if (steps > 1 && steps < 100)
    {
        const auto step = 1.0f / static_cast<float> (steps - 1);
        return parameter.convertFrom0to1 (now + step <= 1.0f ? now + step : now - step);
    }
    // Any other parameter jumps to 0.8 or 0.2 normalised, whichever lies on the other side of the
    // middle, so the change is at least 0.3.
    return parameter.convertFrom0to1 (now < 0.5f ? 0.8f : 0.2f);
}

/** True when the widget shows the plain value of its parameter. */
bool shows (juce::Component& widget, float plain)
{
    // Choice-like widgets compare the plain value rounded to the nearest index.
    const auto index = juce::roundToInt (plain);
    if (auto* knob = dynamic_cast<Knob*> (&widget))
        return std::abs (knob->slider.getValue() - static_cast<double> (plain)) <=
               1.0e-4 * (1.0 + std::abs (static_cast<double> (plain)));
    if (auto* pills = dynamic_cast<Pills*> (&widget))
        return pills->isSwitch ? pills->buttons[0]->getToggleState() == (plain > 0.5f)
                               : pills->buttons[index]->getToggleState();
    if (auto* toggle = dynamic_cast<Toggle*> (&widget))
        return toggle->on == (plain > 0.5f);
    if (auto* tiles = dynamic_cast<ModeTiles*> (&widget))
        return tiles->selected == index;
    if (auto* segmented = dynamic_cast<Segmented*> (&widget))
        return segmented->selected == index;
    // An unrecognised widget kind reports false, so it fails the check rather than passing.
    return false;
}
} // namespace

// Builds on PanelRig, which supplies the shared processor, the base panel size and the helpers
// that find, touch and log bound widgets.
struct ModulePanels : PanelRig
{
    using Visit = std::function<void (const PanelCase&, Panel&, juce::Component&, ParameterLog&)>;

    /** Builds each panel at the base size, moves each of its bound widgets once as a user would
        and hands over what the parameters saw. */
    void touchEveryControl (const Visit& visit)
    {
        for (const auto& c : panelCases())
        {
            // A fresh panel for each case, but the one processor is shared, so values set by
            // earlier touches remain.
            auto made = c.make (processor);
            made->setBounds (0, 0, panelWidth, panelHeight);
            for (auto* widget : findAll<juce::Component> (*made))
            {
                if (!isBoundWidget (*widget))
                    continue;
                // A new log for each widget, so what it holds comes from that widget's touch
                // alone.
                ParameterLog log (processor);
                log.events = touch (processor, *widget);
                visit (c, *made, *widget, log);
            }
        }
    }
};

TEST_F (ModulePanels, EveryControlBindsToItsParameterInItsSection)
{
    // Results are keyed by panel name so each panel is compared with its own table row.
    std::map<juce::String, std::vector<juce::String>> found;
    touchEveryControl (
        [&found] (const PanelCase& c, Panel& shown, juce::Component& widget, ParameterLog& log)
        {
            // Built in the same "section | control | parameter" form as the table, using the id
            // that onlyParameter reports.
            found[c.name].push_back (placeOf (shown, widget) + " | " + describe (widget) + " | " +
                                     log.onlyParameter());
        });

    for (const auto& c : panelCases())
    {
        SCOPED_TRACE (c.name);
        auto expected = c.controls;
        auto& seen = found[c.name];
        // Both lists are sorted so neither table order nor widget order matters; duplicates are
        // kept, so a control bound twice or missing still shows.
        std::sort (seen.begin(), seen.end());
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (seen, expected);
    }
}

TEST_F (ModulePanels, MovingAControlIsOneCompleteGesture)
{
    touchEveryControl (
        [] (const PanelCase& c, Panel&, juce::Component& widget, ParameterLog& log)
        {
            SCOPED_TRACE (juce::String (c.name) + " " + describe (widget));
            EXPECT_TRUE (log.isOneCompleteGesture());
        });
}

TEST_F (ModulePanels, AHostChangeShowsOnTheControlWithinOneTick)
{
    touchEveryControl (
        [this] (const PanelCase& c, Panel& shown, juce::Component& widget, ParameterLog& log)
        {
            const auto id = log.onlyParameter();
            SCOPED_TRACE (juce::String (c.name) + " " + describe (widget) + " " + id);
            auto* parameter = processor.apvts.getParameter (id);
            ASSERT_NE (parameter, nullptr);

            // Acts like a host edit: the other plain value is turned back into 0..1 before
            // setValueNotifyingHost, and a single panel tick must then bring it onto the widget.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (anotherValue (*parameter)));
            shown.tick();
            // valueOf reads the parameter's plain value after the change, which shows then matches
            // against the widget's state.
            EXPECT_TRUE (shows (widget, valueOf (id)));
        });
}

TEST_F (ModulePanels, SectionsSitWhereTheirWeightsPutThem)
{
    struct Expected
    {
        const char* title;
        int x;
        int width;
    };
    // Every section is at y 56 and 208 high, starting at x 20 with 12 px between sections, so each
    // row ends at 1187: for GLUE, 20 + 459 + 12 = 491, 491 + 391 + 12 = 894, and 894 + 293 = 1187.
    const std::vector<std::pair<PanelMaker, std::vector<Expected>>> cases {
        {maker<PunchPanel>(), {{"Shape", 20, 685}, {"Listening", 717, 470}}},
        {maker<GluePanel>(), {{"Compressor", 20, 459}, {"Timing", 491, 391}, {"Key", 894, 293}}},
        {maker<SmashPanel>(), {{"Smash", 20, 622}, {"Response", 654, 533}}},
        {maker<DrivePanel>(), {{"Type", 20, 444}, {"Drive", 476, 711}}},
        {maker<BoomPanel>(), {{"Mode", 20, 422}, {"Tuning", 454, 733}}},
        {maker<RoomPanel>(), {{"Type", 20, 286}, {"Space", 318, 471}, {"Tone & Mix", 801, 386}}},
        {maker<TonePanel>(), {{"Low", 20, 381}, {"Mid", 413, 381}, {"High", 806, 381}}},
        {maker<OutputPanel>(), {{"Clipper", 20, 440}, {"Duck", 472, 403}, {"Sidechain", 887, 300}}},
    };

    for (const auto& [make, sections] : cases)
    {
        auto made = make (processor);
        made->setBounds (0, 0, panelWidth, panelHeight);
        // Asserted so that a count mismatch stops the case before the loop indexes past the end.
        ASSERT_EQ (made->sections.size(), sections.size());
        for (size_t i = 0; i < sections.size(); ++i)
        {
            SCOPED_TRACE (sections[i].title);
            EXPECT_EQ (made->sections[i].title, sections[i].title);
            EXPECT_EQ (made->sections[i].bounds,
                       juce::Rectangle<int> (sections[i].x, 56, sections[i].width, 208));
        }
    }
}

TEST_F (ModulePanels, ToneCurveSpansTheThreeSectionsAndItsMarksClearTheFirstTitle)
{
    auto& tone = build<TonePanel>();
    // Low at x 20 and High at x 806, both 381 wide: 786 + 381 - 28 between the inner edges.
    EXPECT_EQ (tone.curve->getBounds(), juce::Rectangle<int> (34, 97, 1139, 38));
    EXPECT_EQ (tone.marks->getBounds(), juce::Rectangle<int> (154, 65, 1019, 26));

    // Sections 12 px wide: the curve stops at the High box's left edge and the marks vanish.
    tone.setSize (100, panelHeight);
    EXPECT_EQ (tone.curve->getBounds(), juce::Rectangle<int> (34, 97, 48, 38));
    EXPECT_EQ (tone.marks->getWidth(), 0);
}

TEST_F (ModulePanels, TheDetailAreaHoldsEachModulesPanelInTabOrder)
{
    // The panels must sit in the same order as the module tabs.
    DetailPanel detail (processor);
    ASSERT_EQ (detail.panels.size(), 8);
    EXPECT_NE (dynamic_cast<PunchPanel*> (detail.panels[0]), nullptr);
    EXPECT_NE (dynamic_cast<GluePanel*> (detail.panels[1]), nullptr);
    EXPECT_NE (dynamic_cast<SmashPanel*> (detail.panels[2]), nullptr);
    EXPECT_NE (dynamic_cast<DrivePanel*> (detail.panels[3]), nullptr);
    EXPECT_NE (dynamic_cast<BoomPanel*> (detail.panels[4]), nullptr);
    EXPECT_NE (dynamic_cast<RoomPanel*> (detail.panels[5]), nullptr);
    EXPECT_NE (dynamic_cast<TonePanel*> (detail.panels[6]), nullptr);
    EXPECT_NE (dynamic_cast<OutputPanel*> (detail.panels[7]), nullptr);
}

using WholeEditor = EditorFixture;

TEST_F (WholeEditor, EveryParameterIsReachableWhereItBelongs)
{
    auto& shownView = view();
    // An edited instance: a source pill then only sets the source, loading no starter preset.
    setParameter (*processor, "outGain", 3.0f);

    const auto placeInView = [&shownView] (juce::Component& widget) -> juce::String
    {
        // Walks up from the widget: a Panel ancestor names its tab, a direct MacroCard parent
        // names its card, the header and master widgets are matched by address, and any other
        // widget becomes "elsewhere", which no expected entry holds, so a stray widget fails.
        for (auto* c = widget.getParentComponent(); c != nullptr; c = c->getParentComponent())
            if (auto* panel = dynamic_cast<Panel*> (c))
                return "tab " + juce::String (moduleNames[static_cast<size_t> (panel->index)]) +
                       " / " + placeOf (*panel, widget);
        if (auto* card = dynamic_cast<MacroCard*> (widget.getParentComponent()))
            return "card " + juce::String (moduleNames[static_cast<size_t> (card->index)]);
        if (&widget == &shownView.sourcePills || &widget == &shownView.bypassButton)
            return "header";
        for (auto* master : std::initializer_list<juce::Component*> {&shownView.inKnob,
                                                                     &shownView.outKnob,
                                                                     &shownView.mixKnob,
                                                                     &shownView.autoLevelPills,
                                                                     &shownView.clipPills})
            if (&widget == master)
                return "MASTER";
        return "elsewhere";
    };

    // A card's knob brings up its module's tab, which can disable controls there (the gate time
    // outside GATED): the cards are touched after the panels.
    auto widgets = findAll<juce::Component> (shownView);
    // stable_partition puts every widget outside a card first and keeps the original order within
    // each group.
    std::stable_partition (widgets.begin(),
                           widgets.end(),
                           [] (juce::Component* w) {
                               return dynamic_cast<MacroCard*> (w->getParentComponent()) == nullptr;
                           });

    std::vector<juce::String> found;
    std::set<juce::String> ids;
    for (auto* widget : widgets)
    {
        // Power, source pills and LEDs are kept even though isBoundWidget passes them over, since
        // each of them drives a parameter too.
        if (!isBoundWidget (*widget) && dynamic_cast<PowerButton*> (widget) == nullptr &&
            dynamic_cast<SourcePills*> (widget) == nullptr &&
            dynamic_cast<SectionLed*> (widget) == nullptr)
            continue;
        ParameterLog log (*processor);
        log.events = touch (*processor, *widget);
        found.push_back (placeInView (*widget) + " | " + describe (*widget) + " | " +
                         log.onlyParameter());
        // Collects every parameter id some widget touched, to be checked against the full list
        // below.
        ids.insert (log.onlyParameter());
    }

    std::vector<juce::String> expected {
        "header | power | bypass",      "header | source pills | source",
        "MASTER | knob INPUT | inGain", "MASTER | knob OUTPUT | outGain",
        "MASTER | knob MIX | mix",      "MASTER | pills AUTO LEVEL | autoLevel",
        "MASTER | pills CLIP | clipOn", "card PUNCH | knob ATTACK (SOFTEN / PUNCH) | punch",
        "card PUNCH | led | punchOn",   "card GLUE | knob AMOUNT (OFF / SQUEEZE) | glue",
        "card GLUE | led | glueOn",     "card SMASH | knob BLEND (OFF / SLAMMED) | smash",
        "card SMASH | led | smashOn",   "card DRIVE | knob DRIVE (CLEAN / BURNT) | drive",
        "card DRIVE | led | driveOn",   "card BOOM | knob LEVEL (OFF / HUGE) | boom",
        "card BOOM | led | boomOn",     "card ROOM | knob SEND (DRY / ROOMY) | room",
        "card ROOM | led | roomOn",
    };
    // The panel tables are reused with a "tab NAME / " prefix, which works only while each case
    // name equals its module name.
    for (const auto& c : panelCases())
        for (const auto& control : c.controls)
            expected.push_back ("tab " + juce::String (c.name) + " / " + control);

    std::sort (found.begin(), found.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (found, expected);

    std::set<juce::String> allIds;
    for (auto* parameter : processor->getParameters())
        allIds.insert (dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).paramID);
    // All 65 parameters must exist and every one must be reached by some widget.
    EXPECT_EQ (allIds.size(), 65u);
    EXPECT_EQ (ids, allIds);
}
} // namespace knock::test
