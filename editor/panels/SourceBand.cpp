/*
 * Maps a source choice index to the band description.
 */
#include "editor/panels/SourceBand.h"

namespace knock
{
juce::String sourceBandText (int source)
{
    static constexpr const char* bands[] = {"the whole kit",
                                            "below 300 Hz (the kick)",
                                            "150 Hz to 5 kHz (the snare)",
                                            "above 3 kHz (the hats)",
                                            "50 Hz to 2.5 kHz (the toms)",
                                            "the whole room, slowly"};
    // Out-of-range indexes clamp to the ends, so -1 gives "the whole kit" and 9 gives the room
    // entry.
    return bands[juce::jlimit (0, 5, source)];
}
} // namespace knock
