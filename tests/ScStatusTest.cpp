/*
 * Checks that ScStatus becomes active once the sidechain carries signal, repaints exactly once on
 * that change, stays active through five later silent blocks without repainting, and paints a teal
 * dot at the label's height.
 */
#include "EditorFixture.h"
#include "ProcessorFixture.h"

#include "editor/panels/ScStatus.h"

#include <gtest/gtest.h>

using knock::ScStatus;
using knock::test::RepaintRecorder;
using knock::test::shown;

struct ScStatusTest : knock::test::ProcessorFixture
{
    /** One block of silence on the main input with a tone on the sidechain. */
    void runWithSidechain (float level)
    {
        std::vector<float> silence (block, 0.0f), tone (block);
        // A sine stepping 0.05 radians per sample with peak `level`, so a level of 0 makes the
        // sidechain all zeros.
        for (int i = 0; i < block; ++i)
            tone[static_cast<size_t> (i)] = level * std::sin (0.05f * static_cast<float> (i));
        // The main pair gets silence and the sidechain pair gets the tone.
        run ({silence, silence, tone, tone});
    }
};

TEST_F (ScStatusTest, LightsOnceTheSidechainCarriesSignalAndRepaintsOnce)
{
    ScStatus status (processor);
    status.setBounds (0, 0, 150, 20);
    RepaintRecorder probe {shown (status)};

    runWithSidechain (0.0f);
    status.tick();
    EXPECT_FALSE (status.active);
    EXPECT_EQ (probe.count(), 0);

    runWithSidechain (0.5f);
    status.tick();
    EXPECT_TRUE (status.active);
    EXPECT_EQ (probe.count(), 1);

    // The flag is not cleared by these silent blocks, and the count staying at 1 shows no repaint
    // was asked for.
    for (int i = 0; i < 5; ++i)
    {
        runWithSidechain (0.0f);
        status.tick();
    }
    EXPECT_TRUE (status.active);
    EXPECT_EQ (probe.count(), 1);

    // The teal dot sits left of the label, vertically centred.
    const auto image = status.createComponentSnapshot (status.getLocalBounds());
    bool tealDot = false;
    for (int x = 0; x < 150 && !tealDot; ++x)
        tealDot = image.getPixelAt (x, 10) == juce::Colour (0xff36c9b0);
    EXPECT_TRUE (tealDot);
}
