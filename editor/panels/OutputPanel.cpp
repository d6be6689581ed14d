/*
 * Builds the OUTPUT panel, module index 7, in three sections: clipper, duck and sidechain. Each
 * section has a header control, an upper live strip and a lower row of knobs, and Panel lays them
 * out by the weights 470, 430 and 320. The live readouts poll atomics on the processor's engine
 * through a captured pointer, and sidechainHint picks the text under the sidechain status. Passing
 * false for the power pills gives the panel no ON switch of its own; the clipper's switch sits in
 * its section header instead.
 */
#include "editor/panels/OutputPanel.h"

#include "editor/Knob.h"
#include "editor/Palette.h"
#include "editor/Segmented.h"
#include "editor/Toggle.h"
#include "editor/panels/LiveText.h"
#include "editor/panels/MeterStrip.h"
#include "editor/panels/ScStatus.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

namespace knock
{
juce::String sidechainHint (bool sidechainSeen)
{
    // Only the flag picks the message. The hint is polled through LiveText, so it follows the
    // sidechain flag as it changes.
    if (sidechainSeen)
        return "Something's coming in on the sidechain.";
    return "In Ableton: open Knockwell's sidechain section, pick the kick's track.";
}

OutputPanel::OutputPanel (KnockProcessor& p)
    : Panel (p,
             7,
             "The last stage: a clipper that shaves the peaks, and ducking from the sidechain.",
             false)
{
    // The lambdas dereference this raw pointer on every tick, so the processor must outlive these
    // readouts.
    auto* proc = &p;

    const auto clipper = addSection ("Clipper", 470.0f);
    const auto duckSection = addSection ("Duck", 430.0f);
    const auto sidechain = addSection ("Sidechain", 320.0f);

    auto* clip = addToggle (ParamIds::clipOn, "Clip", "The clipper at the very end, run at 4x");
    // The header slots ask for fixed widths (92, 230 and 150 px), and Panel::resized limits each
    // to the section's inner width.
    setSectionHeader (clipper, clip, 92);
    // The clip meter reads full at 12 dB. Ducking below uses 30 dB, the top of the range its
    // knob's tooltip gives.
    auto* clipped = addLive (new MeterStrip (
        "CLIPPED", accent, 12.0f, [proc] { return proc->engine.clipReduction.load(); }));
    auto* push = addKnob (ParamIds::clipPush,
                          "Push",
                          "Drive into the clipper (up to 24 dB). With AUTO LEVEL on it means more "
                          "clipping, not more level.",
                          "Clean",
                          "Shaved");
    // Empty range captions leave the knob as it is, because addKnob only sets them when one is
    // non-empty.
    auto* ceiling =
        addKnob (ParamIds::clipCeiling, "Ceiling", "The most the clipper lets out.", {}, {});
    auto* knee = addKnob (ParamIds::clipKnee, "Knee", "Hard clip to soft clip.", "Hard", "Soft");
    setUpperRow (clipper, {{clipped, 1.0f}});
    setLowerRow (clipper, {{push, 1.0f}, {ceiling, 1.0f}, {knee, 1.0f}});

    // An empty label list is passed straight through to Segmented.
    auto* target = addSegmented (ParamIds::duckTarget,
                                 "Duck the whole bus, or only the room, while the sidechain plays",
                                 {});
    setSectionHeader (duckSection, target, 230);
    auto* ducking = addLive (new MeterStrip (
        "DUCKING", accent, 30.0f, [proc] { return proc->engine.duckDepth.load(); }));
    auto* duck = addKnob (ParamIds::duck,
                          "Duck",
                          "How far the sidechain turns things down (up to 30 dB).",
                          "Off",
                          "Deep");
    auto* release = addKnob (ParamIds::duckRelease,
                             "Release",
                             "How fast it comes back up after each sidechain hit.",
                             {},
                             {});
    setUpperRow (duckSection, {{ducking, 1.0f}});
    setLowerRow (duckSection, {{duck, 1.0f}, {release, 1.0f}});

    auto* status = addLive (new ScStatus (p));
    setSectionHeader (sidechain, status, 150);
    // Boxed, so the hint draws its own rounded background with a 10 px side inset.
    auto* hint = addLive (
        new LiveText ([proc] { return sidechainHint (proc->engine.sidechainActive.load()); },
                      Palette::textSoft,
                      10.5f,
                      false,
                      juce::Justification::centredLeft,
                      true));
    auto* keyHpf = addKnob (ParamIds::keyHpf,
                            "Key HPF",
                            "What the compressors and ducking hear: cut the lows so the kick "
                            "doesn't pump everything.",
                            {},
                            {});
    setUpperRow (sidechain, {{hint, 1.0f}});
    setLowerRow (sidechain, {{keyHpf, 1.0f}});
}

OutputPanel::~OutputPanel() = default;
} // namespace knock
