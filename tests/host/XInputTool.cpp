// A command-line sender of X test input, for test programs that cannot reach the X server's test
// extension themselves: a Windows program under Wine starts it with the X id of its window.
//
//   knockwell_xinput [--done FILE] WINDOW move X Y
//                                         click X Y [HOLDMS]
//                                         double-click X Y
//                                         drag FROMX FROMY TOX TOY [STEPS]
//                                         wheel X Y NOTCHES
//                                         key KEYSYM [shift]
//                                         type TEXT
//
// Positions are in the window's pixels. The exit status is 0 when the input was sent. A caller
// that cannot see the exit status (Wine gives no handle to a Unix process it starts) names a file
// with --done: it is written last, with "ok" or "failed", so its appearance means the input is in
// the server.
#include "XCapture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
bool toInt (const char* text, int& value)
{
    char* end = nullptr;
    const auto parsed = std::strtol (text, &end, 10);
    if (end == text || *end != 0)
        return false;
    value = static_cast<int> (parsed);
    return true;
}

/** Sends what the arguments after the window id ask for; false on a bad request or failed send. */
bool send (unsigned long window, const std::vector<std::string>& args)
{
    if (args.empty())
        return false;

    const auto& command = args[0];
    std::vector<int> numbers;
    for (size_t i = 1; i < args.size(); ++i)
    {
        int value = 0;
        if (toInt (args[i].c_str(), value))
            numbers.push_back (value);
    }
    const auto count = args.size() - 1;

    if (command == "move" && count == 2 && numbers.size() == 2)
        return knock::test::movePointer (window, numbers[0], numbers[1]);
    if (command == "click" && count == 2 && numbers.size() == 2)
        return knock::test::clickWindow (window, numbers[0], numbers[1]);
    if (command == "click" && count == 3 && numbers.size() == 3)
    {
        if (!knock::test::pressInWindow (window, numbers[0], numbers[1]))
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (numbers[2]));
        return knock::test::releaseButton();
    }
    if (command == "double-click" && count == 2 && numbers.size() == 2)
        return knock::test::doubleClickWindow (window, numbers[0], numbers[1]);
    if (command == "drag" && (count == 4 || count == 5) && numbers.size() == count)
        return knock::test::dragInWindow (
            window, numbers[0], numbers[1], numbers[2], numbers[3], count == 5 ? numbers[4] : 12);
    if (command == "wheel" && count == 3 && numbers.size() == 3)
        return knock::test::scrollInWindow (window, numbers[0], numbers[1], numbers[2]);
    if (command == "key" && (count == 1 || (count == 2 && args[2] == "shift")))
        return knock::test::pressKey (args[1].c_str(), count == 2);
    if (command == "type" && count == 1)
        return knock::test::typeText (args[1].c_str());

    return false;
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> args (argv + 1, argv + argc);
    std::string doneFile;
    if (args.size() >= 2 && args[0] == "--done")
    {
        doneFile = args[1];
        args.erase (args.begin(), args.begin() + 2);
    }

    char* end = nullptr;
    const auto window = args.empty() ? 0ul : std::strtoul (args[0].c_str(), &end, 0);
    const auto ok = window != 0 && *end == 0 &&
                    send (window, std::vector<std::string> (args.begin() + 1, args.end()));
    if (!ok)
        std::fprintf (stderr, "knockwell_xinput: could not send the input asked for\n");

    // Written beside and renamed, so that the caller never reads it half written.
    if (!doneFile.empty())
        if (auto* file = std::fopen ((doneFile + ".part").c_str(), "w"))
        {
            std::fputs (ok ? "ok\n" : "failed\n", file);
            std::fclose (file);
            std::rename ((doneFile + ".part").c_str(), doneFile.c_str());
        }

    return ok ? 0 : 1;
}
