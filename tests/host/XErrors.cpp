// Kept apart from the other host test files: Xlib's macros clash with the framework's names.
#include "XErrors.h"

#include <X11/Xlib.h>

#include <atomic>

namespace
{
std::atomic<int> errors {0};

int countError (Display*, XErrorEvent*)
{
    errors.fetch_add (1);
    return 0;
}
} // namespace

namespace knock::test
{
void tolerateXErrors() { XSetErrorHandler (countError); }

int xErrorCount() { return errors.load(); }
} // namespace knock::test
