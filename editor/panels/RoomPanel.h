#pragma once

#include "editor/panels/Panel.h"

namespace knock
{
class Knob;
class Note;

/** ROOM: the room type tiles with their note, the tail picture, the space and tone knobs and how
    deep the room alone is ducked. Knobs a type does not use are disabled. */
class RoomPanel : public Panel
{
public:
    explicit RoomPanel (KnockProcessor& processor);
    ~RoomPanel() override;

    /** The base ticking; on a change of room type, the note and which knobs take input. */
    void tick() override;

    Note* modeNote = nullptr;
    Knob* sizeKnob = nullptr;
    Knob* decayKnob = nullptr;
    Knob* gateKnob = nullptr;
    int shownMode = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoomPanel)
};

/** One note per room type, in the order of the type choice. */
extern const juce::StringArray roomModeDescriptions;

/** The line over the tail picture: how long the room rings, or how its gate behaves. */
juce::String roomText (int mode, float decaySeconds, float gateMs);
} // namespace knock
