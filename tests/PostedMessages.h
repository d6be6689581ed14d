#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own step of its dispatch loop; the tests run no loop of their own.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace knock::test
{
/** Delivers the messages posted so far (asynchronous callbacks such as a text field's return key).
 */
inline void deliverPostedMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
} // namespace knock::test
