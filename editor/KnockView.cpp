/*
 * Builds the editor's main component and keeps it in step with the processor. The constructor ties
 * the children to the processor's parameter tree and wires their callbacks. resized cuts the view
 * into fixed pixel rows and columns. paint draws the header, the MASTER panel and the meters, and
 * paintOverChildren draws the toast and the bypass veil on top. A 22 ms timer reads the
 * processor's atomics and repaints only the regions whose shown value changed, comparing against
 * the last values it drew. The arrow keys step presets once the view holds the keyboard focus, and
 * a press anywhere gives it that focus.
 */
#include "editor/KnockView.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "plugin/ChoiceNames.h"
#include "plugin/FactoryPresets.h"
#include "plugin/KnockProcessor.h"
#include "plugin/StateProperties.h"

#include <cmath>

namespace knock
{
namespace
{
// About 45 ticks a second, so every 60 ticks is about 1.3 s and every 3 ticks about 66 ms.
constexpr int timerIntervalMs = 22;
// Each tick keeps 88% of the held level, about 1.1 dB lower, which is roughly 50 dB a second at
// this rate.
constexpr float peakFallPerTick = 0.88f;
// The toast stays at full strength until 5.4 s, then fades over the last 0.6 s.
constexpr double toastSeconds = 6.0;
constexpr double toastFadeSeconds = 0.6;
constexpr float meterFloorDb = -60.0f;

// What a meter shows for a linear level: dB, floored where the bar is empty.
float meterDb (float level)
{
    // For example, 0.5 gives about -6.0 dB and 0.0001 gives -80 dB, floored to -60. Zero or a
    // negative level skips log10, which would be minus infinity at zero.
    return level > 0.0f ? std::max (20.0f * std::log10 (level), meterFloorDb) : meterFloorDb;
}

void drawTextIn (juce::Graphics& g,
                 const juce::String& text,
                 juce::Rectangle<int> box,
                 juce::Justification justification)
{
    // The final true shortens text that does not fit with an ellipsis.
    g.drawText (text, box, justification, true);
}
} // namespace

int readSavedPanelIndex (KnockProcessor& processor)
{
    // The property converts from a var; when it is missing the default 0 applies.
    return int (processor.apvts.state.getProperty (StateProperties::panel, 0));
}

KnockView::KnockView (KnockProcessor& p)
    : processor (p)
    , sourcePills (p)
    , scope (p)
    , inKnob (p.apvts, "inGain", "Input", Palette::textBright)
    , outKnob (p.apvts, "outGain", "Output", Palette::textBright)
    , mixKnob (p.apvts, "mix", "Mix", Palette::textBright)
    , autoLevelPills (p.apvts, "autoLevel", Palette::teal, "AUTO LEVEL")
    , clipPills (p.apvts, "clipOn", Palette::red, "CLIP")
{
    // Presses anywhere in the editor reach the mouse handlers, so a click makes the arrow keys
    // work.
    setWantsKeyboardFocus (true);
    // With nested events on, mouseDown sees presses on the chooser's own parts. The destructor
    // removes this listener again.
    addMouseListener (this, true);

    sourcePills.onSourceChanged = [this] (int source, int loadedPreset)
    { showSourceToast (source, loadedPreset); };
    addAndMakeVisible (sourcePills);

    // Fills the chooser and userPresetFiles and selects the current preset. It runs before
    // onChange is set, and refills do not send a change notification.
    refreshPresetList();
    presetBox.setTextWhenNothingSelected ("Choose a preset");
    presetBox.setTooltip ("Factory presets and your own. Up/down arrow keys step through them.");
    // Fires only for a choice that differs from the one shown. ChosenAgain covers the case of
    // choosing the same user preset again.
    presetBox.onChange = [this] { handlePresetChoice(); };
    // With the focus the chooser would step its own entries with the arrow keys, commands included.
    presetBox.setWantsKeyboardFocus (false);
    addAndMakeVisible (presetBox);

    prevButton.setTooltip ("Previous preset");
    nextButton.setTooltip ("Next preset");
    prevButton.onClick = [this] { stepPreset (-1); };
    nextButton.onClick = [this] { stepPreset (+1); };
    addAndMakeVisible (prevButton);
    addAndMakeVisible (nextButton);

    presetOverlay.onSave = [this] (const juce::String& name) { handleSavePreset (name); };
    presetOverlay.onDelete = [this] { handleDeletePreset(); };
    addChildComponent (presetOverlay);

    bypassButton.setTooltip ("Bypass Knockwell to hear the drums untouched");
    // Clicks go through the parameter, so the host sees them and they land in the tree's undo
    // manager.
    bypassAttachment = std::make_unique<juce::ButtonParameterAttachment> (
        *processor.apvts.getParameter ("bypass"), bypassButton, processor.apvts.undoManager);
    addAndMakeVisible (bypassButton);

    addAndMakeVisible (scope);

    // Card i selects module tab i, so the six cards map to tabs 0 to 5.
    for (int i = 0; i < 6; ++i)
    {
        auto* card = cards.add (new MacroCard (processor, i));
        card->onSelect = [this] (int index) { storePanelIndex (index); };
        addAndMakeVisible (card);
    }

    detail.onTabChange = [this] (int index) { storePanelIndex (index); };
    addAndMakeVisible (detail);

    inKnob.slider.setTooltip ("Level into Knockwell. Drive, Glue and Smash react to it, so it's "
                              "like turning up the tape.");
    outKnob.slider.setTooltip ("Output level (before the clipper)");
    mixKnob.slider.setTooltip ("Blend the processed drums with the untouched drums");
    autoLevelPills.setTooltip (
        "Keeps Knockwell's output as loud as its input (measured slowly, above 90 "
        "Hz), so you hear what the settings do to the sound and not just "
        "'louder'. Turn it off to let it get louder.");
    clipPills.setTooltip ("The clipper at the very end. Its settings are on the OUTPUT tab.");
    addAndMakeVisible (inKnob);
    addAndMakeVisible (outKnob);
    addAndMakeVisible (mixKnob);
    addAndMakeVisible (autoLevelPills);
    addAndMakeVisible (clipPills);

    // The saved value may be any number, so it is clamped to the tabs 0 to 7. For example, 12
    // becomes 7. Tabs 6 and 7 outline no card.
    storePanelIndex (juce::jlimit (0, 7, readSavedPanelIndex (processor)));

    // One tick now sets the meters, status and preset selection before the first paint, instead of
    // 22 ms later.
    timerCallback();
    startTimer (timerIntervalMs);
}

KnockView::~KnockView()
{
    // Stops the timer first, so no tick can run while the members are being destroyed.
    stopTimer();
    removeMouseListener (this);
}

void KnockView::showToast (const juce::String& text)
{
    toastText = text;
    toastTime = clock();
    repaint();
}

void KnockView::showSourceToast (int source, int loadedPreset)
{
    // A loadedPreset below zero means the pill changed only the source; otherwise it is a factory
    // preset index.
    const auto name = sourceNames[source];

    if (loadedPreset < 0)
    {
        // Source 0 reads "the whole kit"; any other source uses its own name in lower case.
        const auto band = source == 0 ? juce::String ("the whole kit") : name.toLowerCase();
        showToast ("SOURCE: " + name + ". The detectors now listen for " + band + ".");
        return;
    }

    // The processor has already switched presets, so the chooser's selection and its Delete entry
    // must be rebuilt.
    refreshPresetList();
    const auto& presets = getFactoryPresets();
    // An index outside the factory table gives an empty description.
    const auto description = juce::isPositiveAndBelow (loadedPreset, int (presets.size()))
                                 ? presets[size_t (loadedPreset)].description
                                 : juce::String();
    showToast ("Loaded the " + name + " starter: " + description);
}

void KnockView::storePanelIndex (int index)
{
    // With no undo manager, tab changes cannot be undone. The property travels with the saved
    // state and is read back by readSavedPanelIndex.
    processor.apvts.state.setProperty (StateProperties::panel, index, nullptr);
    detail.selectTab (index);

    // TONE and OUTPUT have no card, so selecting them leaves none outlined.
    for (auto* card : cards)
    {
        // Only cards whose outline actually changes are repainted.
        const auto selected = card->index == index;

        if (card->selected != selected)
        {
            card->selected = selected;
            card->repaint();
        }
    }
}

juce::String KnockView::levelMatchText() const
{
    if (!isOn ("autoLevel"))
        return "Level match off";

    const auto gainDb = processor.engine.autoLevelGain.load();
    // The plus sign appears only above 0.05 dB. For example, 1.26 gives "Matching +1.3 dB", 0.04
    // gives "Matching 0.0 dB" and -2 gives "Matching -2.0 dB".
    return "Matching " + juce::String (gainDb > 0.05f ? "+" : "") + juce::String (gainDb, 1) +
           " dB";
}

juce::String KnockView::clipperText() const
{
    if (!isOn ("clipOn"))
        return "Clipper off";

    const auto reductionDb = processor.engine.clipReduction.load();
    // Reduction of 0.05 dB or less counts as idle, and the line shows the ceiling parameter
    // instead.
    if (reductionDb > 0.05f)
        return "Clipping " + juce::String (reductionDb, 1) + " dB";

    return "Ceiling " +
           juce::String (processor.apvts.getRawParameterValue ("clipCeiling")->load(), 1) + " dB";
}

bool KnockView::isOn (const juce::String& parameterId) const
{
    // On/off parameters store 0 or 1 as raw values, so 0.5 splits them.
    return processor.apvts.getRawParameterValue (parameterId)->load() > 0.5f;
}

//==============================================================================
void KnockView::resized()
{
    // All sizes are fixed pixels for the 1240 x 820 layout, with 16 px side margins.
    auto area = getLocalBounds().withTrimmedLeft (16).withTrimmedRight (16);

    // The header is 58 px tall and trimmed to a 30 px strip. It is filled from the right: bypass,
    // a 20 px gap, then the preset strip.
    auto row = area.removeFromTop (58).withTrimmedTop (14).withTrimmedBottom (14);
    bypassButton.setBounds (row.removeFromRight (30).withSizeKeepingCentre (30, 30));
    row.removeFromRight (20);
    auto presetStrip = row.removeFromRight (400);
    prevButton.setBounds (presetStrip.removeFromLeft (30));
    nextButton.setBounds (presetStrip.removeFromRight (30));
    presetBox.setBounds (presetStrip.reduced (5, 0));
    // The first 388 px stay free for the title that paint draws, and 24 px separate the pills from
    // the preset strip.
    sourcePills.setBounds (row.withTrimmedLeft (388).withTrimmedRight (24));

    area.removeFromBottom (16);
    // At 1240 px the top block is 1208 wide. Minus the MASTER column and gap that leaves 1046 px,
    // holding the scope (208 px tall) above the cards (184 px).
    auto top = area.removeFromTop (404);
    masterArea = top.removeFromRight (150);
    top.removeFromRight (12);
    scope.setBounds (top.removeFromTop (208));
    top.removeFromTop (12);

    // Five 10 px gaps sit between six cards. For example, (1046 - 50) / 6 = 166. Any remainder of
    // the division is left empty at the right.
    const auto cardWidth = (top.getWidth() - 50) / 6;
    for (auto* card : cards)
    {
        card->setBounds (top.removeFromLeft (cardWidth));
        top.removeFromLeft (10);
    }

    area.removeFromTop (12);
    detail.setBounds (area);
    // The overlay spans the whole view, so its card can dim everything beneath it.
    presetOverlay.setBounds (getLocalBounds());

    // The top 40 px hold the MASTER heading and the bottom 118 px the two switches, each 28 px
    // tall and 48 px apart, with room for the status lines below them.
    auto column = masterArea.reduced (10, 0).withTrimmedTop (40);
    const auto switchTop = column.removeFromBottom (118).getY();
    autoLevelPills.setBounds (masterArea.getX() + 12, switchTop, masterArea.getWidth() - 24, 28);
    clipPills.setBounds (masterArea.getX() + 12, switchTop + 48, masterArea.getWidth() - 24, 28);
    // The two meter bars take 9 px at each edge of this 30 px strip, and drawMeter draws a 0 dB
    // mark 2 px past each side.
    meterArea = column.removeFromRight (30).withTrimmedTop (6).withTrimmedBottom (8);
    column.removeFromRight (4);
    // At 820 px tall the column is 246 px, giving three knobs of 82. Mix takes any remainder.
    const auto knobHeight = column.getHeight() / 3;
    inKnob.setBounds (column.removeFromTop (knobHeight));
    outKnob.setBounds (column.removeFromTop (knobHeight));
    mixKnob.setBounds (column);
}

//==============================================================================
void KnockView::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);

    // The gold copy sits one pixel right of and below the title, as a shadow.
    const auto titleFont = makeFont (26.0f, true, 0.18f);
    g.setFont (titleFont);
    // An alpha of 115 is about 45%.
    g.setColour (Palette::gold.withAlpha (juce::uint8 (115)));
    drawTextIn (g, "KNOCKWELL", {23, 13, 300, 34}, juce::Justification::centredLeft);
    g.setColour (Palette::text);
    drawTextIn (g, "KNOCKWELL", {22, 12, 300, 34}, juce::Justification::centredLeft);

    // "DRUM BUS" starts 14 px after the title's measured end, since the title itself starts at x =
    // 22.
    const auto titleWidth = int (textWidthIn (titleFont, "KNOCKWELL"));
    g.setFont (makeFont (11.0f, true, 0.12f));
    g.setColour (Palette::textDim);
    drawTextIn (g, "DRUM BUS", {titleWidth + 36, 20, 120, 18}, juce::Justification::centredLeft);

    g.setColour (Palette::panel);
    g.fillRoundedRectangle (masterArea.toFloat(), 10.0f);
    g.setFont (makeFont (13.0f, true));
    g.setColour (Palette::text);
    drawTextIn (g,
                "MASTER",
                {masterArea.getX() + 12, masterArea.getY(), masterArea.getWidth() - 24, 36},
                juce::Justification::centredLeft);

    // IN uses the left 9 px of meterArea and OUT the right 9 px.
    drawMeter (g, meterArea.withWidth (9), inLevel, "IN");
    drawMeter (g, meterArea.withTrimmedLeft (meterArea.getWidth() - 9), outLevel, "OUT");

    const auto x = masterArea.getX() + 12;
    const auto width = masterArea.getWidth() - 24;
    g.setFont (makeFont (10.0f, true));

    g.setColour (isOn ("autoLevel") ? Palette::text : Palette::textDim);
    drawTextIn (g,
                levelMatchText(),
                {x, autoLevelPills.getBottom() + 2, width, 16},
                juce::Justification::centred);
    g.setColour (Palette::textDim);
    drawTextIn (
        g, clipperText(), {x, clipPills.getBottom() + 2, width, 16}, juce::Justification::centred);

    const auto sidechain = processor.engine.sidechainActive.load();
    // The clip status line fills +2 to +18 below the pills, so the sidechain line starts just
    // under it.
    const auto lineY = clipPills.getBottom() + 20;
    // An alpha of 204 is about 80%.
    g.setColour (sidechain ? Palette::teal : Palette::textDim.withAlpha (juce::uint8 (204)));
    g.fillEllipse (float (masterArea.getX() + 13), float (lineY + 4), 7.0f, 7.0f);
    drawTextIn (g,
                sidechain ? "SIDECHAIN IN" : "NO SIDECHAIN",
                {masterArea.getX() + 26, lineY, masterArea.getWidth() - 38, 16},
                juce::Justification::centredLeft);
}

