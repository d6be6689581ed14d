#include "DrumSignal.h"
#include "ProcessorFixture.h"

#include "editor/panels/ScopeView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using knock::ScopeFrame;
using knock::ScopeView;
using knock::test::setParameter;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

/** A frame whose input and output swing between -level and +level. */
ScopeFrame levelFrame (float level)
{
    ScopeFrame f;
    f.inMin = f.outMin = -level;
    f.inMax = f.outMax = level;
    return f;
}

bool isFinite (const juce::Rectangle<float>& r)
{
    return std::isfinite (r.getX()) && std::isfinite (r.getY()) && std::isfinite (r.getWidth()) &&
           std::isfinite (r.getHeight());
}

/** The main view's scope at 1046 x 208, with a plot of 1022 x 170. */
struct ScopeViewTest : knock::test::ProcessorFixture
{
    ScopeViewTest() { scope.setSize (1046, 208); }

    /** Forgets the history, as a newly opened scope has none. */
    void clear()
    {
        scope.count = 0;
        scope.writeIndex = 0;
    }

    /** Writes frames as if the engine had sent them, oldest first. */
    void feed (const std::vector<ScopeFrame>& frames)
    {
        for (const auto& f : frames)
        {
            scope.history[static_cast<size_t> (scope.writeIndex)] = f;
            scope.writeIndex = (scope.writeIndex + 1) % ScopeView::historySize;
            scope.count = std::min (scope.count + 1, ScopeView::historySize);
        }
    }

    /** Runs host blocks of drums until the engine has sent at least `frames` scope frames. */
    void runDrums (int frames)
    {
        knock::test::DrumSignal drums (11, rate);
        const auto interval = 192; // 4 ms at 48 kHz
        for (int done = 0; done < frames * interval; done += block)
        {
            std::vector<float> left (block);
            drums.fill (left.data(), block);
            run ({left, left});
        }
    }

    ScopeView scope {processor};
};
} // namespace

TEST (ScopeViewLevel, MapsZeroToMinusFortyTwoDecibelsOntoOneToZero)
{
    const float at21 = std::pow (10.0f, -21.0f / 20.0f);
    const float at42 = std::pow (10.0f, -42.0f / 20.0f);
    struct Case
    {
        float a, b, y;
    };
    const Case cases[] = {
        {-1.0f, 1.0f, 1.0f},
        {0.0f, -1.0f, 1.0f},
        {2.0f, 0.0f, 1.0f},
        {-at21, at21, 0.5f},
        {0.0f, at42, 0.0f},
        {0.0f, 1.0e-4f, 0.0f},
        {0.0f, 0.0f, 0.0f},
        {notANumber, notANumber, 0.0f},
        {notANumber, at21, 0.5f},
        {infinity, 0.0f, 0.0f},
        {-infinity, at21, 0.5f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.a) + ", " + juce::String (c.b));
        EXPECT_NEAR (ScopeView::levelToY (c.a, c.b), c.y, 1.0e-5f);
    }
}

TEST_F (ScopeViewTest, LaysThePlotOutUnderTheLegend)
{
    const auto p = scope.plot();
    EXPECT_FLOAT_EQ (p.width, 1022.0f);
    EXPECT_FLOAT_EQ (p.height, 170.0f);
    EXPECT_FLOAT_EQ (p.half, 85.0f);
    EXPECT_FLOAT_EQ (p.base, 28.0f + 0.62f * 170.0f);
    EXPECT_NEAR (p.amp, 0.38f * 170.0f - 4.0f, 1.0e-4f);
}

TEST_F (ScopeViewTest, DrawsNoTracesBeforeTwoFrames)
{
    const auto empty = scope.createComponentSnapshot (scope.getLocalBounds());

    ScopeFrame loud = levelFrame (1.0f);
    loud.glueReduction = 12.0f;
    loud.smashReduction = 12.0f;
    feed ({loud});
    const auto p = scope.plot();
    EXPECT_EQ (p.frames, 1);
    EXPECT_TRUE (scope.envelopePath (p, true).isEmpty());
    EXPECT_TRUE (scope.reductionTrace (p, false).isEmpty());

    // One frame draws exactly what none does: the grid, the message and the legend.
    const auto one = scope.createComponentSnapshot (scope.getLocalBounds());
    for (int y = 0; y < 208; y += 3)
        for (int x = 0; x < 1046; x += 3)
            ASSERT_EQ (one.getPixelAt (x, y), empty.getPixelAt (x, y)) << x << ", " << y;

    // The message sits in the middle of the plot.
    bool text = false;
    for (int x = 400; x < 650 && !text; ++x)
        for (int y = 105; y < 120 && !text; ++y)
            text = empty.getPixelAt (x, y) != juce::Colour (0xff171d24);
    EXPECT_TRUE (text);

    feed ({loud});
    EXPECT_FALSE (scope.envelopePath (scope.plot(), true).isEmpty());
}

