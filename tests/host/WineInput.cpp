/*
 * Sends real pointer and keyboard input to the desktop window that holds a component by starting a
 * Unix helper through Wine. Each input method builds a short list of words: a verb, then positions
 * that place() converts to pixels of the top-level window, then any counts. It hands that list to
 * run(). run() reads the X window id that Wine stored on the top-level window and asks Wine for
 * the Unix path of a fresh temporary ".done" file. It then starts the helper and keeps dispatching
 * messages until that file appears or ten seconds pass, and the file reading "ok" is the result.
 * otherWindows() stands apart and only reports where this thread's other visible windows are.
 */
#include "WineInput.h"

#include <windows.h>

namespace knock::test
{
namespace
{
// Wine's X11 driver keeps the X window it made for a top-level window in this property.
constexpr auto wholeWindowProperty = "__wine_x11_whole_window";

// Read from the environment on every call; empty when the variable is unset, which
// unavailableReason() reports.
juce::String helperPath()
{
    return juce::SystemStats::getEnvironmentVariable ("KNOCKWELL_XINPUT", {});
}

/** Wine's own export that maps a Windows path to the Unix one; null outside Wine. */
using UnixNameFunction = char*(CDECL*) (const wchar_t*);
// Looked up by name in kernel32 on every call; GetProcAddress gives null where the export is
// absent, so a null result is also the test for not running under Wine.
UnixNameFunction unixNameFunction()
{
    auto* kernel = GetModuleHandleW (L"kernel32.dll");
    return kernel != nullptr ? reinterpret_cast<UnixNameFunction> (reinterpret_cast<void*> (
                                   GetProcAddress (kernel, "wine_get_unix_file_name")))
                             : nullptr;
}

// Empty when not under Wine or when Wine cannot map the path. The text is copied into a
// juce::String before its buffer goes back to the process heap, so the copy must come first.
juce::String unixPathOf (const juce::File& file)
{
    const auto function = unixNameFunction();
    if (function == nullptr)
        return {};
    auto* name = function (file.getFullPathName().toWideCharPointer());
    if (name == nullptr)
        return {};
    const auto path = juce::String::fromUTF8 (name);
    HeapFree (GetProcessHeap(), 0, name);
    return path;
}

// GA_ROOT climbs from the peer's handle to the top-level window, the one that carries Wine's X
// window property; null when the component is not on the desktop.
HWND topLevelOf (const juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? GetAncestor (static_cast<HWND> (peer->getNativeHandle()), GA_ROOT)
                           : nullptr;
}

// Backslash-escapes inner quotes and wraps the whole in quotes, so text with spaces stays one
// argument: say hi becomes "say hi".
juce::String quoted (const juce::String& argument)
{
    return "\"" + argument.replace ("\"", "\\\"") + "\"";
}
} // namespace

WineInput::WineInput (juce::Component& targetComponent) : target (targetComponent) {}

// The checks run in order and the first failure is returned; empty lets run() go on, though it
// still needs an X window.
juce::String WineInput::unavailableReason()
{
    if (unixNameFunction() == nullptr)
        return "real input is sent only under Wine";
    if (helperPath().isEmpty())
        return "KNOCKWELL_XINPUT does not name the input helper "
               "(build/test/tests/knockwell_xinput, "
               "as a Windows path): scripts/test-windows.sh sets it";
    if (!juce::File (helperPath()).existsAsFile())
        return "the input helper " + helperPath() + " is not there";
    return {};
}

// The property holds the X id as a handle-sized value; 0 when the component has no peer or the
// property is absent.
unsigned long WineInput::xWindow() const
{
    const auto window = topLevelOf (target);
    return window != nullptr
               ? static_cast<unsigned long> (reinterpret_cast<juce::pointer_sized_uint> (
                     GetPropA (window, wholeWindowProperty)))
               : 0;
}

// Example: a component at (30, 50) in a top-level window whose rectangle starts at (100, 200);
// local (10, 20) is (140, 270) on screen, giving "40" "70".
juce::StringArray WineInput::place (juce::Point<int> at) const
{
    // Wine's screen is the X root window, and the X window covers the top-level window's rectangle.
    RECT rect {};
    GetWindowRect (topLevelOf (target), &rect);
    const auto onScreen = target.localPointToGlobal (at);
    return {juce::String (onScreen.x - rect.left), juce::String (onScreen.y - rect.top)};
}

bool WineInput::move (juce::Point<int> to)
{
    auto request = place (to);
    request.insert (0, "move");
    return run (request);
}

// holdMs is appended only when positive, so the helper gets either three or four words.
bool WineInput::click (juce::Point<int> at, int holdMs)
{
    auto request = place (at);
    request.insert (0, "click");
    if (holdMs > 0)
        request.add (juce::String (holdMs));
    return run (request);
}

bool WineInput::doubleClick (juce::Point<int> at)
{
    auto request = place (at);
    request.insert (0, "double-click");
    return run (request);
}

// Gives the words drag, fromX, fromY, toX, toY, steps.
bool WineInput::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    juce::StringArray request {"drag"};
    request.addArray (place (from));
    request.addArray (place (to));
    request.add (juce::String (steps));
    return run (request);
}

