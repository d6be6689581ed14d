/*
 * Builds the PUNCH module panel from the base Panel's helpers in two sections whose widths split
 * 640 to 440. Shape holds the hit picture over the Attack, Sustain and Window knobs. Listening
 * holds the live gain meter over a column with the source choice and a help note. Every control
 * comes from an add call, so the panel owns it and ticks the live ones, and the constructor does
 * nothing but create and place them.
 */
#include "editor/panels/PunchPanel.h"

#include "editor/Captioned.h"
#include "editor/Column.h"
#include "editor/Knob.h"
#include "editor/Note.h"
#include "editor/Palette.h"
#include "editor/Segmented.h"
#include "editor/panels/GainMeter.h"
#include "editor/panels/HitShape.h"
#include "editor/panels/LiveText.h"
#include "editor/panels/ParameterReads.h"
#include "editor/panels/SourceBand.h"
#include "plugin/ChoiceNames.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

namespace knock
{
juce::String listeningText (int source)
{
    // The name lookup is clamped into the list: a source index of 7 with four names reads the last
    // name, and a negative one reads the first.
    const auto name = sourceNames[juce::jlimit (0, sourceNames.size() - 1, source)];
    return "Listening to " + juce::String (sourceBandText (source)) + " (SOURCE: " + name + ")";
}

PunchPanel::PunchPanel (KnockProcessor& p)
    : Panel (p,
             0,
             "Shapes each hit: push the front forward or soften it, bring the ring up or cut it "
             "short.",
             true)
{
    // The lambda below captures this pointer by value because it is called on later ticks, long
    // after the constructor has returned.
    auto* proc = &p;

    const auto shape = addSection ("Shape", 640.0f);
    const auto listening = addSection ("Listening", 440.0f);

    auto* listeningLine = addLive (
        new LiveText ([proc] { return listeningText (readChoice (*proc, ParamIds::source)); },
                      Palette::textMuted,
                      10.5f,
                      false,
                      juce::Justification::centredRight,
                      false));
    // The listening line sits at the right end of the Shape title row, 380 px wide. It rebuilds
    // its text from the current source choice whenever it is ticked.
    setSectionHeader (shape, listeningLine, 380);

    auto* hitShape = addLive (new HitShape (p));

    auto* gainNow = addLive (new GainMeter (p, accent));

    auto* attack = addKnob (ParamIds::punch,
                            "Attack",
                            "Pushes the front of each hit up (or down, below zero). Up to +200%.",
                            "Soften",
                            "Punch");
    auto* sustain = addKnob (ParamIds::sustain,
                             "Sustain",
                             "Brings up what rings on after each hit, or cuts it short.",
                             "Shorter",
                             "Longer");
    auto* window = addKnob (ParamIds::punchSpeed,
                            "Window",
                            "How much of the start of each hit counts as the attack.",
                            "Click",
                            "Thump");
    setUpperRow (shape, {{hitShape, 1.0f}});
    setLowerRow (shape, {{attack, 1.0f}, {sustain, 1.0f}, {window, 1.0f}});

    auto* sourceChoice = addSegmented (
        ParamIds::source,
        "What PUNCH, the hit marks, SUB and the gated room listen for. (The SOURCE buttons at the "
        "top also load a starter preset on a fresh instance.)",
        {});
    // The choice itself is already owned through addSegmented, and the wrapper that captions it is
    // owned separately here.
    auto* listenFor = addOwned (new Captioned ("Listen for", *sourceChoice));
    auto* note =
        addNote ("The picture: grey is a hit as it comes in, gold is after PUNCH. The gold "
                 "marks under the big display are the hits it hears.",
                 10.5f,
                 juce::Justification::topLeft);
    auto* column = addOwned (new Column (6));
    column->add (*listenFor, 50).add (*note, 0);

    setUpperRow (listening, {{gainNow, 1.0f}});
    setLowerRow (listening, {{column, 1.0f}});
}

PunchPanel::~PunchPanel() = default;
} // namespace knock