TEST_F (ScopeViewTest, AlignsTheNewestFrameWithTheRightEdge)
{
    struct Case
    {
        int frames, drawn;
        float x0;
    };
    // The plot is 1022 px wide: one frame per pixel, the newest at x = 12 + 1022 - 1.
    const Case cases[] = {{2, 2, 1032.0f},
                          {100, 100, 934.0f},
                          {1022, 1022, 12.0f},
                          {1400, 1022, 12.0f},
                          {3000, 1022, 12.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frames);
        clear();
        std::vector<ScopeFrame> frames (static_cast<size_t> (c.frames), levelFrame (0.01f));
        frames.back() = levelFrame (1.0f); // only the newest reaches full height
        feed (frames);

        const auto p = scope.plot();
        EXPECT_EQ (p.frames, c.drawn);
        EXPECT_FLOAT_EQ (p.x0, c.x0);
        const auto bounds = scope.envelopePath (p, false).getBounds();
        EXPECT_FLOAT_EQ (bounds.getX(), c.x0);
        EXPECT_FLOAT_EQ (bounds.getRight(), 1033.0f);
        EXPECT_NEAR (bounds.getY(), p.base - p.amp, 1.0e-3f);
    }
}

TEST_F (ScopeViewTest, ZeroDecibelsReachesTheFullHeightAndMinusFortyTwoTheBaseLine)
{
    const auto p0 = scope.plot();
    struct Case
    {
        float level, halfHeight;
    };
    const Case cases[] = {
        {1.0f, p0.amp}, {1.5f, p0.amp}, {std::pow (10.0f, -42.0f / 20.0f), 0.0f}, {1.0e-5f, 0.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        clear();
        feed (std::vector<ScopeFrame> (50, levelFrame (c.level)));
        const auto p = scope.plot();
        for (const bool output : {false, true})
        {
            const auto bounds = scope.envelopePath (p, output).getBounds();
            EXPECT_NEAR (bounds.getY(), p.base - c.halfHeight, 1.0e-3f);
            EXPECT_NEAR (bounds.getBottom(), p.base + c.halfHeight, 1.0e-3f);
        }
    }
}

TEST_F (ScopeViewTest, ReductionReachesTheMiddleAtTwentyFourDecibels)
{
    struct Case
    {
        float glueDb, smashDb;
        float glueBottom; // from the plot's top, 28
    };
    const Case cases[] = {{24.0f, 30.0f, 85.0f}, {12.0f, 24.0f, 42.5f}, {6.0f, 100.0f, 21.25f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.glueDb);
        clear();
        std::vector<ScopeFrame> frames (30);
        frames[10].glueReduction = c.glueDb;
        frames[10].smashReduction = c.smashDb;
        feed (frames);
        const auto p = scope.plot();
        const auto glue = scope.reductionTrace (p, false).getBounds();
        EXPECT_FLOAT_EQ (glue.getY(), 28.0f);
        EXPECT_NEAR (glue.getBottom(), 28.0f + c.glueBottom, 1.0e-3f);
        EXPECT_NEAR (
            scope.reductionTrace (p, true).getBounds().getBottom(), 28.0f + 85.0f, 1.0e-3f);
    }
}

TEST_F (ScopeViewTest, DrawsNoTraceThatNeverExceedsAFiftiethOfADecibel)
{
    struct Case
    {
        float peakDb;
        bool drawn;
    };
    const Case cases[] = {
        {0.0f, false}, {0.05f, false}, {0.06f, true}, {notANumber, false}, {infinity, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peakDb);
        clear();
        std::vector<ScopeFrame> frames (60);
        for (auto& f : frames)
            f.glueReduction = f.smashReduction = 0.01f;
        frames[30].glueReduction = frames[30].smashReduction = c.peakDb;
        feed (frames);
        const auto p = scope.plot();
        EXPECT_EQ (!scope.reductionTrace (p, false).isEmpty(), c.drawn);
        EXPECT_EQ (!scope.reductionTrace (p, true).isEmpty(), c.drawn);
    }
}

TEST_F (ScopeViewTest, TheLegendNamesTheCurrentSource)
{
    const std::pair<float, const char*> cases[] = {
        {0.0f, "HITS (KIT)"}, {2.0f, "HITS (SNARE)"}, {5.0f, "HITS (ROOM)"}};

    for (const auto& [source, text] : cases)
    {
        setParameter (processor, "source", source);
        const auto items = scope.legendItems();
        ASSERT_EQ (items.size(), 6u);
        EXPECT_EQ (items[4].first, juce::String (text));
    }

    const auto items = scope.legendItems();
    const char* expected[] = {"IN", "OUT", "GLUE GR", "SMASH GR", "HITS (ROOM)", "CLIPPED"};
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ (items[i].first, juce::String (expected[i]));
}

TEST_F (ScopeViewTest, HoldsAReductionAndLetsItFallByATenthPerTick)
{
    processor.engine.glueReduction.store (6.0f);
    processor.engine.smashReduction.store (2.0f);
    scope.tick();
    processor.engine.glueReduction.store (0.0f);
    processor.engine.smashReduction.store (0.0f);

    EXPECT_FLOAT_EQ (scope.glueHold, 6.0f);
    EXPECT_EQ (scope.readout (false), "GLUE -6.0 dB");
    EXPECT_EQ (scope.readout (true), "SMASH -2.0 dB");

    const std::pair<float, const char*> falls[] = {
        {5.4f, "GLUE -5.4 dB"}, {4.86f, "GLUE -4.9 dB"}, {4.374f, "GLUE -4.4 dB"}};
    for (const auto& [held, text] : falls)
    {
        scope.tick();
        EXPECT_NEAR (scope.glueHold, held, 1.0e-4f);
        EXPECT_EQ (scope.readout (false), juce::String (text));
    }

    // A new rise replaces the held value at once.
    processor.engine.glueReduction.store (9.0f);
    scope.tick();
    EXPECT_FLOAT_EQ (scope.glueHold, 9.0f);

    ScopeView fresh (processor);
    EXPECT_EQ (fresh.readout (false), "GLUE 0.0 dB");
}

TEST_F (ScopeViewTest, ABrokenMeterNeverSticksInTheHold)
{
    processor.engine.glueReduction.store (6.0f);
    scope.tick();
    for (const auto broken : {notANumber, infinity, -infinity})
    {
        processor.engine.glueReduction.store (broken);
        processor.engine.smashReduction.store (broken);
        scope.tick();
        EXPECT_TRUE (std::isfinite (scope.glueHold));
        EXPECT_TRUE (std::isfinite (scope.smashHold));
    }
    EXPECT_NEAR (scope.glueHold, 6.0f * 0.9f * 0.9f * 0.9f, 1.0e-4f);
    EXPECT_FALSE (scope.readout (false).containsIgnoreCase ("nan"));
    EXPECT_FALSE (scope.readout (true).containsIgnoreCase ("inf"));
}

TEST_F (ScopeViewTest, DrainsTheWholeRingInReadsOf512)
{
    struct Case
    {
        int frames, count;
    };
    // Whole blocks of 512 samples make whole frames of 192 for multiples of 8 frames. 512 waiting
    // frames take a second, empty read; 704 take a full read and a partial one; 2000 take four
    // reads and keep the newest 1400.
    const Case cases[] = {{512, 512}, {704, 1216}, {2000, 1400}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frames);
        const auto before = scope.writeIndex;
        runDrums (c.frames);
        scope.tick();
        ScopeFrame spare;
        EXPECT_EQ (processor.engine.readScopeFrames (&spare, 1), 0);
        EXPECT_EQ (scope.count, c.count);
        EXPECT_EQ (scope.writeIndex, (before + c.frames) % ScopeView::historySize);
    }
}

