#pragma once

#include "editor/panels/Panel.h"

namespace knock
{
class Note;

/** DRIVE: the saturation type tiles with a note on the chosen type, the drive picture and knobs. */
class DrivePanel : public Panel
{
public:
    explicit DrivePanel (KnockProcessor& processor);
    ~DrivePanel() override;

    /** The base ticking, then the note follows the chosen type. */
    void tick() override;

    Note* modeNote = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrivePanel)
};

/** One note per drive type, in the order of the type choice. */
extern const juce::StringArray driveModeDescriptions;

/** The line over the drive picture: "Clean", or how many dB go into which type. */
juce::String driveText (float driveDb, int mode);
} // namespace knock
