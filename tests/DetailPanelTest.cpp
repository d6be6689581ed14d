/*
 * Tests the editor's detail area: a tab bar of eight module tabs over eight stacked panels, of
 * which only the selected one is expected to be visible. The fixture builds a DetailPanel on a
 * bare processor and plants counting live views to see which panel each tick reaches, while
 * RepaintRecorder counts what the tab bar asks to repaint. Cases cover clamping of the requested
 * or saved tab, the tab layout and its hit areas, who decides a clicked tab, and the status dots
 * drawn from the module switches. Through the full editor view they also cover saving the clicked
 * tab and ticking from the view's timer.
 */
#include "EditorFixture.h"
#include "WidgetTestHelpers.h"

#include "editor/Palette.h"
#include "editor/panels/DetailPanel.h"
#include "editor/panels/Labels.h"
#include "editor/panels/Live.h"
#include "editor/panels/ModuleTable.h"
#include "plugin/StateProperties.h"

#include <gtest/gtest.h>

using knock::DetailPanel;
using knock::test::RepaintRecorder;
using knock::test::setParameter;

namespace
{
/** A live view that counts its ticks. */
struct CountingLive : knock::Live
{
    // Counts calls, so a test can read how often the detail area reached this panel's live views.
    void tick() override { ++ticks; }
    int ticks = 0;
};

struct DetailPanelTest : ::testing::Test
{
    /** A detail area at the main view's size, 1208 x 330. */
    std::unique_ptr<DetailPanel> makeDetail()
    {
        auto detail = std::make_unique<DetailPanel> (processor);
        detail->setSize (1208, 330);
        return detail;
    }

    /** One counting live view in each of the detail area's panels. */
    std::vector<CountingLive*> countTicks (DetailPanel& detail)
    {
        std::vector<CountingLive*> lives;
        for (auto* panel : detail.panels)
            lives.push_back (static_cast<CountingLive*> (panel->addLive (new CountingLive)));
        return lives;
    }

    std::vector<int> visiblePanels (const DetailPanel& detail)
    {
        std::vector<int> shown;
        // Collects the indices of the visible panels; tests compare the result with a one-element
        // vector, which proves that exactly one panel shows.
        for (int k = 0; k < detail.panels.size(); ++k)
            if (detail.panels[k]->isVisible())
                shown.push_back (k);
        return shown;
    }

    KnockProcessor processor;
};

/** The middle of tab i's status dot. */
juce::Point<int> dotCentre (const knock::TabBar& bar, int i)
{
    const auto tab = bar.tabBounds (i);
    // The tab's content width is the module name's width from knock::textWidth at 11 and 0.08,
    // plus 16, capped at the tab's own width.
    const auto content = std::min (
        knock::textWidth (knock::moduleNames[size_t (i)], 11.0f, 0.08f) + 16.0f, tab.getWidth());
    // The content is centred in the tab, so its left edge sits half the spare width in from the
    // tab's left.
    const auto left = tab.getX() + (tab.getWidth() - content) * 0.5f;
    // The dot spans at most the first 8 px of the content, and its centre lies half that width in
    // from the content's left edge, at the tab's vertical middle.
    return {static_cast<int> (left + std::min (content, 8.0f) * 0.5f),
            static_cast<int> (tab.getCentreY())};
}
} // namespace

TEST_F (DetailPanelTest, SelectionIsClampedAndShowsExactlyOnePanel)
{
    auto detail = makeDetail();
    // Requested and expected tabs: anything below 0 lands on tab 0 and anything above 7 lands on
    // tab 7.
    const std::pair<int, int> cases[] = {{-3, 0}, {12, 7}, {3, 3}, {7, 7}, {0, 0}, {5, 5}};

    for (const auto& [asked, shown] : cases)
    {
        SCOPED_TRACE (asked);
        detail->selectTab (asked);
        EXPECT_EQ (detail->currentTab, shown);
        EXPECT_EQ (detail->tabBar.selectedTab, shown);
        EXPECT_EQ (visiblePanels (*detail), std::vector<int> {shown});
    }
}

