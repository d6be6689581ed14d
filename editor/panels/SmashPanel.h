#pragma once

#include "editor/panels/Panel.h"

namespace knock
{
/** SMASH: the parallel compressor's blend, crush and timing, its key and how hard it works. */
class SmashPanel : public Panel
{
public:
    explicit SmashPanel (KnockProcessor& processor);
    ~SmashPanel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmashPanel)
};

/** What the attack and release times do, in words. */
juce::String smashResponseText (float attackMs, float releaseMs);
} // namespace knock
