#include "DisplayTurn.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace knock::test
{
DisplayTurn::DisplayTurn()
{
    const auto* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        return;

    // One lock per display, so runs on other displays never wait for this one.
    std::string path = "/tmp/knockwell-display-";
    for (const auto* c = display; *c != 0; ++c)
        path += std::isalnum (static_cast<unsigned char> (*c)) ? *c : '_';
    path += ".lock";

    lockFile = open (path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (lockFile >= 0)
        flock (lockFile, LOCK_EX);
}

DisplayTurn::~DisplayTurn()
{
    if (lockFile >= 0)
        close (lockFile); // closing releases the lock
}
} // namespace knock::test
