#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace knock::test
{
/** Counts the repaints a component asks for, without a window: set as the component's cached
    image it is told of every repaint, and it paints the component itself when asked to. */
class RepaintProbe : public juce::CachedComponentImage
{
public:
    /** Makes the component visible (hidden ones never repaint) and gives it a probe, which the
        component owns from then on. */
    static RepaintProbe& attach (juce::Component& component)
    {
        component.setVisible (true);
        auto* probe = new RepaintProbe (component);
        component.setCachedComponentImage (probe);
        probe->reset();
        return *probe;
    }

    int count() const noexcept { return repaints; }
    void reset() noexcept { repaints = 0; }

    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, true); }
    bool invalidateAll() override { return ++repaints, false; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++repaints, false; }
    void releaseResources() override {}

private:
    explicit RepaintProbe (juce::Component& c) : component (c) {}

    juce::Component& component;
    int repaints = 0;
};
} // namespace knock::test
