#pragma once

#include "editor/panels/Panel.h"
#include "editor/panels/TabBar.h"

#include <functional>

class KnockProcessor;

namespace knock
{
/** The lower part of the main view: the module tabs over the one module panel shown. */
class DetailPanel : public juce::Component
{
public:
    explicit DetailPanel (KnockProcessor& processor);
    ~DetailPanel() override;

    /** Shows module i (clamped to 0..7) and ticks its panel once, so it is current at once. */
    void selectTab (int i);

    /** The shown panel's tick, then the tab bar, whose dots follow the on switches. */
    void tick();

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void (int)> onTabChange;
    TabBar tabBar;
    juce::OwnedArray<Panel> panels;
    int currentTab = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetailPanel)
};
} // namespace knock
