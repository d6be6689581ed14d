/*
 * Builds the header strip: a "SOURCE" caption, then one TextButton per source name. A click goes
 * to clicked, which asks the processor to select the source and then reports the result through
 * onSourceChanged. Which pill is lit comes only from the source parameter: its ParameterAttachment
 * calls showSource on each change and once at construction. resized divides the width after the
 * caption into six equal pills.
 */
#include "editor/SourcePills.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "plugin/ChoiceNames.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

namespace knock
{
namespace
{
constexpr int captionWidth = 60;
constexpr int stripStart = 64;
constexpr int pillGap = 4;
constexpr int pillHeight = 26;

// These tooltips are indexed by the same i as sourceNames, so the two must line up entry for
// entry.
const char* const sourceTooltips[] = {
    "A full kit on a drum bus. PUNCH hears everything; SUB and GATED follow every hit.",
    "A kick on its own. The detectors listen below 300 Hz.",
    "A snare on its own. The detectors listen to the crack and body (150 Hz to 5 kHz).",
    "Hats or cymbals. The detectors listen above 3 kHz and react faster.",
    "Toms. The detectors listen from 50 Hz to 2.5 kHz and hold longer.",
    "Room or overhead mics. The detectors are slower; SMASH ignores the lows.",
};

const juce::String starterSentence {
    " On a fresh instance it also loads that source's starter preset."};
} // namespace

SourcePills::SourcePills (KnockProcessor& p) : processor (p)
{
    for (int i = 0; i < sourceNames.size(); ++i)
    {
        auto* pill = pills.add (new juce::TextButton (sourceNames[i]));
        pill->setColour (juce::TextButton::buttonOnColourId, Palette::gold);
        pill->setColour (juce::TextButton::textColourOnId, Palette::background);
        // Each tooltip ends with the same sentence about the starter preset.
        pill->setTooltip (sourceTooltips[i] + starterSentence);
        // The pill's index is captured by value, so each pill reports its own source.
        pill->onClick = [this, i] { clicked (i); };
        addAndMakeVisible (pill);
    }

    // The parameter is dereferenced without a check. With no undo manager, source changes made
    // through this attachment stay off the undo history.
    sourceAttachment = std::make_unique<juce::ParameterAttachment> (
        *processor.apvts.getParameter (ParamIds::source),
        [this] (float value) { showSource (value); },
        nullptr);
    // Lights the current source's pill as soon as the strip is built.
    sourceAttachment->sendInitialUpdate();
}

SourcePills::~SourcePills()
{
    // The attachment goes first, so no parameter callback can touch the pills after they are
    // cleared.
    sourceAttachment.reset();
    pills.clear();
    onSourceChanged = nullptr;
}

void SourcePills::clicked (int source)
{
    // loaded is the factory preset index that selectSource returns, or -1 when no preset was
    // loaded.
    const auto loaded = processor.selectSource (source);

    if (onSourceChanged)
        onSourceChanged (source, loaded);
}

void SourcePills::showSource (float value)
{
    // A pill is never lit by its own click, only by the parameter reporting back.
    const auto index = juce::roundToInt (value);

    for (int k = 0; k < pills.size(); ++k)
        pills.getUnchecked (k)->setToggleState (k == index, juce::dontSendNotification);
}

void SourcePills::paint (juce::Graphics& g)
{
    g.setColour (Palette::textDim);
    g.setFont (makeFont (10.5f, true, 0.1f));
    g.drawText ("SOURCE", 0, 0, captionWidth, getHeight(), juce::Justification::centredLeft, true);
}

void SourcePills::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    auto strip = juce::Rectangle<int> (stripStart, 0, juce::jmax (w - stripStart, 0), h);
    // Assumes six pills with five gaps: at a width of 500, each pill is (500 - 64 - 20) / 6 = 69
    // px wide.
    const auto pillWidth = (w - stripStart - 5 * pillGap) / 6;

    for (auto* pill : pills)
    {
        const auto piece = strip.removeFromLeft (pillWidth);
        // Each piece is as wide as a pill, so the horizontal offset is normally zero, and the pill
        // is centred vertically at 26 px high.
        pill->setBounds (piece.getX() + (piece.getWidth() - pillWidth) / 2,
                         (h - pillHeight) / 2,
                         pillWidth,
                         pillHeight);
        strip.removeFromLeft (pillGap);
    }
}
} // namespace knock
