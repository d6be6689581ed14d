/*
 * Lays out the DRIVE panel (module 3): a Type section with the mode tiles stacked over a note on
 * the chosen type, and a Drive section. The Drive section has a live header line, the drive
 * picture and four knobs. driveText writes the header from the drive and driveMode parameters,
 * which the LiveText polls on each tick. tick refreshes the note from driveModeDescriptions after
 * the base panel tick.
 */
#include "editor/panels/DrivePanel.h"

#include "editor/Column.h"
#include "editor/Knob.h"
#include "editor/ModeTiles.h"
#include "editor/Note.h"
#include "editor/panels/LiveText.h"
#include "editor/panels/ModulePictures.h"
#include "editor/panels/ParameterReads.h"
#include "plugin/ChoiceNames.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

namespace knock
{
// The order must follow the driveMode choices, and there must be five entries, because tick clamps
// the index to 0..4.
const juce::StringArray driveModeDescriptions {
    "Tape: soft and round. Takes the edge off the hits and thickens the body.",
    "Tube: thicker and warmer, with even harmonics. Lopsided when pushed.",
    "Crunch: flat-tops the hits, like an old 12-bit sampler run hot.",
    "Fuzz: lots of gain into a lopsided clip. Buzzy, almost gated.",
    "Fold: past the top the wave folds back over. Metallic and broken.",
};

juce::String driveText (float driveDb, int mode)
{
    // Below 0.05 dB the one-decimal reading would show 0.0, so it reads Clean instead; for
    // example, 12.34 dB in mode 1 gives "12.3 dB into " followed by driveModeNames[1].
    if (driveDb < 0.05f)
        return "Clean";
    // Clamping to the name list means a mode outside the choices picks the first or last name
    // rather than reading past the array.
    const auto name = driveModeNames[juce::jlimit (0, driveModeNames.size() - 1, mode)];
    return juce::String (static_cast<double> (driveDb), 1) + " dB into " + name;
}

DrivePanel::DrivePanel (KnockProcessor& p)
    : Panel (p,
             3,
             "Saturation, run at 4x. The level stays about even, so Drive changes the colour, not "
             "the volume.",
             true)
{
    auto* proc = &p;
    // The note starts empty; tick fills it with the current type's description.
    modeNote = addNote ({}, 10.5f, juce::Justification::topLeft);

    const auto type = addSection ("Type", 400.0f);
    const auto driveSection = addSection ("Drive", 640.0f);
    auto* tiles =
        addOwned (new ModeTiles (p.apvts, ParamIds::driveMode, accent, 3, {}, driveTileCurve));
    auto* column = addOwned (new Column (8));
    column->add (*tiles, 98).add (*modeNote, 0);
    setSectionFill (type, column);

    auto* text = addLive (new LiveText (
        [proc]
        {
            return driveText (readParameter (*proc, ParamIds::drive),
                              readChoice (*proc, ParamIds::driveMode));
        },
        accent,
        12.0f,
        true,
        juce::Justification::centredRight,
        false));
    setSectionHeader (driveSection, text, 220);

    auto* wave = addLive (new DriveWave (p));

    auto* drive =
        addKnob (ParamIds::drive, "Drive", "How hard it's driven. Up to 48 dB.", "Clean", "Burnt");
    auto* tone = addKnob (ParamIds::driveTone,
                          "Tone",
                          "Tilts what goes in: darker drive or brighter grit.",
                          "Dark",
                          "Bright");
    auto* damp =
        addKnob (ParamIds::driveDamp, "Damp", "Softens the top of what comes out.", {}, {});
    auto* mix = addKnob (ParamIds::driveMix,
                         "Mix",
                         "Blend the driven sound with the clean (lined up exactly).",
                         "Clean",
                         "Driven");
    // The picture takes the whole upper row; the four knobs share the lower row equally.
    setUpperRow (driveSection, {{wave, 1.0f}});
    setLowerRow (driveSection, {{drive, 1.0f}, {tone, 1.0f}, {damp, 1.0f}, {mix, 1.0f}});
}

DrivePanel::~DrivePanel() = default;

void DrivePanel::tick()
{
    // The base tick runs first, then the note follows the type.
    Panel::tick();
    const auto mode = readChoice (*processor, ParamIds::driveMode);
    // The clamp keeps the index inside the five descriptions even if the choice reads out of
    // range.
    modeNote->setText (driveModeDescriptions[juce::jlimit (0, 4, mode)]);
}
} // namespace knock
