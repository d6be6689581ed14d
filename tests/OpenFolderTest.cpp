/*
 * On Linux, checks that opening a folder in the file manager hands its path to the opener as a
 * single argument that no shell interprets, and that the opener process is collected once it ends.
 * zombieChildren scans /proc for ended children of this test process that were never waited for.
 */
#include "editor/OpenFolder.h"

#include "FakeOpener.h"
#include "PresetTestHelpers.h"

#if JUCE_LINUX
#include <unistd.h>

using knock::test::FakeOpener;
using knock::test::TemporaryHome;

namespace
{
/** Children of this process that have ended but were never collected. */
int zombieChildren()
{
    int zombies = 0;

    for (const auto& entry :
         juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        // /proc/PID/stat: "pid (name) state ppid ...", the name in brackets may hold spaces.
        const auto stat = entry.getChildFile ("stat").loadFileAsString();
        // The text after the last ')' starts with the state and then the parent pid; a /proc entry
        // with no stat file loads as empty and gives no fields.
        const auto fields =
            juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");

        // Counts only entries in state Z whose parent is this process.
        if (fields.size() > 2 && fields[1].getIntValue() == static_cast<int> (getpid()) &&
            fields[0] == "Z")
            ++zombies;
    }

    return zombies;
}
} // namespace

using OpenFolder = TemporaryHome;

TEST_F (OpenFolder, PathReachesTheOpenerAsItsOneArgumentAndIsNeverRunByAShell)
{
    FakeOpener opener (home);
    const auto folder =
        home.getChildFile ("Docs $(touch ran1) `touch ran2` \"q\" ; touch ran3 'x'");
    ASSERT_TRUE (folder.createDirectory());

    ASSERT_TRUE (knock::openFolderInFileManager (folder));
    // Waits for the opener to end before its recording is read.
    ASSERT_TRUE (FakeOpener::reapOpeners());

    const auto lines = opener.recorded();
    // The opener records its argument count first, then the argument.
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], folder.getFullPathName());

    for (const auto* marker : {"ran1", "ran2", "ran3"})
    {
        EXPECT_FALSE (home.getChildFile (marker).exists()) << marker;
        // Also checked in the working directory, where a touch run by a shell would create its
        // file.
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile (marker).exists())
            << marker;
    }
}

TEST_F (OpenFolder, EndedOpenerIsCollected)
{
    FakeOpener opener (home);
    ASSERT_TRUE (knock::openFolderInFileManager (home));
    ASSERT_TRUE (FakeOpener::reapOpeners());
    EXPECT_EQ (opener.recorded().size(), 2);
    // After reaping, no ended child of this process is left uncollected.
    EXPECT_EQ (zombieChildren(), 0);
}
#endif
