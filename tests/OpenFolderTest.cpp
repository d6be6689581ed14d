#include "editor/OpenFolder.h"

#include "editor/ChildReaper.h"

#include "PresetTestHelpers.h"

#if JUCE_LINUX
#include <unistd.h>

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
        const auto fields =
            juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");

        if (fields.size() > 2 && fields[1].getIntValue() == static_cast<int> (getpid()) &&
            fields[0] == "Z")
            ++zombies;
    }

    return zombies;
}

/** Replaces the desktop's opener by a script that writes its arguments to a file. */
struct FakeOpener : TemporaryHome
{
    void SetUp() override
    {
        TemporaryHome::SetUp();
        previousPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        const auto bin = home.getChildFile ("bin");
        writeFile (bin.getChildFile ("xdg-open"),
                   "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$HOME/opened.txt\"\n");
        bin.getChildFile ("xdg-open").setExecutePermission (true);
        setenv ("PATH", (bin.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    void TearDown() override
    {
        setenv ("PATH", previousPath.toRawUTF8(), 1);
        TemporaryHome::TearDown();
    }

    /** Waits until the opener has ended and been collected; false after five seconds. */
    static bool reapOpeners()
    {
        for (int i = 0; i < 500; ++i)
        {
            if (knock::ChildReaper::getInstance()->reapFinished() == 0)
                return true;

            juce::Thread::sleep (10);
        }

        return false;
    }

    juce::String previousPath;
};
} // namespace

TEST_F (FakeOpener, PathReachesTheOpenerAsItsOneArgumentAndIsNeverRunByAShell)
{
    const auto folder =
        home.getChildFile ("Docs $(touch ran1) `touch ran2` \"q\" ; touch ran3 'x'");
    ASSERT_TRUE (folder.createDirectory());

    ASSERT_TRUE (knock::openFolderInFileManager (folder));
    ASSERT_TRUE (reapOpeners());

    const auto lines = juce::StringArray::fromLines (
        home.getChildFile ("opened.txt").loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], folder.getFullPathName());

    for (const auto* marker : {"ran1", "ran2", "ran3"})
    {
        EXPECT_FALSE (home.getChildFile (marker).exists()) << marker;
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile (marker).exists())
            << marker;
    }
}

TEST_F (FakeOpener, EndedOpenerIsCollected)
{
    ASSERT_TRUE (knock::openFolderInFileManager (home));
    ASSERT_TRUE (reapOpeners());
    EXPECT_EQ (zombieChildren(), 0);
}
#endif