void KnockView::drawMeter (juce::Graphics& g,
                           juce::Rectangle<int> r,
                           float level,
                           const juce::String& label) const
{
    // The bottom 16 px are kept for the label.
    const auto bar = r.withTrimmedBottom (16).toFloat();
    g.setColour (Palette::track);
    g.fillRoundedRectangle (bar, 3.0f);

    // -60 dB empty, +6 dB full.
    const auto db = meterDb (level);
    // The scale spans 66 dB. For example, -60 dB gives 0, -20 dB gives about 0.61, 0 dB about 0.91
    // and +6 dB gives 1.
    const auto fraction = juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 66.0f);
    if (fraction > 0.0f)
    {
        // Red from -0.1 dB up, that is at or near full scale and above.
        g.setColour (db > -0.1f ? Palette::red : Palette::teal);
        g.fillRoundedRectangle (bar.withTop (bar.getBottom() - fraction * bar.getHeight()), 3.0f);
    }

    // Marks 0 dB, 60/66 of the bar's height up from the bottom. On a 66 px bar that is 60 px up.
    const auto zeroY =
        juce::roundToInt (bar.getY() + bar.getHeight() - bar.getHeight() * 60.0f / 66.0f);
    g.setColour (Palette::textDim.withAlpha (juce::uint8 (153)));
    g.fillRect (r.getX() - 2, zeroY, r.getWidth() + 4, 1);

    g.setColour (Palette::textDim);
    g.setFont (makeFont (9.5f, true));
    drawTextIn (g,
                label,
                {r.getX() - 6, r.getBottom() - 14, r.getWidth() + 12, 14},
                juce::Justification::centred);
}

