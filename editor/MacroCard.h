#pragma once

#include "editor/Knob.h"
#include "editor/SectionLed.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KnockProcessor;

namespace knock
{
/** One module's card in the main view's row: its main knob, its on switch as an LED, its name in
    its colour and a line that sums up its other settings. Clicking the card or starting to turn
    its knob asks for the module's tab. */
class MacroCard : public juce::Component
{
public:
    /** index 0..5: PUNCH, GLUE, SMASH, DRIVE, BOOM, ROOM. */
    MacroCard (KnockProcessor& processor, int index);
    ~MacroCard() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** The summary line as drawn: "OFF" while the module is switched off. */
    juce::String summaryText() const;

    /** Whether the module's on switch is on. */
    bool isModuleOn() const;

    /** Called with `index` when the card asks for its module's tab. */
    std::function<void (int)> onSelect;
    Knob knob;
    KnockProcessor& processor;
    int index;
    SectionLed led;
    /** Drawn as an outline; written by the view, which repaints the card. */
    bool selected = false;

private:
    float valueOf (const char* parameterId) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroCard)
};
} // namespace knock