bool WineInput::wheel (juce::Point<int> at, int notches)
{
    auto request = place (at);
    request.insert (0, "wheel");
    request.add (juce::String (notches));
    return run (request);
}

bool WineInput::key (const juce::String& keysymName, bool shift)
{
    juce::StringArray request {"key", keysymName};
    if (shift)
        request.add ("shift");
    return run (request);
}

bool WineInput::type (const juce::String& text) { return run ({"type", text}); }

// EnumThreadWindows visits only the top-level windows of the calling thread. The lambda captures
// nothing, so it converts to the callback pointer, and its state travels through LPARAM. Returning
// TRUE keeps the enumeration going.
juce::Array<juce::Rectangle<int>> WineInput::otherWindows() const
{
    struct Search
    {
        HWND own;
        juce::Array<juce::Rectangle<int>> found;
    } search {topLevelOf (target), {}};

    EnumThreadWindows (
        GetCurrentThreadId(),
        [] (HWND window, LPARAM data)
        {
            auto& s = *reinterpret_cast<Search*> (data);
            RECT rect {};
            if (window != s.own && IsWindowVisible (window) && GetWindowRect (window, &rect))
                s.found.add ({rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
            return TRUE;
        },
        reinterpret_cast<LPARAM> (&search));
    return search.found;
}

bool WineInput::run (const juce::StringArray& request)
{
    const auto window = xWindow();
    if (window == 0 || unavailableReason().isNotEmpty())
        return false;

    // Wine starts a Unix program given its path but hands back no process handle to wait on, and
    // no exit status: the helper writes a file when it is done instead.
    const auto done = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("knockwell-xinput", ".done", false);
    // The helper is a Unix program, so it needs the Unix path. getNonexistentChildFile picks an
    // unused name, so a file left by an earlier call is never read as this one's answer.
    const auto doneUnix = unixPathOf (done);
    if (doneUnix.isEmpty())
        return false;

    // Gives the quoted helper path, --done and the quoted Unix path, the decimal X id, then each
    // request word quoted.
    auto commandLine = quoted (helperPath()) + " --done " + quoted (doneUnix) + " " +
                       juce::String (static_cast<juce::uint64> (window));
    for (const auto& argument : request)
        commandLine << " " << quoted (argument);

    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION process {};
    // CreateProcessW may write into its command-line argument, so it gets a writable, zeroed copy
    // one character longer for the terminator.
    juce::HeapBlock<wchar_t> line (static_cast<size_t> (commandLine.length() + 1), true);
    commandLine.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (line.get()),
                             static_cast<size_t> (commandLine.length() + 1) * sizeof (wchar_t));
    if (!CreateProcessW (
            nullptr, line.get(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // The handles are closed at once because completion is detected through the file, not the
    // process.
    if (process.hProcess != nullptr)
        CloseHandle (process.hProcess);
    if (process.hThread != nullptr)
        CloseHandle (process.hThread);

    // The window must go on handling its messages meanwhile: Wine reads X events in its loop.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    // Dispatches in 5 ms slices; on timeout the file is absent, loading it gives an empty string,
    // and the call returns false.
    while (!done.existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // Anything but "ok" counts as failure, and the file is deleted either way.
    const auto sent = done.loadFileAsString().trim() == "ok";
    done.deleteFile();
    return sent;
}
} // namespace knock::test
