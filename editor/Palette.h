/*
 * Holds the editor's fixed colours as inline statics shared by every file that includes this
 * header. accentColour maps a module index to that module's accent colour.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace knock
{
/** The editor's named interface colours. */
struct Palette
{
    // Also fills idle mode tiles and is the text colour on lit pills.
    static inline const juce::Colour background {0xff0f1318};
    static inline const juce::Colour panel {0xff171d24};
    static inline const juce::Colour section {0xff131920};
    static inline const juce::Colour control {0xff232b35};
    static inline const juce::Colour raised {0xff263039};
    static inline const juce::Colour track {0xff2a333e};
    static inline const juce::Colour text {0xffd9e0e8};
    static inline const juce::Colour textBright {0xffe8eef5};
    static inline const juce::Colour textDim {0xff7d8896};
    static inline const juce::Colour textSoft {0xffa3aebb};
    static inline const juce::Colour textMuted {0xff8b97a5};
    static inline const juce::Colour trace {0xff8fa3b8};
    static inline const juce::Colour gold {0xffffc93d};
    static inline const juce::Colour orange {0xffe08a2a};
    static inline const juce::Colour red {0xffff5a5a};
    static inline const juce::Colour teal {0xff36c9b0};
};

/** The colour of module 0..7 (PUNCH, GLUE, SMASH, DRIVE, BOOM, ROOM, TONE, OUTPUT); other
    indices are clamped into that range. */
inline juce::Colour accentColour (int index)
{
    // The entries follow module order; the first, second and last equal gold, teal and textBright.
    static constexpr juce::uint32 accents[] = {0xFFFFC93D,
                                               0xFF36C9B0,
                                               0xFFF472B6,
                                               0xFFFF6B3D,
                                               0xFFA78BFA,
                                               0xFF60A5FA,
                                               0xFF34D399,
                                               0xFFE8EEF5};
    // Any index below 0 gets the first accent, and any index above 7 gets the last.
    return juce::Colour (accents[juce::jlimit (0, 7, index)]);
}
} // namespace knock
