#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

class KnockProcessor;

namespace knock
{
class Knob;
class Live;
class Note;
class Pills;
class Segmented;
class Toggle;

/** Components laid side by side, each with a share of the width. A null entry leaves a gap. */
using PanelRow = std::vector<std::pair<juce::Component*, float>>;

/** Lays a row out in the rectangle, widths by weight. */
void layoutRow (const PanelRow& row, juce::Rectangle<int> area);

/** The frame of a module panel: the module's name, a description and (for the modules that can
    be switched off) an "ON" switch, over a row of titled sections whose widths follow weights.
    The panel owns every control it creates and ticks its live views while it is shown. */
class Panel : public juce::Component
{
public:
    /** One titled box: a component filling it, or an upper strip over a lower row. */
    struct Section
    {
        juce::String title;
        float weight = 1.0f;
        juce::Component* header = nullptr; // right end of the title row
        int headerWidth = 0;
        PanelRow upperRow; // at most 38 px high
        PanelRow lowerRow; // at most 112 px high, centred in the space below
        juce::Component* fill = nullptr;
        juce::Rectangle<int> bounds;
    };

    Panel (KnockProcessor& processor,
           int index,
           const juce::String& description,
           bool hasPowerPills);
    ~Panel() override;

    /** Appends a section and returns its index. */
    int addSection (const juce::String& title, float weight);
    void setSectionHeader (int section, juce::Component* component, int width);
    void setUpperRow (int section, PanelRow row);
    void setLowerRow (int section, PanelRow row);
    void setSectionFill (int section, juce::Component* component);

    /** A knob bound to the parameter in the panel's accent; range captions only when either is
        given. The caller places it. */
    Knob* addKnob (const juce::String& parameterId,
                   const juce::String& caption,
                   const juce::String& tooltip,
                   const juce::String& lowCaption = {},
                   const juce::String& highCaption = {});

    /** A captioned switch bound to the parameter, in the panel's accent. */
    Toggle* addToggle (const juce::String& parameterId,
                       const juce::String& caption,
                       const juce::String& tooltip);

    /** A segmented choice bound to the parameter; empty labels take its own choice names. */
    Segmented* addSegmented (const juce::String& parameterId,
                             const juce::String& tooltip,
                             juce::StringArray labels);

    /** A help text that lets clicks through. */
    Note* addNote (const juce::String& text, float fontHeight, juce::Justification justification);

    /** Takes ownership of a live view and ticks it with the panel. */
    Live* addLive (Live* live);

    /** Takes ownership of any other component the panel shows (a column, a caption wrapper). */
    template <typename ComponentType> ComponentType* addOwned (ComponentType* component)
    {
        controls.add (component);
        addAndMakeVisible (component);
        return component;
    }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Ticks the visible live views; the detail area calls it for the shown panel only. */
    virtual void tick();

    KnockProcessor* processor;
    int index;
    juce::Colour accent;
    juce::String description;
    std::vector<Section> sections;
    std::unique_ptr<Pills> powerPills;
    juce::OwnedArray<juce::Component> controls;
    std::vector<Live*> lives;

private:
    Section* findSection (int sectionIndex);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
} // namespace knock
