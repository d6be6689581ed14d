/*
 * Builds the eight module panels, one per tab in module order, and shows one at a time under the
 * tab bar. A tab click goes to onTabChange when that is set, and otherwise straight to selectTab.
 * selectTab clamps the index, updates the bar, hides every other panel and ticks the panel it
 * shows. From then on, tick polls only the visible panel and repaints the bar, so hidden panels do
 * no work.
 */
#include "editor/panels/DetailPanel.h"

#include "editor/KnockView.h"
#include "editor/Palette.h"
#include "editor/panels/BoomPanel.h"
#include "editor/panels/DrivePanel.h"
#include "editor/panels/GluePanel.h"
#include "editor/panels/OutputPanel.h"
#include "editor/panels/PunchPanel.h"
#include "editor/panels/RoomPanel.h"
#include "editor/panels/SmashPanel.h"
#include "editor/panels/TonePanel.h"

namespace knock
{
namespace
{
/** Module i's panel, in the module order. */
Panel* createPanel (KnockProcessor& processor, int i)
{
    switch (i)
    {
        case 0:
            return new PunchPanel (processor);
        case 1:
            return new GluePanel (processor);
        case 2:
            return new SmashPanel (processor);
        case 3:
            return new DrivePanel (processor);
        case 4:
            return new BoomPanel (processor);
        case 5:
            return new RoomPanel (processor);
        case 6:
            return new TonePanel (processor);
        // Index 7, and any index outside 0..6, falls through to OUTPUT, so this always returns a
        // panel.
        default:
            return new OutputPanel (processor);
    }
}
} // namespace

DetailPanel::DetailPanel (KnockProcessor& processor)
{
    tabBar.processor = &processor;
    // When onTabChange is set, the click does not select the tab here; selecting is left to that
    // callback.
    tabBar.onChange = [this] (int i)
    {
        if (onTabChange != nullptr)
            onTabChange (i);
        else
            selectTab (i);
    };
    addAndMakeVisible (tabBar);

    // addChildComponent adds each panel hidden, and selectTab later shows exactly one; the
    // OwnedArray owns the panels.
    for (int i = 0; i < 8; ++i)
        addChildComponent (panels.add (createPanel (processor, i)));

    // Runs after all eight panels exist, so panels[currentTab] is filled; the clamp turns an
    // out-of-range saved index into 0 or 7.
    selectTab (juce::jlimit (0, 7, readSavedPanelIndex (processor)));
}

DetailPanel::~DetailPanel() = default;

void DetailPanel::selectTab (int i)
{
    currentTab = juce::jlimit (0, 7, i);

    // The bar repaints here only when the selection really moved.
    if (currentTab != tabBar.selectedTab)
    {
        tabBar.selectedTab = currentTab;
        tabBar.repaint();
    }

    for (int k = 0; k < panels.size(); ++k)
        panels[k]->setVisible (k == currentTab);

    // OwnedArray indexing gives nullptr out of range; the clamp above keeps currentTab inside 0..7
    // anyway.
    if (auto* shown = panels[currentTab])
        shown->tick();
}

void DetailPanel::tick()
{
    if (auto* shown = panels[currentTab])
        shown->tick();
    // The bar repaints every tick because its dots follow on switches that can change outside the
    // editor.
    tabBar.repaint();
}

void DetailPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The bar is inset 20 px on each side and 12 px from the top, at 34 px high; the panels start
    // at y 52, and the max keeps sizes non-negative when the view is small.
    tabBar.setBounds (20, 12, std::max (0, w - 40), 34);
    for (auto* panel : panels)
        panel->setBounds (0, 52, w, std::max (0, h - 52));
}

void DetailPanel::paint (juce::Graphics& g)
{
    g.setColour (Palette::panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
}
} // namespace knock
