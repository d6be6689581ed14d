#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace knock::test
{
/** What the X server shows of a window, as 0xAARRGGBB pixels (opaque), row by row. */
struct WindowPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    std::uint32_t at (int x, int y) const { return argb[static_cast<std::size_t> (y * width + x)]; }
};

/** Where a window lies on the screen, in the screen's pixels. */
struct ScreenArea
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/** The window's place on the screen; empty when there is no display or it is not viewable. */
ScreenArea placeOf (unsigned long window);

/** The viewable windows directly on the root window (the top-level ones, such as a pop-up menu
    of a plug-in), from the bottom of the stack to the top. */
std::vector<unsigned long> topLevelWindows();

/** The screen's pixels where the window with this X id lies, read from the root window so that
    windows embedded in it count; empty when there is no display or the window is not viewable. */
WindowPixels captureWindow (unsigned long window);

// Input as a user gives it, sent through the server's test extension to whatever the server has
// under the pointer or in keyboard focus. Each is false when the server has no such extension or
// the window is not on screen; positions are in the window's pixels.

/** Presses and releases the left button at (x, y) of the window. */
bool clickWindow (unsigned long window, int x, int y);

/** Presses the left button at (x, y) of the window and keeps it down. */
bool pressInWindow (unsigned long window, int x, int y);

/** Releases the left button wherever the pointer is. */
bool releaseButton();

/** Moves the pointer to (x, y) of the window without pressing anything. */
bool movePointer (unsigned long window, int x, int y);

/** Two clicks at (x, y), close enough together to count as a double-click. */
bool doubleClickWindow (unsigned long window, int x, int y);

/** Presses the left button at `from`, moves to `to` in `steps` even steps, releases it there. */
bool dragInWindow (unsigned long window, int fromX, int fromY, int toX, int toY, int steps = 12);

/** Moves the pointer to (x, y) of the window and turns the wheel `notches` times (down when
    positive, up when negative). */
bool scrollInWindow (unsigned long window, int x, int y, int notches);

/** Presses and releases one key, named as X names its keysym ("Return", "Escape", "Up", "a"),
    with shift held when `shift` is set. */
bool pressKey (const char* keysymName, bool shift = false);

/** Types plain ASCII text key by key, with shift where a character needs it. */
bool typeText (const char* text);
} // namespace knock::test
