/*
 * Builds the SMASH panel from two sections laid out by the Panel base. "Smash" has a live meter of
 * the engine's smash reduction above the Blend, Crush and Tone knobs. "Response" has the key
 * selector in its header, a live sentence about the timing, and the Attack and Release knobs.
 * smashResponseText turns the two times into that sentence, and the panel reads them fresh each
 * time it is polled.
 */
#include "editor/panels/SmashPanel.h"

#include "editor/Knob.h"
#include "editor/Palette.h"
#include "editor/Segmented.h"
#include "editor/panels/LiveText.h"
#include "editor/panels/MeterStrip.h"
#include "editor/panels/ParameterReads.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

namespace knock
{
// Builds the attack clause first, then appends one release clause. For example, attack 3 ms and
// release 150 ms give "Medium attack: a little click gets through. Medium release."
juce::String smashResponseText (float attackMs, float releaseMs)
{
    juce::String text;
    // Each threshold is strict, so exactly 1.5 ms counts as medium and exactly 6 ms counts as
    // slow.
    if (attackMs < 1.5f)
        text = "Fast attack: flattens every hit. ";
    else if (attackMs < 6.0f)
        text = "Medium attack: a little click gets through. ";
    else
        text = "Slow attack: the click gets through on top. ";

    // As with attack, exactly 80 ms is medium and exactly 300 ms is long.
    if (releaseMs < 80.0f)
        return text + "Short release: pumps and breathes.";
    if (releaseMs < 300.0f)
        return text + "Medium release.";
    return text + "Long release: holds it down.";
}

SmashPanel::SmashPanel (KnockProcessor& p)
    : Panel (p,
             2,
             "A squashed copy blended under the drums. It's kept at the bus's level, so Blend sets "
             "the density, not the volume.",
             true)
{
    // The lambdas below keep this raw pointer by value, so the processor must outlive the meter
    // and the text that hold them.
    auto* proc = &p;

    const auto smashSection = addSection ("Smash", 560.0f);
    const auto response = addSection ("Response", 480.0f);

    // The meter pulls the engine's current smash reduction through an atomic load whenever it is
    // polled; nothing pushes values to it.
    auto* smashing = addLive (new MeterStrip (
        "SMASHING", accent, 40.0f, [proc] { return proc->engine.smashReduction.load(); }));
    auto* blend = addKnob (
        ParamIds::smash, "Blend", "How much smashed copy goes under the drums.", "Off", "Slammed");
    auto* crush = addKnob (ParamIds::smashCrush,
                           "Crush",
                           "How hard it's driven into the compressor. Up to 40 dB.",
                           "Firm",
                           "Flat");
    auto* tone = addKnob (
        ParamIds::smashTone, "Tone", "A darker or brighter smashed copy.", "Dark", "Bright");
    setUpperRow (smashSection, {{smashing, 1.0f}});
    setLowerRow (smashSection, {{blend, 1.0f}, {crush, 1.0f}, {tone, 1.0f}});

    auto* keySource = addSegmented (
        ParamIds::smashKey,
        "What drives it: the drums themselves, or whatever's on Knockwell's sidechain",
        {});
    setSectionHeader (response, keySource, 230);
    // The sentence is recomputed from the current attack and release values on each poll, so
    // turning either knob changes the text.
    auto* responseText = addLive (new LiveText (
        [proc]
        {
            return smashResponseText (readParameter (*proc, ParamIds::smashAttack),
                                      readParameter (*proc, ParamIds::smashRelease));
        },
        Palette::textSoft,
        10.5f,
        false,
        juce::Justification::centredLeft,
        true));
    auto* attack = addKnob (ParamIds::smashAttack,
                            "Attack",
                            "Short flattens everything; longer lets the click through.",
                            {},
                            {});
    auto* release = addKnob (
        ParamIds::smashRelease, "Release", "Short pumps and breathes; long holds it down.", {}, {});
    setUpperRow (response, {{responseText, 1.0f}});
    setLowerRow (response, {{attack, 1.0f}, {release, 1.0f}});
}

SmashPanel::~SmashPanel() = default;
} // namespace knock