void KnockView::paintOverChildren (juce::Graphics& g)
{
    if (toastText.isNotEmpty())
    {
        // Strength is the remaining time over the fade time, clamped to 0..1. For example, at an
        // age of 5.7 s it is (6 - 5.7) / 0.6 = 0.5.
        const auto strength =
            juce::jlimit (0.0, 1.0, (toastSeconds - (clock() - toastTime)) / toastFadeSeconds);

        if (strength > 0.0)
        {
            const auto s = scope.getBounds();
            // The strip covers up to the bottom 30 px of the scope, inset 14 px at the sides and 4
            // px at the top and bottom. The max calls stop a very small scope from giving negative
            // sizes.
            const auto stripHeight = std::min (s.getHeight(), 30);
            const juce::Rectangle<int> strip (s.getX() + 14,
                                              s.getBottom() - stripHeight + 4,
                                              std::max (s.getWidth() - 28, 0),
                                              std::max (stripHeight - 8, 0));
            // Both alphas scale with strength, so the strip and its text fade together.
            g.setColour (Palette::background.withAlpha (float (0.85 * strength)));
            g.fillRoundedRectangle (strip.toFloat(), 5.0f);
            g.setColour (Palette::gold.withAlpha (float (0.95 * strength)));
            g.setFont (makeFont (12.0f, true));
            drawTextIn (g, toastText, strip.withTrimmedLeft (10), juce::Justification::centredLeft);
        }
    }

    if (isOn ("bypass"))
    {
        juce::Rectangle<int> veil;
        // Empty rectangles are skipped, for example masterArea before the first resized. The union
        // runs from the scope down to the detail area and covers the cards between them, but
        // leaves the header and its bypass button clear.
        for (const auto& r : {scope.getBounds(), detail.getBounds(), masterArea})
            if (!r.isEmpty())
                veil = veil.isEmpty() ? r : veil.getUnion (r);

        g.setColour (Palette::background.withAlpha (juce::uint8 (153)));
        g.fillRoundedRectangle (veil.toFloat(), 10.0f);

        // A 340 x 76 card centred in the veil.
        const juce::Rectangle<int> card (veil.getX() + (veil.getWidth() - 340) / 2,
                                         veil.getY() + (veil.getHeight() - 76) / 2,
                                         340,
                                         76);
        g.setColour (Palette::background.withAlpha (juce::uint8 (235)));
        g.fillRoundedRectangle (card.toFloat(), 10.0f);
        g.setColour (Palette::text);
        g.setFont (makeFont (22.0f, true, 0.25f));
        drawTextIn (
            g, "BYPASSED", {card.getX(), card.getY() + 8, 340, 42}, juce::Justification::centred);
        g.setColour (Palette::textDim);
        g.setFont (makeFont (11.5f));
        drawTextIn (g,
                    "You're hearing the drums untouched",
                    {card.getX(), card.getY() + 44, 340, 22},
                    juce::Justification::centred);
    }
}

