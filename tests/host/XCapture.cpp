// Kept apart from the other host test files: Xlib's macros clash with the framework's names.
#include "XCapture.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

namespace
{
/** A connection of our own: the framework's is private to it and to the plug-in's copy of it. */
Display* display()
{
    // Opened once, on first use, from the DISPLAY environment variable and never closed; if
    // opening fails it stays null and every function here returns empty or false.
    static Display* const connection = XOpenDisplay (nullptr);
    return connection;
}

/** A colour channel of a pixel, scaled to 0..255 whatever the visual's mask. */
std::uint32_t channel (unsigned long pixel, unsigned long mask)
{
    // A zero mask means the visual has no such channel, which reads as 0.
    if (mask == 0)
        return 0;

    // The shift finds the mask's lowest set bit and top is the channel's largest value. With mask
    // 0xf800, shift is 11 and top is 31, so a raw 31 gives 255 and a raw 16 gives 131.
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const auto top = mask >> shift;
    return static_cast<std::uint32_t> (((pixel & mask) >> shift) * 255 / top);
}

/** The window's place on the root window, or false when it is not on screen. */
bool placeOnRoot (Display* d, Window window, int& x, int& y, int& width, int& height)
{
    XWindowAttributes attributes {};
    // IsViewable requires the window and all of its ancestors to be mapped, so a hidden window
    // counts as off screen.
    if (XGetWindowAttributes (d, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;

    Window child = 0;
    // The attribute position is relative to the parent; translating the window's origin to the
    // root gives its absolute place even when it is nested.
    if (!XTranslateCoordinates (d, window, attributes.root, 0, 0, &x, &y, &child))
        return false;

    width = attributes.width;
    height = attributes.height;
    return true;
}
} // namespace

namespace knock::test
{
ScreenArea placeOf (unsigned long window)
{
    ScreenArea area;
    auto* d = display();
    // On failure a default all-zero area is returned rather than values placeOnRoot may have
    // partly written.
    if (d == nullptr || !placeOnRoot (d, window, area.x, area.y, area.width, area.height))
        return {};
    return area;
}

std::vector<unsigned long> topLevelWindows()
{
    std::vector<unsigned long> windows;
    auto* d = display();
    if (d == nullptr)
        return windows;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists the root's children in stacking order, bottom first, and that order is kept
    // here.
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) == 0)
        return windows;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (d, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
            windows.push_back (children[i]);
    }

    // The list was allocated by Xlib and must be released with XFree.
    if (children != nullptr)
        XFree (children);
    return windows;
}

WindowPixels captureWindow (unsigned long window)
{
    auto* d = display();
    int x = 0, y = 0, width = 0, height = 0;
    if (d == nullptr || !placeOnRoot (d, window, x, y, width, height))
        return {};

    // Only the part inside the screen can be read.
    const auto root = DefaultRootWindow (d);
    const auto screenWidth = DisplayWidth (d, DefaultScreen (d));
    const auto screenHeight = DisplayHeight (d, DefaultScreen (d));
    // Clips the window to the screen. A window at x = -50 and 300 wide gives columns 0 to 250, so
    // pixel (0, 0) is then the screen's left edge, not the window's.
    const auto left = std::max (x, 0), top = std::max (y, 0);
    const auto right = std::min (x + width, screenWidth),
               bottom = std::min (y + height, screenHeight);
    if (right <= left || bottom <= top)
        return {};

    // AllPlanes with ZPixmap yields whole pixel values, decoded below with the image's own channel
    // masks.
    auto* image = XGetImage (d,
                             root,
                             left,
                             top,
                             static_cast<unsigned> (right - left),
                             static_cast<unsigned> (bottom - top),
                             AllPlanes,
                             ZPixmap);
    if (image == nullptr)
        return {};

    WindowPixels pixels;
    pixels.width = right - left;
    pixels.height = bottom - top;
    pixels.argb.reserve (static_cast<size_t> (pixels.width * pixels.height));
    for (int row = 0; row < pixels.height; ++row)
        for (int column = 0; column < pixels.width; ++column)
        {
            const auto p = XGetPixel (image, column, row);
            // Alpha is forced opaque, and each channel is scaled to eight bits by channel().
            pixels.argb.push_back (0xff000000u | channel (p, image->red_mask) << 16 |
                                   channel (p, image->green_mask) << 8 |
                                   channel (p, image->blue_mask));
        }

    XDestroyImage (image);
    return pixels;
}

namespace
{
/** The connection when it has the test extension, else null. */
Display* testDisplay()
{
    // The extension is queried on every call; without it this gives null and every input function
    // returns false.
    auto* d = display();
    int event = 0, error = 0, major = 0, minor = 0;
    return d != nullptr && XTestQueryExtension (d, &event, &error, &major, &minor) ? d : nullptr;
}

/** Moves the pointer to (x, y) of the window; false when the window is not on screen. */
bool moveTo (Display* d, unsigned long window, int x, int y)
{
    int left = 0, top = 0, width = 0, height = 0;
    if (!placeOnRoot (d, window, left, top, width, height))
        return false;

    // Root position is the window's origin plus the offset; CurrentTime sends the event without
    // delay.
    XTestFakeMotionEvent (d, DefaultScreen (d), left + x, top + y, CurrentTime);
    return true;
}

void button (Display* d, unsigned int which, bool down)
{
    XTestFakeButtonEvent (d, which, down ? True : False, CurrentTime);
}

void key (Display* d, KeyCode code, bool down)
{
    XTestFakeKeyEvent (d, code, down ? True : False, CurrentTime);
}

/** Presses and releases the key that gives this keysym, with shift when asked or when only the
    shifted level of its key gives it. */
bool strike (Display* d, KeySym symbol, bool shift)
{
    // Keycode 0 means no key in the current keymap gives this keysym.
    const auto code = XKeysymToKeycode (d, symbol);
    if (code == 0)
        return false;

    // Level 0 of group 0 is the key's unshifted symbol. When it differs, the symbol sits on a
    // shifted level, as with keysym A on the key whose level 0 is a. Shift is pressed before the
    // key and released after it.
    shift = shift || XkbKeycodeToKeysym (d, code, 0, 0) != symbol;
    const auto shiftCode = XKeysymToKeycode (d, XK_Shift_L);
    if (shift)
        key (d, shiftCode, true);
    key (d, code, true);
    key (d, code, false);
    if (shift)
        key (d, shiftCode, false);
    return true;
}
} // namespace

bool clickWindow (unsigned long window, int x, int y)
{
    // The release is sent only when the press succeeded.
    return pressInWindow (window, x, y) && releaseButton();
}

bool pressInWindow (unsigned long window, int x, int y)
{
    auto* d = testDisplay();
    if (d == nullptr || !moveTo (d, window, x, y))
        return false;

    button (d, Button1, true);
    // XSync sends the queued requests and waits until the server has handled them, so the button
    // is down when this returns.
    XSync (d, False);
    return true;
}

bool releaseButton()
{
    auto* d = testDisplay();
    if (d == nullptr)
        return false;

    button (d, Button1, false);
    XSync (d, False);
    return true;
}

bool movePointer (unsigned long window, int x, int y)
{
    auto* d = testDisplay();
    if (d == nullptr || !moveTo (d, window, x, y))
        return false;

    XSync (d, False);
    return true;
}

bool doubleClickWindow (unsigned long window, int x, int y)
{
    auto* d = testDisplay();
    if (d == nullptr || !moveTo (d, window, x, y))
        return false;

    // Both clicks go out with no pause, so they fall within any double-click interval.
    for (int i = 0; i < 2; ++i)
    {
        button (d, Button1, true);
        button (d, Button1, false);
    }
    XSync (d, False);
    return true;
}

bool dragInWindow (unsigned long window, int fromX, int fromY, int toX, int toY, int steps)
{
    auto* d = testDisplay();
    if (d == nullptr || !moveTo (d, window, fromX, fromY))
        return false;

    button (d, Button1, true);
    XSync (d, False);
    // At least one step keeps the division valid. Integer steps from (0, 0) to (100, 0) in 3 land
    // on 33, 66 and exactly 100. Each step reads the window's place again.
    steps = std::max (steps, 1);
    for (int i = 1; i <= steps; ++i)
        moveTo (d, window, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    button (d, Button1, false);
    XSync (d, False);
    return true;
}

bool scrollInWindow (unsigned long window, int x, int y, int notches)
{
    auto* d = testDisplay();
    if (d == nullptr || !moveTo (d, window, x, y))
        return false;

    // Button 4 is wheel up and button 5 wheel down by X convention; zero notches sends nothing yet
    // still returns true when the window is on screen.
    const auto wheel = notches > 0 ? Button5 : Button4;
    for (int i = 0; i < std::abs (notches); ++i)
    {
        button (d, wheel, true);
        button (d, wheel, false);
    }
    XSync (d, False);
    return true;
}

bool pressKey (const char* keysymName, bool shift)
{
    auto* d = testDisplay();
    // Unknown keysym names give NoSymbol and the call returns false without sending anything.
    const auto symbol = XStringToKeysym (keysymName);
    if (d == nullptr || symbol == NoSymbol || !strike (d, symbol, shift))
        return false;

    XSync (d, False);
    return true;
}

// Stops at the first character whose keysym no key gives and returns false; characters before it
// have already been struck.
bool typeText (const char* text)
{
    auto* d = testDisplay();
    if (d == nullptr)
        return false;

    // Printable ASCII characters are their own keysyms.
    for (const auto* c = text; *c != 0; ++c)
        if (!strike (d, static_cast<KeySym> (static_cast<unsigned char> (*c)), false))
            return false;

    XSync (d, False);
    return true;
}
} // namespace knock::test
