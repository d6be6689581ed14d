#pragma once

// Where the editor's controls lie, in the units of the view's 1240 x 820 design. The editor scales
// the whole view to its window, so a place in a window's pixels is the place here times the
// window's width over 1240. Tests that click a real window, on any system, aim with these.
#include <juce_graphics/juce_graphics.h>

namespace knock::places
{
constexpr float viewWidth = 1240.0f, viewHeight = 820.0f;

/** A place of the view in the pixels of a window `windowWidth` pixels wide. */
inline juce::Point<int> inWindow (juce::Point<float> place, int windowWidth)
{
    return (place * (static_cast<float> (windowWidth) / viewWidth)).roundToInt();
}

// The header: six source pills (KIT, KICK, SNARE, HATS, TOMS, ROOM), 43 wide and 47 apart, then
// the preset arrows around the chooser, then the bypass button.
inline juce::Point<float> sourcePill (int source)
{
    return {489.5f + 47.0f * static_cast<float> (source), 29.0f};
}
const juce::Point<float> previousPreset {789.0f, 29.0f};
const juce::Point<float> presetChooser {974.0f, 29.0f};
const juce::Point<float> nextPreset {1159.0f, 29.0f};
const juce::Point<float> bypass {1209.0f, 29.0f};

/** The view's own background, right of the MASTER title: no control lies there. */
const juce::Point<float> emptySpace {1195.0f, 76.0f};

// The six macro cards (PUNCH to ROOM), 166 wide and 176 apart: the on switch at the top right,
// the middle of the knob's dial.
inline juce::Point<float> cardSwitch (int card)
{
    return {160.0f + 176.0f * static_cast<float> (card), 298.0f};
}
inline juce::Point<float> cardKnob (int card)
{
    return {99.0f + 176.0f * static_cast<float> (card), 370.0f};
}

// The MASTER column: the dials of its three knobs and its two switches.
const juce::Point<float> inputKnob {1132.0f, 137.0f};
const juce::Point<float> outputKnob {1132.0f, 219.0f};
const juce::Point<float> mixKnob {1132.0f, 301.0f};
const juce::Point<float> autoLevel {1149.0f, 358.0f};
const juce::Point<float> clip {1149.0f, 406.0f};

// The detail area: a tab bar over the shown panel.
const juce::Rectangle<float> detailArea {16.0f, 474.0f, 1208.0f, 330.0f};
const auto tabBarArea = detailArea.reduced (20.0f, 0.0f).withTrimmedTop (12.0f).withHeight (34.0f);
const auto panelArea = detailArea.withTrimmedTop (52.0f);

/** Tab 0..7 (PUNCH, GLUE, SMASH, DRIVE, BOOM, ROOM, TONE, OUTPUT): eight tabs 3 apart and 3 in
    from the bar's edges. */
inline juce::Rectangle<float> tabArea (int tab)
{
    const auto width = (tabBarArea.getWidth() - 6.0f - 7.0f * 3.0f) / 8.0f;
    return {tabBarArea.getX() + 3.0f + static_cast<float> (tab) * (width + 3.0f),
            tabBarArea.getY() + 3.0f,
            width,
            tabBarArea.getHeight() - 6.0f};
}
inline juce::Point<float> tab (int tab) { return tabArea (tab).getCentre(); }

/** The "ON" switch at the right of a panel's header; every panel but OUTPUT's has one. */
const juce::Point<float> panelSwitch {1172.0f, 548.0f};

/** Mode tile `mode` of the DRIVE (3), BOOM (4) or ROOM (5) panel: the tiles fill the top of the
    panel's first section, 6 apart, at most 46 high, three to a row on DRIVE and two elsewhere. */
inline juce::Point<float> modeTile (int module, int mode)
{
    const auto columns = module == 3 ? 3 : 2;
    const auto width = module == 3 ? 416.0f : module == 4 ? 394.0f : 258.0f;
    const auto tileWidth =
        (width - 6.0f * static_cast<float> (columns - 1)) / static_cast<float> (columns);
    return {50.0f + static_cast<float> (mode % columns) * (tileWidth + 6.0f) + tileWidth / 2.0f,
            646.0f + static_cast<float> (mode / columns) * 52.0f};
}

/** BOOM's "SNAP TO NOTE" switch, under its mode tiles. */
const juce::Point<float> snapToNote {247.0f, 692.0f};

/** GLUE's ratio choice, at the right of its first section's title row; its last segment is 10:1. */
const juce::Rectangle<float> glueRatio {251.0f, 591.0f, 230.0f, 26.0f};
const juce::Point<float> glueRatioLast {glueRatio.getRight() - 10.0f, glueRatio.getCentreY()};

/** The dial of DRIVE's first knob, Drive, the first of four under its picture. */
const juce::Point<float> driveKnob {590.5f, 722.0f};

// What the view draws over its children.
/** The toast: a strip along the bottom of the scope. */
const juce::Rectangle<float> toastStrip {30.0f, 240.0f, 1018.0f, 22.0f};
/** The bypass card in the middle of the veil, with "BYPASSED" in its upper part. */
const juce::Rectangle<float> bypassCard {450.0f, 393.0f, 340.0f, 76.0f};
const juce::Rectangle<float> bypassTitle {450.0f, 401.0f, 340.0f, 42.0f};
/** Plain MASTER panel background, right of its title; dimmed while the veil lies over it. */
const juce::Rectangle<float> masterCorner {1160.0f, 64.0f, 44.0f, 24.0f};

// The save and delete card, 440 x 178 in the middle of the view.
const juce::Rectangle<float> presetCard {400.0f, 321.0f, 440.0f, 178.0f};
const juce::Rectangle<float> presetCardTitle {422.0f, 337.0f, 396.0f, 22.0f};
const juce::Rectangle<float> presetNameField {422.0f, 367.0f, 396.0f, 34.0f};
const juce::Point<float> presetCancel {658.0f, 468.0f};
const juce::Point<float> presetAction {768.0f, 468.0f};
} // namespace knock::places
