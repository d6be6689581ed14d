#include "editor/panels/DetailPanel.h"

#include "editor/KnockView.h"
#include "editor/Palette.h"

namespace knock
{
namespace
{
/** Module i's panel, in the module order. */
Panel* createPanel (KnockProcessor& processor, int i)
{
    return new Panel (processor, i, {}, i != 7);
}
} // namespace

DetailPanel::DetailPanel (KnockProcessor& processor)
{
    tabBar.processor = &processor;
    tabBar.onChange = [this] (int i)
    {
        if (onTabChange != nullptr)
            onTabChange (i);
        else
            selectTab (i);
    };
    addAndMakeVisible (tabBar);

    for (int i = 0; i < 8; ++i)
        addChildComponent (panels.add (createPanel (processor, i)));

    selectTab (juce::jlimit (0, 7, readSavedPanelIndex (processor)));
}

DetailPanel::~DetailPanel() = default;

void DetailPanel::selectTab (int i)
{
    currentTab = juce::jlimit (0, 7, i);

    if (currentTab != tabBar.selectedTab)
    {
        tabBar.selectedTab = currentTab;
        tabBar.repaint();
    }

    for (int k = 0; k < panels.size(); ++k)
        panels[k]->setVisible (k == currentTab);

    if (auto* shown = panels[currentTab])
        shown->tick();
}

void DetailPanel::tick()
{
    if (auto* shown = panels[currentTab])
        shown->tick();
    tabBar.repaint();
}

void DetailPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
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