//==============================================================================
void KnockView::rescanPresetFiles()
{
    // The chooser is rebuilt only when the folder's listing differs from the files it lists now.
    if (presetFilesDiffer (KnockProcessor::listUserPresets(), userPresetFiles))
        refreshPresetList();
}

void KnockView::timerCallback()
{
    ++tickCount;

    // A refill while the chooser's list is open would shift the entry under the user's click.
    if (tickCount % 60 == 0 && !presetOverlay.isVisible() && !presetBox.isPopupActive())
        rescanPresetFiles();

    // Keeps the chooser on the processor's current preset however it changed; the chooser is
    // touched only when the id differs.
    showCurrentPreset();
    scope.tick();
    detail.tick();

    const auto bypassed = isOn ("bypass");
    // The veil covers most of the view, so the whole view is repainted when bypass flips.
    if (bypassed != shownBypass)
    {
        shownBypass = bypassed;
        repaint();
    }

    if (tickCount % 3 == 0)
    {
        for (auto* card : cards)
            card->repaint();

        // The MASTER column's own drawing is its status lines; the rest is children or meters.
        auto status = levelMatchText() + "|" + clipperText() +
                      (processor.engine.sidechainActive.load() ? "|in" : "");
        if (status != shownStatus)
        {
            shownStatus = std::move (status);
            repaint (masterArea);
        }

        // Repaints keep going for 1 s past the toast's 6 s, so the last faded frame is cleared.
        // The starting toastTime of -100 means nothing repaints at start-up.
        if (clock() - toastTime < toastSeconds + 1.0)
            repaint (scope.getBounds());
    }

    // exchange takes the peak gathered since the last tick and resets it to zero. A full-scale
    // peak followed by silence shows 0.88, then about 0.774, and so on.
    inLevel = std::max (inLevel * peakFallPerTick, processor.inputPeak.exchange (0.0f));
    outLevel = std::max (outLevel * peakFallPerTick, processor.outputPeak.exchange (0.0f));

    // A meter resting below its floor looks the same from tick to tick.
    const auto inDb = meterDb (inLevel), outDb = meterDb (outLevel);
    // Comparing in floored dB means levels below -60 dB all look alike and cause no repaint.
    if (inDb != shownInDb || outDb != shownOutDb)
    {
        shownInDb = inDb;
        shownOutDb = outDb;
        // 8 px of margin covers the 0 dB mark's 2 px overhang and the labels' 6 px.
        repaint (meterArea.expanded (8));
    }
}

