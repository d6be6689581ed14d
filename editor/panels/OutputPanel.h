#pragma once

#include "editor/panels/Panel.h"

namespace knock
{
/** OUTPUT: the final clipper, the sidechain ducking and the key filter with a sidechain status. */
class OutputPanel : public Panel
{
public:
    explicit OutputPanel (KnockProcessor& processor);
    ~OutputPanel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputPanel)
};

/** The hint under the sidechain status: what arrives, or how to send something. */
juce::String sidechainHint (bool sidechainSeen);
} // namespace knock