TEST_F (DetailPanelTest, OpensOnTheSavedTabClampedToTheModules)
{
    // A void value means no saved property at all. A saved 9 opens tab 7, and a saved -1 opens tab
    // 0.
    const std::pair<juce::var, int> cases[] = {
        {juce::var(), 0}, {juce::var (9), 7}, {juce::var (-1), 0}, {juce::var (4), 4}};

    for (const auto& [saved, opened] : cases)
    {
        SCOPED_TRACE (saved.toString());
        // The property is cleared on every pass so that the void case cannot read the value left
        // by the previous case.
        processor.apvts.state.removeProperty (knock::StateProperties::panel, nullptr);
        if (!saved.isVoid())
            processor.apvts.state.setProperty (knock::StateProperties::panel, saved, nullptr);
        // A fresh detail area on every pass, because the test reads the saved tab straight after
        // construction.
        auto detail = makeDetail();
        EXPECT_EQ (detail->currentTab, opened);
        EXPECT_EQ (visiblePanels (*detail), std::vector<int> {opened});
    }
}

TEST_F (DetailPanelTest, ReselectingTheShownTabRepaintsNoTabsButTicksItsPanel)
{
    auto detail = makeDetail();
    detail->selectTab (2);
    const auto lives = countTicks (*detail);
    // Panel 6 is shown by hand, so reselecting tab 2 must hide it again for the visible list to
    // come back as just {2}.
    detail->panels[6]->setVisible (true);

    // The recorder is attached after setup, so only the reselect and the later switch can add
    // repaints.
    RepaintRecorder tabs (detail->tabBar);
    detail->selectTab (2);

    // Reselecting the shown tab asks the bar for no repaint, yet panel 2 is still ticked once.
    EXPECT_EQ (tabs.count(), 0);
    EXPECT_EQ (visiblePanels (*detail), std::vector<int> {2});
    EXPECT_EQ (lives[2]->ticks, 1);

    detail->selectTab (4);
    // A real switch costs exactly one tab bar repaint and ticks the newly shown panel once.
    EXPECT_EQ (tabs.count(), 1);
    EXPECT_EQ (lives[4]->ticks, 1);
}

TEST_F (DetailPanelTest, TicksTheShownPanelOnlyAndRepaintsTheTabs)
{
    auto detail = makeDetail();
    detail->selectTab (1);
    const auto lives = countTicks (*detail);
    RepaintRecorder tabs (detail->tabBar);

    for (int i = 0; i < 3; ++i)
        detail->tick();

    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (lives[size_t (k)]->ticks, k == 1 ? 3 : 0) << k;
    // The tab bar is repainted on every tick, three in all, even though no setting changed.
    EXPECT_EQ (tabs.count(), 3);
}

TEST_F (DetailPanelTest, LaysTheTabsOverTheSharedPanelArea)
{
    auto detail = makeDetail();
    // The bar is inset 20 px on each side (1208 - 40 = 1168), 12 px from the top and 34 px high.
    // Every panel fills the rest below y 52 (330 - 52 = 278).
    EXPECT_EQ (detail->tabBar.getBounds(), juce::Rectangle<int> (20, 12, 1168, 34));
    for (auto* panel : detail->panels)
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 52, 1208, 278));

    // Eight tabs of (1162 - 21) / 8 px with 3 px margins and gaps.
    const auto& bar = detail->tabBar;
    // The bar is 1168 wide; 3 px margins leave 1162, and seven 3 px gaps leave 1141, which gives
    // 1141 / 8 = 142.625 per tab. Tab height is 34 - 2 x 3 = 28.
    EXPECT_EQ (bar.tabBounds (0), juce::Rectangle<float> (3.0f, 3.0f, 142.625f, 28.0f));
    EXPECT_FLOAT_EQ (bar.tabBounds (1).getX(), 3.0f + 142.625f + 3.0f);
    // The last tab ends at 3 + 8 x 142.625 + 7 x 3 = 1165, one margin short of 1168.
    EXPECT_FLOAT_EQ (bar.tabBounds (7).getRight(), 1168.0f - 3.0f);

    // At 30 x 40 the margins and offsets exceed the size, so the bar's width and the panels'
    // heights come out as 0, and a snapshot must still cover the full 30 px.
    detail->setSize (30, 40);
    EXPECT_EQ (detail->tabBar.getWidth(), 0);
    EXPECT_EQ (detail->panels[0]->getHeight(), 0);
    const auto image = detail->createComponentSnapshot (detail->getLocalBounds());
    EXPECT_EQ (image.getWidth(), 30);
}

