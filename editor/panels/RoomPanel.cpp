/*
 * Builds the ROOM module panel in three sections weighted 340, 560 and 460. Type holds the room
 * type tiles over a note. Space holds the tail picture over four knobs, with a live summary in its
 * title row. Tone & Mix holds a room ducking meter over four more knobs. The overridden tick
 * follows the room type choice: it switches which knobs take input and swaps the note text, but
 * only when the type has changed since the last tick.
 */
#include "editor/panels/RoomPanel.h"

#include "editor/Column.h"
#include "editor/Knob.h"
#include "editor/ModeTiles.h"
#include "editor/Note.h"
#include "editor/panels/LiveText.h"
#include "editor/panels/MeterStrip.h"
#include "editor/panels/ModulePictures.h"
#include "editor/panels/ParameterReads.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"
#include "plugin/ValueText.h"

namespace knock
{
const juce::StringArray roomModeDescriptions {
    "Room: a tight live room. Makes a dry, close-miked kit sound like it was played somewhere.",
    "Studio: a bigger, warmer tracking room. Push SMASH to bring it up.",
    "Gated: the 80s sound. Each hit opens a big room for Gate Time, then it's cut dead.",
    "Reverse: each hit swells up backwards over Gate Time, then stops.",
};

juce::String roomText (int mode, float decaySeconds, float gateMs)
{
    // Worked: mode 2 with gateMs 152.6 gives "Open 153 ms after each hit". Mode 1 with 2 s of
    // decay passes 2.6 s to formatSeconds, and mode 0 or any other value passes the decay as it
    // is.
    if (mode == 2)
        return "Open " + juce::String (juce::roundToInt (gateMs)) + " ms after each hit";
    if (mode == 3)
        return "Swells over " + juce::String (juce::roundToInt (gateMs)) + " ms";
    // STUDIO rings 1.3 times longer than the decay setting.
    return "Rings " + formatSeconds (decaySeconds * (mode == 1 ? 1.3f : 1.0f), 0);
}

RoomPanel::RoomPanel (KnockProcessor& p)
    : Panel (p,
             5,
             "Space for the drums, added before the compressors so they squeeze it along with the "
             "kit.",
             true)
{
    auto* proc = &p;
    // The note stays empty until the first tick fills it from roomModeDescriptions; that tick
    // always applies because shownMode starts at -1, a value no choice index takes.
    modeNote = addNote ({}, 10.5f, juce::Justification::topLeft);

    const auto type = addSection ("Type", 340.0f);
    const auto space = addSection ("Space", 560.0f);
    const auto toneMix = addSection ("Tone & Mix", 460.0f);
    auto* tiles =
        addOwned (new ModeTiles (p.apvts, ParamIds::roomMode, accent, 2, {}, roomTileCurve));
    auto* column = addOwned (new Column (8));
    column->add (*tiles, 98).add (*modeNote, 0);
    setSectionFill (type, column);

    // The lambda reads the type, decay and gate parameters afresh each time the text is ticked.
    auto* text = addLive (new LiveText (
        [proc]
        {
            return roomText (readChoice (*proc, ParamIds::roomMode),
                             readParameter (*proc, ParamIds::roomDecay),
                             readParameter (*proc, ParamIds::roomGate));
        },
        accent,
        12.0f,
        true,
        juce::Justification::centredRight,
        false));
    setSectionHeader (space, text, 240);

    auto* tail = addLive (new TailView (p));

    sizeKnob = addKnob (ParamIds::roomSize, "Size", "How big the space is.", "Small", "Big");
    decayKnob = addKnob (ParamIds::roomDecay,
                         "Decay",
                         "How long it rings (ROOM and STUDIO; GATED uses it for the tail behind "
                         "the gate).",
                         {},
                         {});
    gateKnob = addKnob (ParamIds::roomGate,
                        "Gate Time",
                        "GATED: how long each hit opens the room. REVERSE: how long the swell is.",
                        {},
                        {});
    auto* pre = addKnob (ParamIds::roomPre, "Pre-Delay", "A gap before the room comes in.", {}, {});
    setUpperRow (space, {{tail, 1.0f}});
    setLowerRow (space, {{sizeKnob, 1.0f}, {decayKnob, 1.0f}, {gateKnob, 1.0f}, {pre, 1.0f}});

    // Only ducking aimed at the room shows here; the whole-bus kind shows on OUTPUT.
    auto* ducking = addLive (new MeterStrip ("DUCKING",
                                             accent,
                                             30.0f,
                                             [proc] {
                                                 // The depth is read from the engine's atomic on each
                                                 // tick; with the switch off the meter shows 0.
                                                 return isSwitchOn (*proc, ParamIds::duckTarget)
                                                            ? proc->engine.duckDepth.load()
                                                            : 0.0f;
                                             }));
    auto* tone = addKnob (ParamIds::roomTone, "Tone", "How dark the room is.", "Dark", "Bright");
    auto* lowCut = addKnob (
        ParamIds::roomLowCut, "Low Cut", "Keeps the kick and low end out of the room.", {}, {});
    auto* width = addKnob (ParamIds::roomWidth, "Width", "Mono to extra wide.", "Mono", "Wide");
    auto* send = addKnob (ParamIds::room, "Send", "How much room is added.", "Dry", "Roomy");
    setUpperRow (toneMix, {{ducking, 1.0f}});
    setLowerRow (toneMix, {{tone, 1.0f}, {lowCut, 1.0f}, {width, 1.0f}, {send, 1.0f}});
}

RoomPanel::~RoomPanel() = default;

void RoomPanel::tick()
{
    // The base tick comes first, so the live views keep moving even when the type is unchanged and
    // the early return below is taken.
    Panel::tick();
    const auto mode = readChoice (*processor, ParamIds::roomMode);
    if (mode == shownMode)
        return;

    shownMode = mode;
    // Worked: Room (0) and Studio (1) enable Size and Decay and disable Gate Time. Gated (2)
    // enables all three, and Reverse (3) enables only Gate Time. Pre-Delay and the Tone & Mix
    // knobs are never disabled here.
    gateKnob->setEnabled (mode >= 2);
    decayKnob->setEnabled (mode <= 2);
    sizeKnob->setEnabled (mode <= 2);
    // The index is clamped to 0..3, so a type outside the four notes still picks the nearest one.
    modeNote->setText (roomModeDescriptions[juce::jlimit (0, 3, mode)]);
}
} // namespace knock
