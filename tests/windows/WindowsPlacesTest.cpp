// Where the plug-in keeps its files on Windows, run under Wine in a throwaway prefix: user presets
// in the user's Documents folder, the presets folder opened through the shell.
#include "editor/OpenFolder.h"
#include "plugin/KnockProcessor.h"

#include <gtest/gtest.h>

namespace
{
juce::File userProfile()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("USERPROFILE", {}));
}

float valueOf (KnockProcessor& processor, const juce::String& id)
{
    return processor.apvts.getParameter (id)->getValue();
}
} // namespace

TEST (WindowsPlaces, UserPresetsAreSavedToDocumentsAndLoadBack)
{
    ASSERT_TRUE (userProfile().isDirectory()) << userProfile().getFullPathName();
    const auto folder = userProfile()
                            .getChildFile ("Documents")
                            .getChildFile ("Knockwell")
                            .getChildFile ("Presets");
    EXPECT_EQ (KnockProcessor::userPresetFolder(), folder);

    KnockProcessor processor;
    processor.apvts.getParameter ("roomDecay")->setValueNotifyingHost (0.73f);
    processor.apvts.getParameter ("glueRatio")->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Wine Room"));
    const auto file = folder.getChildFile ("Wine Room.knockwellpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (KnockProcessor::listUserPresets().contains (file));

    processor.loadFactoryPreset (3);
    ASSERT_NE (valueOf (processor, "roomDecay"), 0.73f);
    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_NEAR (valueOf (processor, "roomDecay"), 0.73f, 1.0e-6f);
    EXPECT_EQ (processor.apvts.getParameter ("glueRatio")->getCurrentValueAsText(), "10:1");
    EXPECT_EQ (processor.currentUserPreset, "Wine Room");
}

TEST (WindowsPlaces, ThePresetsFolderOpensThroughTheShell)
{
    const auto presets = KnockProcessor::userPresetFolder();
    // Characters that a command line would read as operators are part of the one path.
    const auto odd = presets.getChildFile ("Drums & Bus ^x");
    ASSERT_TRUE (odd.createDirectory());

    for (const auto& folder : {presets, odd})
        EXPECT_TRUE (knock::openFolderInFileManager (folder)) << folder.getFullPathName();

    EXPECT_FALSE (knock::openFolderInFileManager (presets.getChildFile ("missing")));
}
