#pragma once

#include "editor/panels/Panel.h"

namespace knock
{
class Note;

/** BOOM: the mode tiles with their note, snap to note, the tuned tone's picture and knobs. */
class BoomPanel : public Panel
{
public:
    explicit BoomPanel (KnockProcessor& processor);
    ~BoomPanel() override;

    /** The base ticking, then the note follows the chosen mode. */
    void tick() override;

    Note* modeNote = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoomPanel)
};

/** The note name and frequency the boom is tuned to, snapped to the nearest note when asked. */
juce::String boomTuningText (float frequencyHz, bool snapToNearestNote);
} // namespace knock
