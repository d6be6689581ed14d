#pragma once

#include "editor/panels/Panel.h"

namespace knock
{
/** PUNCH: the shaper's three knobs, the hit picture, the live gain and what the detector hears. */
class PunchPanel : public Panel
{
public:
    explicit PunchPanel (KnockProcessor& processor);
    ~PunchPanel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PunchPanel)
};

/** The line over the hit picture: which band the detectors listen to for a source index. */
juce::String listeningText (int source);
} // namespace knock
