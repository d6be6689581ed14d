#include "editor/ScaleSetting.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>

namespace knock
{
juce::PropertiesFile::Options editorSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Knockwell";
    options.filenameSuffix = ".settings";
    options.folderName = "Cindervale Audio";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File editorSettingsFile()
{
#if JUCE_LINUX || JUCE_BSD
    // The framework would put the folder straight into the home directory here.
    return juce::File ("~/.config")
        .getChildFile ("Cindervale Audio")
        .getChildFile ("Knockwell.settings");
#else
    return editorSettingsOptions().getDefaultFile();
#endif
}

std::unique_ptr<juce::PropertiesFile> openEditorSettings()
{
    return std::make_unique<juce::PropertiesFile> (editorSettingsFile(), editorSettingsOptions());
}

std::optional<juce::Rectangle<int>> primaryUserArea()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;

    return std::nullopt;
}

double openingScale (double storedScale, std::optional<juce::Rectangle<int>> userArea)
{
    auto scale = storedScale;

    // A damaged or hand-edited file may hold nan or inf: that counts as no choice made yet.
    if (!std::isfinite (scale) || scale <= 0.0)
    {
        scale = 1.0;

        // Leave room for window borders and the task bar.
        if (userArea.has_value())
            scale = std::min ({1.0,
                               (userArea->getHeight() - 80) / double (EditorSize::height),
                               (userArea->getWidth() - 40) / double (EditorSize::width)});
    }

    return std::clamp (scale, EditorSize::minScale, EditorSize::maxScale);
}

juce::Point<int> editorSizeFor (double scale)
{
    return {int (EditorSize::width * scale), int (EditorSize::height * scale)};
}
} // namespace knock