//==============================================================================
bool KnockView::keyPressed (const juce::KeyPress& key)
{
    // While the overlay is open, keys are left for it.
    if (presetOverlay.isVisible())
        return false;

    const auto mods = key.getModifiers();
    // Returning false passes modified keys on to the parent components.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
    {
        stepPreset (-1);
        return true;
    }

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
    {
        stepPreset (+1);
        return true;
    }

    return false;
}

void KnockView::focusGained (FocusChangeType)
{
    // The window hands the keyboard back to the view when it regains it, for example when the
    // chooser's list closes after a click in it; an open card keeps it.
    if (presetOverlay.isVisible())
        presetOverlay.holdKeyboard();
}

// The nested mouse listener set in the constructor brings this press here before the chooser's
// list opens.
void KnockView::mouseDown (const juce::MouseEvent& event)
{
    // The chooser opens its list after this press, so the list it opens is current.
    if (event.eventComponent == &presetBox || presetBox.isParentOf (event.eventComponent))
        rescanPresetFiles();
}

void KnockView::mouseEnter (const juce::MouseEvent&)
{
    // Makes the cursor refresh when the pointer crosses into or out of the view or its children.
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void KnockView::mouseExit (const juce::MouseEvent&)
{
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void KnockView::mouseUp (const juce::MouseEvent&)
{
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();

    // A press anywhere makes the arrow keys step presets. The focus is taken once the press is
    // over: a button that loses it while held forgets it was pressed and never clicks.
    if (!presetOverlay.isVisible() && !hasKeyboardFocus (false))
        grabKeyboardFocus();
}
} // namespace knock
