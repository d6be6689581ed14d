#include "editor/UserPresetExists.h"

#include "PresetTestHelpers.h"

using knock::test::TemporaryHome;

using UserPresetExists = TemporaryHome;

TEST_F (UserPresetExists, FindsOnlyPresetFilesOfTheCurrentFolder)
{
    writeFile (presets.getChildFile ("Warm.knockwellpreset"), "<KnockPreset/>");
    writeFile (presets.getChildFile ("Kick hard.knockwellpreset"), "<KnockPreset/>");
    writeFile (presets.getChildFile ("Legacy.knockpreset"), "<KnockPreset/>");
    writeFile (olderPresets.getChildFile ("Old.knockpreset"), "<KnockPreset/>");
    presets.getChildFile ("Folder.knockwellpreset").createDirectory();

    struct Case
    {
        const char* name;
        bool exists;
    };

    const Case cases[] = {
        {"Warm", true},
        {"  Warm  ", true},
        {"Kick: hard", true}, // saved under its legal file name
        {"warm2", false},
        {"Legacy", false}, // only an older-format file: a save writes a new file
        {"Old", false},    // only in the older folder
        {"Folder", false}, // a folder, not a file
        {"", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (knock::userPresetExists (c.name), c.exists);
    }
}

TEST_F (UserPresetExists, NamesDoNotReachOutsideThePresetFolder)
{
    // Built as text: a child path starting with "~" would be read as a home folder.
    const auto plant = [] (const juce::File& folder, const juce::String& fileName)
    { writeFile (juce::File (folder.getFullPathName() + "/" + fileName), "<KnockPreset/>"); };

    // Files where a name read as a path would lead: the home folder, Documents, the older folder.
    for (const auto& folder : {home, documents, presets.getParentDirectory(), olderPresets})
        for (const auto* stem : {"x", "~x", "..x", "Presets"})
            plant (folder, juce::String (stem) + ".knockwellpreset");

    // What a save of "~/x" writes: the name cleared of its separator, inside the preset folder.
    plant (presets, "~x.knockwellpreset");

    struct Case
    {
        const char* name;
        bool exists;
    };

    const Case cases[] = {
        {"~/x", true},
        {"~", false},
        {"/x", false},
        {"../x", false},
        {"../../x", false},
        {"../Presets", false},
        {"~/Documents/x", false},
        {"../Knock/Presets/x", false},
        {"..", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (knock::userPresetExists (c.name), c.exists);
    }
}
