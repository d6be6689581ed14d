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

/** The screen's pixels where the window with this X id lies, read from the root window so that
    windows embedded in it count; empty when there is no display or the window is not viewable. */
WindowPixels captureWindow (unsigned long window);

/** Presses and releases the left button at (x, y) of the window, as a user would, through the
    server's test extension. False when the server has no such extension. */
bool clickWindow (unsigned long window, int x, int y);
} // namespace knock::test
