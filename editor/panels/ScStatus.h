#pragma once

#include "editor/panels/Live.h"

class KnockProcessor;

namespace knock
{
/** Whether the sidechain has ever carried signal: a teal dot and "SIDECHAIN IN", else a dark dot
    and "NO SIDECHAIN". */
class ScStatus : public Live
{
public:
    explicit ScStatus (KnockProcessor& processor);
    ~ScStatus() override;

    void tick() override;
    void paint (juce::Graphics& g) override;

    KnockProcessor& processor;
    bool active = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScStatus)
};
} // namespace knock
