/*
 * Builds one module's card from its index: the knob and LED are bound to parameters chosen by that
 * index, and the card draws its panel, name, selection outline and a summary line that re-reads
 * further parameters on each paint. Clicking the card body or starting a knob drag calls onSelect
 * with the index. The selected flag and the module switch change only how the card is drawn.
 */
#include "editor/MacroCard.h"

#include "dsp/NoteSnap.h"
#include "editor/Fonts.h"
#include "editor/NoteNames.h"
#include "editor/Palette.h"
#include "editor/panels/ModuleTable.h"
#include "plugin/ChoiceNames.h"
#include "plugin/KnockProcessor.h"

#include <cmath>

namespace knock
{
namespace
{
// Text for one card, looked up by card index, so the entries must stay in the header's PUNCH to
// ROOM order.
struct CardSpec
{
    const char* knobId;
    const char* caption;
    const char* leftCaption;
    const char* rightCaption;
    const char* tooltip;
};

const CardSpec cardSpecs[] = {
    {"punch",
     "ATTACK",
     "Soften",
     "Punch",
     "How much the front of each hit is pushed (or softened, below zero). Goes to +200%."},
    {"glue",
     "AMOUNT",
     "Off",
     "Squeeze",
     "How hard the bus compressor squeezes. Watch the teal line on the display."},
    {"smash",
     "BLEND",
     "Off",
     "Slammed",
     "How much of the smashed copy is blended under the drums."},
    {"drive", "DRIVE", "Clean", "Burnt", "How hard the drums are driven into the saturation."},
    {"boom", "LEVEL", "Off", "Huge", "How much tuned low end is added."},
    {"room", "SEND", "Dry", "Roomy", "How much room is added."},
};

constexpr float cornerRadius = 10.0f;
constexpr int ledSize = 24;
constexpr int summaryHeight = 20;
constexpr int knobWidthMax = 140;

// Out-of-range indices fall back to the first or last of the six specs.
const CardSpec& specFor (int index) { return cardSpecs[juce::jlimit (0, 5, index)]; }

// Switch ids are clamped to 0..7, a wider range than the specs' 0..5.
const char* switchFor (int index)
{
    return moduleSwitchIds[static_cast<size_t> (juce::jlimit (0, 7, index))];
}

/** Nearest integer, halves to even, as a signed text. */
int roundHalfEven (float value) { return static_cast<int> (std::nearbyint (value)); }
} // namespace

// knob and processor are declared before index, so they are built from cardIndex and p, because
// index is not yet set at that point.
MacroCard::MacroCard (KnockProcessor& p, int cardIndex)
    : knob (p.apvts,
            specFor (cardIndex).knobId,
            specFor (cardIndex).caption,
            accentColour (cardIndex))
    , processor (p)
    , index (cardIndex)
    , led (p.apvts, switchFor (cardIndex), accentColour (cardIndex))
{
    const auto& spec = specFor (index);
    knob.setRangeCaptions (spec.leftCaption, spec.rightCaption);
    knob.slider.setTooltip (spec.tooltip);
    led.setTooltip ("Switch " +
                    juce::String (moduleNames[static_cast<size_t> (juce::jlimit (0, 5, index))]) +
                    " on or off");

    addAndMakeVisible (knob);
    addAndMakeVisible (led);

    // Turning a card's knob brings up its module's tab before the value moves.
    knob.slider.onDragStart = [this]
    {
        if (onSelect)
            onSelect (index);
    };
}

MacroCard::~MacroCard() = default;

float MacroCard::valueOf (const char* parameterId) const
{
    return processor.apvts.getRawParameterValue (parameterId)->load();
}

bool MacroCard::isModuleOn() const { return valueOf (switchFor (index)) > 0.5f; }

juce::String MacroCard::summaryText() const
{
    if (!isModuleOn())
        return "OFF";

    // Choices are whole numbers; truncation picks the entry.
    const auto choice = [this] (const char* id) { return static_cast<int> (valueOf (id)); };

    switch (index)
    {
        case 0:
        {
            // A sustain of 12.5 rounds to 12 and shows "SUSTAIN +12%"; -3 shows "SUSTAIN -3%" with
            // the sign coming from the number, and 0 shows no sign.
            const auto n = roundHalfEven (valueOf ("sustain"));
            return "SUSTAIN " + juce::String (n > 0 ? "+" : "") + juce::String (n) + "%";
        }
        case 1:
            return glueRatioNames[choice ("glueRatio")] + "  " +
                   glueAttackNames[choice ("glueAttack")] + " ms  " +
                   (valueOf ("glueKey") > 0.5f ? "SC" : "");
        case 2:
            return "CRUSH " + juce::String (roundHalfEven (valueOf ("smashCrush"))) + " dB";
        case 3:
            return driveModeNames[choice ("driveMode")];
        case 4:
        {
            auto hz = valueOf ("boomFreq");

            if (valueOf ("boomSnap") > 0.5f)
                hz = snapToNote (hz);

            // The note without its cents.
            const auto note = noteNameForFrequency (hz).upToFirstOccurrenceOf (" ", false, false);
            // A name such as "G1 +35c" shows as the mode name, two spaces and "G1"; a name with no
            // space is kept whole.
            return boomModeNames[choice ("boomMode")] + "  " + note;
        }
        case 5:
            return roomModeNames[choice ("roomMode")];
        // index is stored unclamped, so values outside 0..5 give an empty summary.
        default:
            return {};
    }
}

// Only clicks on the card's own area arrive here; the knob and LED receive clicks on themselves.
void MacroCard::mouseDown (const juce::MouseEvent&)
{
    if (onSelect)
        onSelect (index);
}

void MacroCard::paint (juce::Graphics& g)
{
    const auto colour = accentColour (index);
    const auto on = isModuleOn();

    g.setColour (Palette::panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerRadius);

    // A switched-off module's name is drawn at 40% alpha of its accent colour.
    g.setColour (on ? colour : colour.withAlpha (0.4f));
    g.setFont (makeFont (15.0f, true, 0.12f));
    g.drawText (moduleNames[static_cast<size_t> (juce::jlimit (0, 5, index))],
                juce::Rectangle<int> (14,
                                      8,
                                      juce::jmax (getWidth() - 28, 0),
                                      juce::jmax (juce::jmin (getHeight() - 16, 24), 0)),
                juce::Justification::centredLeft,
                true);
}

// Drawn after the children, so the outline and summary sit over the knob rather than under it.
void MacroCard::paintOverChildren (juce::Graphics& g)
{
    if (selected)
    {
        // 204 of 255 is about 80% opacity; the 1 px inset keeps the 1.6 px stroke inside the card.
        g.setColour (accentColour (index).withAlpha (static_cast<juce::uint8> (204)));
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), cornerRadius, 1.6f);
    }

    g.setColour (isModuleOn() ? Palette::textDim
                              : Palette::textDim.withAlpha (static_cast<juce::uint8> (128)));
    g.setFont (makeFont (10.5f, true));
    g.drawText (summaryText(),
                getLocalBounds().reduced (8, 6).removeFromBottom (18),
                juce::Justification::centred,
                true);
}

void MacroCard::resized()
{
    // A 200 by 220 card gives a 180 by 204 area; the LED takes the 24 px square at its top right,
    // leaving 180 by 180; the knob area is 180 by 160 and the knob is 140 by 160, centred.
    auto area = getLocalBounds().reduced (10, 8);
    led.setBounds (area.removeFromTop (ledSize).removeFromRight (ledSize));
    auto knobArea = area.withTrimmedBottom (summaryHeight);
    knob.setBounds (knobArea.withSizeKeepingCentre (juce::jmin (knobArea.getWidth(), knobWidthMax),
                                                    knobArea.getHeight()));
}
} // namespace knock
