#pragma once

#include "editor/panels/Panel.h"

namespace knock
{
/** GLUE: the bus compressor's ratio, amount and timing, its key and the live gain reduction. */
class GluePanel : public Panel
{
public:
    explicit GluePanel (KnockProcessor& processor);
    ~GluePanel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GluePanel)
};

/** The line beside the key filter: asks for a sidechain while the key listens to an empty one. */
juce::String glueKeyText (bool sidechainKey, bool sidechainSeen);
} // namespace knock
