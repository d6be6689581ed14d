#pragma once

#include "editor/ChildReaper.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace knock::test
{
/** Puts a stand-in for the desktop's opener first on PATH for its lifetime: a script that writes
    the number of its arguments and then each argument, one a line, to a file in `folder`. */
struct FakeOpener
{
    explicit FakeOpener (const juce::File& folder)
        : record (folder.getChildFile ("opened.txt"))
        , previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        const auto bin = folder.getChildFile ("bin");
        const auto script = bin.getChildFile ("xdg-open");
        bin.createDirectory();
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" +
                                    record.getFullPathName() + "'\n",
                                false,
                                false,
                                "\n");
        script.setExecutePermission (true);
        setenv ("PATH", (bin.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~FakeOpener() { setenv ("PATH", previousPath.toRawUTF8(), 1); }

    /** Waits until every started opener has ended and been collected; false after five seconds. */
    static bool reapOpeners()
    {
        for (int i = 0; i < 500; ++i)
        {
            if (ChildReaper::getInstance()->reapFinished() == 0)
                return true;

            juce::Thread::sleep (10);
        }

        return false;
    }

    /** The argument count, then the arguments, of the last run; empty when it never ran. */
    juce::StringArray recorded() const
    {
        return juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
    }

    juce::File record;
    juce::String previousPath;
};
} // namespace knock::test