TEST_F (ScopeViewTest, ABrokenBlockLeavesFiniteGeometry)
{
    runDrums (300);
    std::vector<float> broken (block, 0.2f);
    broken[100] = notANumber;
    broken[300] = infinity;
    run ({broken, broken});
    runDrums (5);
    scope.tick();

    // And frames broken in every field, as the engine may hand over.
    ScopeFrame worst;
    worst.inMin = worst.outMin = -infinity;
    worst.inMax = worst.outMax = notANumber;
    worst.glueReduction = worst.smashReduction = notANumber;
    worst.trigger = infinity;
    worst.clipReduction = notANumber;
    feed ({worst, levelFrame (0.5f), worst});

    const auto p = scope.plot();
    EXPECT_TRUE (isFinite (scope.envelopePath (p, false).getBounds()));
    EXPECT_TRUE (isFinite (scope.envelopePath (p, true).getBounds()));
    EXPECT_TRUE (isFinite (scope.reductionTrace (p, false).getBounds()));
    EXPECT_TRUE (isFinite (scope.reductionTrace (p, true).getBounds()));
    const auto image = scope.createComponentSnapshot (scope.getLocalBounds());
    EXPECT_EQ (image.getWidth(), 1046);
}

TEST_F (ScopeViewTest, ATinyScopeDrawsNoBrokenGeometry)
{
    feed (std::vector<ScopeFrame> (200, levelFrame (1.0f)));
    for (const auto& size : {juce::Point<int> (0, 0),
                             juce::Point<int> (20, 10),
                             juce::Point<int> (40, 30),
                             juce::Point<int> (60, 45)})
    {
        SCOPED_TRACE (size.toString());
        scope.setSize (size.x, size.y);
        const auto p = scope.plot();
        EXPECT_GE (p.amp, 0.0f);
        EXPECT_GE (p.height, 0.0f);
        EXPECT_TRUE (isFinite (scope.envelopePath (p, true).getBounds()));
        EXPECT_TRUE (isFinite (scope.reductionTrace (p, false).getBounds()));
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (image);
        scope.paint (g);
    }
}
