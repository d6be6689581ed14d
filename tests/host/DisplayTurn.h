#pragma once

namespace knock::test
{
/** Holds the X display for the windows of one test while it lives. ctest runs test programs side
    by side on one virtual display, where a window of one would cover the window another reads or
    clicks; those that hold a turn wait for each other. A no-op without a display. */
class DisplayTurn
{
public:
    DisplayTurn();
    ~DisplayTurn();

    DisplayTurn (const DisplayTurn&) = delete;
    DisplayTurn& operator= (const DisplayTurn&) = delete;

private:
    int lockFile = -1;
};
} // namespace knock::test
