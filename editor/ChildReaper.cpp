#include "editor/ChildReaper.h"

namespace knock
{
namespace
{
constexpr int pollIntervalMs = 250;
} // namespace

JUCE_IMPLEMENT_SINGLETON (ChildReaper)

ChildReaper::ChildReaper() = default;

ChildReaper::~ChildReaper()
{
    stopTimer();
    reapFinished();
    clearSingletonInstance();
}

void ChildReaper::adopt (std::unique_ptr<juce::ChildProcess> process)
{
    if (process == nullptr)
        return;

    running.add (process.release());

    if (!isTimerRunning())
        startTimer (pollIntervalMs);
}

int ChildReaper::reapFinished()
{
    // The framework's running check waits for the child without blocking; once it reports an end
    // the child has been collected.
    for (int i = running.size(); --i >= 0;)
        if (!running.getUnchecked (i)->isRunning())
            running.remove (i);

    return running.size();
}

void ChildReaper::timerCallback()
{
    if (reapFinished() == 0)
        stopTimer();
}
} // namespace knock
