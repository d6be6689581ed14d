#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

namespace knock
{
/** The editor's fixed geometry: the view is laid out at this size and scaled as a whole. */
struct EditorSize
{
    static constexpr int width = 1240;
    static constexpr int height = 820;
    static constexpr double minScale = 0.6;
    static constexpr double maxScale = 1.6;
    static constexpr double aspectRatio = 1240.0 / 820.0;
};

/** The key that holds the last scale in the editor settings file. */
inline const juce::Identifier scaleKey {"scale"};

/** How the editor settings file is opened (Knockwell.settings under "Cindervale Audio"). */
juce::PropertiesFile::Options editorSettingsOptions();

/** Where the editor settings file lives: the per-user application data folder on Windows, the
    user's ~/.config on Linux. */
juce::File editorSettingsFile();

/** Opens the editor settings file; it writes itself 3 s after a change and when destroyed. */
std::unique_ptr<juce::PropertiesFile> openEditorSettings();

/** The primary display's user area in logical pixels, or nothing when there is no display. */
std::optional<juce::Rectangle<int>> primaryUserArea();

/** The scale an editor opens at: a stored scale when it is a finite positive number, else the
    largest scale up to 1 that fits the user area with some margin (1 without a display); always
    within 0.6 .. 1.6. */
double openingScale (double storedScale, std::optional<juce::Rectangle<int>> userArea);

/** The window size at a scale, each side truncated toward zero. */
juce::Point<int> editorSizeFor (double scale);
} // namespace knock
