/*
 * Lays out the GLUE panel (module 1) in three sections. Compressor has the ratio in its header, a
 * live gain reduction strip and the amount, makeup and mix knobs. Timing stacks captioned attack
 * and release selectors over a fixed note. Key has a sidechain status header, the key source
 * selector, the key HPF knob and a live line from glueKeyText. The live items capture the
 * processor pointer and read the engine's atomics themselves on each tick.
 */
#include "editor/panels/GluePanel.h"

#include "editor/Captioned.h"
#include "editor/Column.h"
#include "editor/Knob.h"
#include "editor/Note.h"
#include "editor/Palette.h"
#include "editor/Segmented.h"
#include "editor/panels/LiveText.h"
#include "editor/panels/MeterStrip.h"
#include "editor/panels/ParameterReads.h"
#include "editor/panels/ScStatus.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

namespace knock
{
juce::String glueKeyText (bool sidechainKey, bool sidechainSeen)
{
    // The warning shows only while the key is set to the sidechain and the engine has seen no
    // sidechain signal; in every other case the line is the shared HPF reminder.
    if (sidechainKey && !sidechainSeen)
        return "Nothing on the sidechain yet: send a track to Knockwell's sidechain input.";
    return "Key HPF is shared with SMASH and DUCK.";
}

GluePanel::GluePanel (KnockProcessor& p)
    : Panel (p,
             1,
             "A bus compressor that pulls the kit together. A slow attack lets the hits through on "
             "top.",
             true)
{
    auto* proc = &p;

    const auto compressor = addSection ("Compressor", 470.0f);
    const auto timing = addSection ("Timing", 400.0f);
    const auto key = addSection ("Key", 300.0f);

    auto* ratio =
        addSegmented (ParamIds::glueRatio, "How hard it squeezes above the threshold", {});
    setSectionHeader (compressor, ratio, 230);

    auto* reduction = addLive (new MeterStrip (
        "GAIN REDUCTION", accent, 24.0f, [proc] { return proc->engine.glueReduction.load(); }));
    auto* amount = addKnob (ParamIds::glue,
                            "Amount",
                            "Lowers the threshold (0 to -40 dBFS): more squeeze.",
                            "Off",
                            "Squeeze");
    auto* makeup = addKnob (ParamIds::glueMakeup,
                            "Makeup",
                            "Extra level after the squeeze (it already makes up some itself).",
                            {},
                            {});
    auto* mix = addKnob (ParamIds::glueMix,
                         "Mix",
                         "Blend the squeezed bus with the unsqueezed one.",
                         "Dry",
                         "Glued");
    setUpperRow (compressor, {{reduction, 1.0f}});
    setLowerRow (compressor, {{amount, 1.0f}, {makeup, 1.0f}, {mix, 1.0f}});

    auto* attack = addSegmented (
        ParamIds::glueAttack, "How fast it grabs. Slow (10, 30) lets the hits through on top.", {});
    auto* release = addSegmented (
        ParamIds::glueRelease,
        "How fast it lets go. AUTO adapts: short hits let go fast, long squeezes slowly.",
        {});
    // Captioned puts a unit caption on each segmented control; addOwned keeps the wrappers alive
    // with the panel.
    auto* attackCaptioned = addOwned (new Captioned ("Attack (ms)", *attack));
    auto* releaseCaptioned = addOwned (new Captioned ("Release (s)", *release));
    auto* note =
        addNote ("10 or 30 ms with AUTO is the classic bus glue. 0.1 ms flattens every hit.",
                 10.5f,
                 juce::Justification::topLeft);
    auto* column = addOwned (new Column (8));
    column->add (*attackCaptioned, 50).add (*releaseCaptioned, 50).add (*note, 0);
    setSectionFill (timing, column);

    auto* status = addLive (new ScStatus (p));
    setSectionHeader (key, status, 150);
    auto* keySource = addSegmented (
        ParamIds::glueKey,
        "What drives it: the drums themselves, or whatever's on Knockwell's sidechain",
        {});
    auto* keyHpf =
        addKnob (ParamIds::keyHpf,
                 "Key HPF",
                 "What the compressors hear: cut the lows so the kick doesn't pump everything.",
                 {},
                 {});
    auto* keyText = addLive (new LiveText (
        [proc]
        {
            // glueKey is read as a switch: on means the sidechain drives the compressor, which is
            // the first argument of glueKeyText.
            return glueKeyText (isSwitchOn (*proc, ParamIds::glueKey),
                                proc->engine.sidechainActive.load());
        },
        Palette::textSoft,
        10.5f,
        false,
        juce::Justification::centredLeft,
        false));
    setUpperRow (key, {{keySource, 1.0f}});
    // The text gets a weight of 1.3 against the knob's 1.0, so it takes the wider share of the
    // row.
    setLowerRow (key, {{keyHpf, 1.0f}, {keyText, 1.3f}});
}

GluePanel::~GluePanel() = default;
} // namespace knock