TEST_F (DetailPanelTest, ClicksInTheGapsAndMarginsSelectNothing)
{
    auto detail = makeDetail();
    auto& bar = detail->tabBar;
    std::vector<int> clicked;
    bar.onChange = [&clicked] (int i) { clicked.push_back (i); };

    const auto gapStart = 3.0f + 142.625f; // tab 0 ends, the gap to tab 1 begins
    // Left and top tab edges hit while right and bottom edges miss: 3.0 selects and 2.9 does not,
    // 30.9 selects and 31.0 does not. The gap after tab 0 runs from 145.625 to 148.625.
    const std::pair<juce::Point<float>, int> cases[] = {
        {{3.0f, 3.0f}, 0},
        {{2.9f, 17.0f}, -1},  // left margin
        {{50.0f, 2.5f}, -1},  // top margin
        {{50.0f, 31.0f}, -1}, // bottom margin: tabs end at 3 + 28
        {{50.0f, 30.9f}, 0},
        {{gapStart - 0.1f, 17.0f}, 0},
        {{gapStart + 0.1f, 17.0f}, -1},
        {{gapStart + 2.9f, 17.0f}, -1},
        {{gapStart + 3.0f, 17.0f}, 1},
        {{1164.9f, 17.0f}, 7},
        {{1165.0f, 17.0f}, -1}, // right margin
    };

    for (const auto& [position, tab] : cases)
    {
        SCOPED_TRACE (position.toString());
        clicked.clear();
        bar.mouseDown (knock::test::mouseAt (bar, position));
        EXPECT_EQ (clicked, tab < 0 ? std::vector<int>() : std::vector<int> {tab});
        // The bar only reports a click through onChange and leaves its own selection alone.
        EXPECT_EQ (bar.selectedTab, 0); // the bar never selects by itself
    }

    bar.onChange = nullptr;
    // With no onChange, a click at x 200, which lies inside tab 1 (148.625 to 291.25), still
    // leaves the selection on tab 0.
    bar.mouseDown (knock::test::mouseAt (bar, {200.0f, 17.0f}));
    EXPECT_EQ (bar.selectedTab, 0);
}

TEST_F (DetailPanelTest, AClickWithoutAnOwnerSelectsTheTabItself)
{
    auto detail = makeDetail();
    auto& bar = detail->tabBar;
    // With no onTabChange set, the detail area selects the clicked tab 6 itself.
    bar.mouseDown (knock::test::mouseAt (bar, bar.tabBounds (6).getCentre()));
    EXPECT_EQ (detail->currentTab, 6);

    std::vector<int> asked;
    // Once onTabChange is set, a click only forwards the index, and currentTab stays where it was.
    detail->onTabChange = [&asked] (int i) { asked.push_back (i); };
    bar.mouseDown (knock::test::mouseAt (bar, bar.tabBounds (2).getCentre()));
    EXPECT_EQ (asked, std::vector<int> {2});
    EXPECT_EQ (detail->currentTab, 6); // the owner decides
}

TEST_F (DetailPanelTest, TabDotsFollowTheOnSwitchesWithinOneTick)
{
    auto detail = makeDetail();
    detail->selectTab (1);
    auto& bar = detail->tabBar;
    const juce::Colour offDot (0xff3a4552);

    const auto dotAt = [&] (int i)
    {
        // A fresh snapshot on each call, so every read sees what the latest tick drew.
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
        const auto c = dotCentre (bar, i);
        return image.getPixelAt (c.x, c.y);
    };

    // Tab 3 (DRIVE) is not selected: its dot is its accent while on, grey when off.
    setParameter (processor, "driveOn", 1.0f);
    // One tick after the switch changes is enough for the unselected tab's dot to show its accent.
    detail->tick();
    EXPECT_TRUE (knock::test::near (dotAt (3), knock::accentColour (3)));
    setParameter (processor, "driveOn", 0.0f);
    detail->tick();
    EXPECT_TRUE (knock::test::near (dotAt (3), offDot));

    // The selected tab's dot is the dark background over the accent, 0.8 on and 0.3 off.
    const auto accent = knock::accentColour (1);
    // Pairs of switch value and blend amount: on blends the accent 0.8 toward the background, and
    // off blends it 0.3.
    for (const auto& [on, alpha] : {std::pair {1.0f, 0.8f}, std::pair {0.0f, 0.3f}})
    {
        setParameter (processor, "glueOn", on);
        detail->tick();
        EXPECT_TRUE (knock::test::near (
            dotAt (1), accent.interpolatedWith (knock::Palette::background, alpha), 4))
            << on;
    }

    // The OUTPUT tab follows the clipper's switch.
    setParameter (processor, "clipOn", 0.0f);
    // Tab 7's dot turns the off grey when clipOn is 0, even though tab 1 is the selected tab.
    detail->tick();
    EXPECT_TRUE (knock::test::near (dotAt (7), offDot));
}

