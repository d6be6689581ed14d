#pragma once

// Real mouse and keyboard input for a window of a Windows test program running under Wine. Such a
// program cannot reach the X server's test extension, so it hands the X id of its window and the
// request to a Linux helper (knockwell_xinput, named by the environment variable KNOCKWELL_XINPUT
// as a Windows path) and keeps its message loop running until the helper reports the input sent.
#include <juce_gui_basics/juce_gui_basics.h>

namespace knock::test
{
/** Sends input to the desktop window that holds a component; positions are in that component's
    coordinates. Every call returns once the X server has the input (or has failed to get it);
    what the window makes of it arrives later through the message loop. */
class WineInput
{
public:
    explicit WineInput (juce::Component& target);

    /** Why input cannot be sent here (not under Wine, or no helper named), or empty. */
    static juce::String unavailableReason();

    /** The X id of the window Wine made for the component's top-level window, or 0. */
    unsigned long xWindow() const;

    /** Moves the pointer there, no button held. */
    bool move (juce::Point<int> to);
    /** Presses and releases the left button, holding it `holdMs` between. */
    bool click (juce::Point<int> at, int holdMs = 0);
    bool doubleClick (juce::Point<int> at);
    bool drag (juce::Point<int> from, juce::Point<int> to, int steps = 12);
    /** Turns the wheel `notches` times, down when positive. */
    bool wheel (juce::Point<int> at, int notches);
    /** One key, named as X names its keysym ("Return", "Up", "a"). */
    bool key (const juce::String& keysymName, bool shift = false);
    /** Plain ASCII text, key by key, to whatever has the keyboard focus. */
    bool type (const juce::String& text);

    /** Where the other visible top-level windows of this thread are on the screen (a pop-up list
        that the plug-in opened, say), front to back. */
    juce::Array<juce::Rectangle<int>> otherWindows() const;

private:
    /** The component's point in the pixels of the X window, as text "x y". */
    juce::StringArray place (juce::Point<int> at) const;
    bool run (const juce::StringArray& request);

    juce::Component& target;
};
} // namespace knock::test
