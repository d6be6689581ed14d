#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>

namespace knock::test
{
/** Points HOME at a fresh temporary folder while it lives, so whatever the code under test keeps
    in the user's folders (settings, Documents) lands in a throwaway place; then puts HOME back
    and deletes the folder. */
class SwappedHome
{
public:
    explicit SwappedHome (const juce::String& prefix)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (prefix + juce::Uuid().toString()))
    {
        if (const auto* current = std::getenv ("HOME"))
            previous = juce::String::fromUTF8 (current);
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~SwappedHome()
    {
        if (previous.has_value())
            setenv ("HOME", previous->toRawUTF8(), 1);
        else
            unsetenv ("HOME");
        folder.deleteRecursively();
    }

    SwappedHome (const SwappedHome&) = delete;
    SwappedHome& operator= (const SwappedHome&) = delete;

    const juce::File folder;

private:
    std::optional<juce::String> previous;
};
} // namespace knock::test
