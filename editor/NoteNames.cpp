#include "editor/NoteNames.h"

#include <algorithm>
#include <cmath>

namespace knock
{
juce::String noteNameForFrequency (float frequencyHz)
{
    static const char* const names[] = {
        "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

    // MIDI note number as a real number: A4 = 440 Hz = 69. Rounding is to nearest, halves to even.
    const auto x = 12.0f * std::log2 (std::max (frequencyHz, 1.0f) / 440.0f) + 69.0f;
    const auto note = static_cast<int> (std::nearbyint (x));
    const auto cents = static_cast<int> (std::nearbyint ((x - static_cast<float> (note)) * 100.0f));

    auto name = juce::String (names[((note % 12) + 12) % 12]) + juce::String (note / 12 - 1);
    if (cents != 0)
        name << " " << (cents > 0 ? "+" : "") << cents << "c";
    return name;
}
} // namespace knock
