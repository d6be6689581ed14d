/*
 * Builds the boom module's panel. The Mode section stacks the mode tiles, the snap toggle and a
 * note whose text tick changes with the mode. The Tuning section has a live header showing the
 * note name and frequency, a picture above, and the level, frequency and decay knobs with a note
 * of typical ranges below. Every live readout goes through the processor pointer captured at
 * construction.
 */
#include "editor/panels/BoomPanel.h"

#include "dsp/NoteSnap.h"
#include "editor/Column.h"
#include "editor/Knob.h"
#include "editor/ModeTiles.h"
#include "editor/Note.h"
#include "editor/NoteNames.h"
#include "editor/Toggle.h"
#include "editor/panels/LiveText.h"
#include "editor/panels/ModulePictures.h"
#include "editor/panels/ParameterReads.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

namespace knock
{
namespace
{
const juce::String resonateNote {"Resonate: the drums' own low end rings on at Freq for Decay, so "
                                 "it follows exactly what's played."};
const juce::String subNote {"Sub: a sine at Freq on each hit, with a quick pitch drop. Like a "
                            "deep sub under the kick. What starts it depends on SOURCE."};
} // namespace

juce::String boomTuningText (float frequencyHz, bool snapToNearestNote)
{
    // Snapping here changes only the displayed frequency. The text is the note name, two spaces,
    // then the frequency to one decimal with "Hz".
    const auto hz = snapToNearestNote ? snapToNote (frequencyHz) : frequencyHz;
    return noteNameForFrequency (hz) + "  " + juce::String (static_cast<double> (hz), 1) + " Hz";
}

BoomPanel::BoomPanel (KnockProcessor& p)
    : Panel (
          p, 4, "Tuned low end added under the drums, in mono so the bottom stays centred.", true)
{
    // The lambda keeps this pointer and reads the processor each time the live text asks for its
    // string.
    auto* proc = &p;
    // Starts empty, because tick fills in the mode's text.
    modeNote = addNote ({}, 10.5f, juce::Justification::topLeft);

    const auto mode = addSection ("Mode", 380.0f);
    const auto tuning = addSection ("Tuning", 660.0f);
    auto* tiles =
        addOwned (new ModeTiles (p.apvts, ParamIds::boomMode, accent, 2, {}, boomTileCurve));
    auto* snap = addToggle (ParamIds::boomSnap, "Snap to note", "Tune Freq to the nearest note");
    auto* column = addOwned (new Column (8));
    column->add (*tiles, 46).add (*snap, 30).add (*modeNote, 0);
    setSectionFill (mode, column);

    auto* text = addLive (new LiveText (
        [proc]
        {
            return boomTuningText (readParameter (*proc, ParamIds::boomFreq),
                                   isSwitchOn (*proc, ParamIds::boomSnap));
        },
        accent,
        12.0f,
        true,
        juce::Justification::centredRight,
        false));
    setSectionHeader (tuning, text, 220);

    auto* picture = addLive (new BoomView (p));

    auto* level = addKnob (
        ParamIds::boom, "Level", "How much boom is added. Up to about +15 dB.", "Off", "Huge");
    auto* freq = addKnob (ParamIds::boomFreq,
                          "Freq",
                          "The note of the boom. Kick 45-65 Hz, toms 80-150, snare 160-220.",
                          {},
                          {});
    auto* decay = addKnob (
        ParamIds::boomDecay, "Decay", "How long it rings (50 ms to 2 s).", "Short", "Long");
    auto* ranges = addNote (
        "Kick 45-65 Hz\nToms 80-150 Hz\nSnare 160-220 Hz", 10.5f, juce::Justification::centredLeft);
    setUpperRow (tuning, {{picture, 1.0f}});
    setLowerRow (tuning, {{level, 1.0f}, {freq, 1.0f}, {decay, 1.0f}, {ranges, 0.9f}});
}

BoomPanel::~BoomPanel() = default;

void BoomPanel::tick()
{
    // The base panel's tick runs first, then the mode note is updated.
    Panel::tick();
    // Treats boomMode as a two-state switch: on selects the Sub note, off selects the Resonate
    // note.
    const auto sub = isSwitchOn (*processor, ParamIds::boomMode);
    modeNote->setText (sub ? subNote : resonateNote);
}
} // namespace knock
