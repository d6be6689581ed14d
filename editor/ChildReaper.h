#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace knock
{
/** Holds child processes that the editor started and forgot, and collects each one's exit once it
    has ended, so no finished child lingers as a zombie for the rest of the host's life. */
class ChildReaper : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    ChildReaper();
    ~ChildReaper() override;

    /** Keeps a started process until it has ended. */
    void adopt (std::unique_ptr<juce::ChildProcess> process);

    /** Collects every process that has ended; returns how many are still running. */
    int reapFinished();

    JUCE_DECLARE_SINGLETON (ChildReaper, false)

private:
    void timerCallback() override;

    juce::OwnedArray<juce::ChildProcess> running;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChildReaper)
};
} // namespace knock
