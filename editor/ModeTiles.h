#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace knock
{
/** A grid of tiles for a mode parameter; each tile draws a small curve of what its mode does. */
class ModeTiles : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** `curve` gives, for a choice index and x in 0..1, a y drawn within -1..1. An empty tile
        order shows every choice once, in choice order. */
    ModeTiles (juce::AudioProcessorValueTreeState& state,
               const juce::String& parameterId,
               juce::Colour colour,
               int columns,
               std::vector<int> tileOrder,
               std::function<float (int, float)> curve);
    ~ModeTiles() override;

    /** The rectangle of the tile at a position, positions running row by row. */
    juce::Rectangle<float> tileBounds (int position) const;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::Colour colour;
    int columns = 1;
    std::vector<int> tileOrder;
    std::function<float (int, float)> curve;
    juce::StringArray names;
    int selected = 0;
    std::unique_ptr<juce::ParameterAttachment> attachment;

private:
    void paintTile (juce::Graphics& g, int position) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeTiles)
};
} // namespace knock
