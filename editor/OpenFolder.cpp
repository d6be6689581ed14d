#include "editor/OpenFolder.h"

#include "editor/ChildReaper.h"

namespace knock
{
bool openFolderInFileManager (const juce::File& folder)
{
#if JUCE_LINUX || JUCE_BSD
    // The framework's own way here goes through a shell command line built from the path.
    auto opener = std::make_unique<juce::ChildProcess>();

    if (!opener->start (juce::StringArray {"xdg-open", folder.getFullPathName()}, 0))
        return false;

    ChildReaper::getInstance()->adopt (std::move (opener));
    return true;
#else
    // Windows and macOS hand the folder itself to the system's opener, with no command line.
    return folder.startAsProcess();
#endif
}
} // namespace knock
