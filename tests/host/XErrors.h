#pragma once

namespace knock::test
{
/** Makes X protocol errors non-fatal for this process (a window that vanished under a request,
    an embedding race). A no-op where there is no X display. */
void tolerateXErrors();

/** X errors seen since the handler was installed. */
int xErrorCount();
} // namespace knock::test
