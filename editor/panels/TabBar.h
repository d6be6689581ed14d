#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KnockProcessor;

namespace knock
{
/** The detail area's strip of eight module tabs, each with a dot that shows whether its module
    is on. Clicks only report the tab; the owner selects it. */
class TabBar : public juce::Component
{
public:
    TabBar();
    ~TabBar() override;

    /** Tab i's rectangle: eight tabs with 3 px margins and 3 px between them. */
    juce::Rectangle<float> tabBounds (int i) const noexcept;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    std::function<void (int)> onChange;
    KnockProcessor* processor = nullptr;
    int selectedTab = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabBar)
};
} // namespace knock
