#pragma once

#include <juce_core/juce_core.h>

namespace knock
{
/** Shows a folder in the desktop's file manager. The path travels as one program argument and is
    never part of a command line that a shell would read. False when nothing could be started. */
bool openFolderInFileManager (const juce::File& folder);
} // namespace knock