struct DetailInViewTest : knock::test::EditorFixture
{
};

TEST_F (DetailInViewTest, AClickedTabIsRecordedInTheStateAndShown)
{
    // view() opens the editor on first use, so the detail area here belongs to a real editor on a
    // prepared processor.
    auto& detail = view().detail;
    auto& bar = detail.tabBar;

    for (const int tab : {5, 0, 7})
    {
        SCOPED_TRACE (tab);
        bar.mouseDown (knock::test::mouseAt (bar, bar.tabBounds (tab).getCentre()));
        // Each click is written to the processor's state and read back through
        // readSavedPanelIndex.
        EXPECT_EQ (knock::readSavedPanelIndex (*processor), tab);
        EXPECT_EQ (detail.currentTab, tab);
        EXPECT_TRUE (detail.panels[tab]->isVisible());
    }
}

TEST_F (DetailInViewTest, TheViewsTimerTicksTheShownPanelAndDrainsTheScope)
{
    auto& v = view();
    // Storing index 4 is expected to show panel 4, where the counter is planted.
    v.storePanelIndex (4);
    auto* live = static_cast<CountingLive*> (v.detail.panels[4]->addLive (new CountingLive));

    std::vector<float> drums (512, 0.0f);
    for (size_t i = 0; i < drums.size(); i += 64)
        drums[i] = 0.8f;
    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < 10; ++b)
    {
        buffer.clear();
        buffer.copyFrom (0, 0, drums.data(), 512);
        buffer.copyFrom (1, 0, drums.data(), 512);
        // Ten blocks of 512 give 5120 samples for the scope to collect.
        processor->processBlock (buffer, midi);
    }

    // Two runs of the view's timer callback.
    tick (2);
    EXPECT_EQ (live->ticks, 2);
    // 5120 / 192 is 26 in integer division, so the 128 samples past the 26th full 192 add nothing
    // to the count.
    EXPECT_EQ (v.scope.count, 10 * 512 / 192);
}

TEST_F (DetailPanelTest, AnIdleTickOfAnyShownPanelRepaintsNoLiveView)
{
    auto detail = makeDetail();
    for (int tab = 0; tab < 8; ++tab)
    {
        SCOPED_TRACE (knock::moduleNames[size_t (tab)]);
        detail->selectTab (tab);
        auto* panel = detail->panels[tab];
        // Sixty ticks let each panel's meters settle before anything is recorded.
        for (int i = 0; i < 60; ++i)
            detail->tick(); // the meters settle on what the engine published

        std::vector<std::unique_ptr<RepaintRecorder>> recorders;
        // Recorders go on every live view only after settling, so they see just the single idle
        // tick.
        for (auto* live : panel->lives)
            recorders.push_back (std::make_unique<RepaintRecorder> (*live));
        detail->tick();
        for (size_t i = 0; i < recorders.size(); ++i)
            EXPECT_EQ (recorders[i]->count(), 0) << i;
    }
}

TEST_F (DetailPanelTest, ATabBarTooNarrowForItsTabsDrawsNoTabs)
{
    auto detail = makeDetail();
    auto& bar = detail->tabBar;
    // Tabs need 6 px of margins and 21 px of gaps, so any bar narrower than 27 px gives each tab a
    // width of (width - 27) / 8, at most 0. At width 26 that is -0.125.
    for (const int width : {26, 10, 1})
    {
        SCOPED_TRACE (width);
        bar.setSize (width, 34);
        EXPECT_LE (bar.tabBounds (0).getWidth(), 0.0f);
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
        EXPECT_EQ (image.getWidth(), width);

        std::vector<int> clicked;
        bar.onChange = [&clicked] (int i) { clicked.push_back (i); };
        // A click in the middle of such a bar reports no tab at all.
        bar.mouseDown (knock::test::mouseAt (bar, {0.5f * static_cast<float> (width), 17.0f}));
        EXPECT_TRUE (clicked.empty());
    }
}
