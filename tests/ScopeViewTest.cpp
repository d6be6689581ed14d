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

/** The smallest rectangle holding every pixel where two pictures of one size differ; empty when
    they are the same. */
juce::Rectangle<int> differences (const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> found;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                        : found.getUnion ({x, y, 1, 1});
    return found;
}

// A drawn line spreads half its thickness (at most 0.8 px) round its geometry, and its last
// rows are the ones it covers in part: what is drawn lies within this of the geometry.
constexpr float linePx = 1.8f;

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

    /** The scope as drawn, at 1x. */
    juce::Image drawn() { return scope.createComponentSnapshot (scope.getLocalBounds()); }

    /** The scope drawn with these frames alone. */
    juce::Image drawnWith (const std::vector<ScopeFrame>& frames)
    {
        clear();
        feed (frames);
        return drawn();
    }

    /** Where frames draw anything but what as many silent frames draw: the traces' extent. */
    juce::Rectangle<int> traced (const std::vector<ScopeFrame>& frames)
    {
        return differences (drawnWith (frames),
                            drawnWith (std::vector<ScopeFrame> (frames.size())));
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
    EXPECT_EQ (scope.plot().frames, 1);

    // One frame draws exactly what none does: the grid, the message and the legend.
    const auto one = drawn();
    for (int y = 0; y < 208; y += 3)
        for (int x = 0; x < 1046; x += 3)
            ASSERT_EQ (one.getPixelAt (x, y), empty.getPixelAt (x, y)) << x << ", " << y;

    // The message sits in the middle of the plot.
    bool text = false;
    for (int x = 400; x < 650 && !text; ++x)
        for (int y = 105; y < 120 && !text; ++y)
            text = empty.getPixelAt (x, y) != juce::Colour (0xff171d24);
    EXPECT_TRUE (text);

    // The second frame draws the traces, at x = 1032 and 1033 (the newest at the plot's right
    // edge, 12 + 1022 - 1), and the lines' half width round them.
    feed ({loud});
    const auto two = drawn();
    const auto traces = differences (two.getClippedImage ({1000, 0, 46, 208}),
                                     empty.getClippedImage ({1000, 0, 46, 208}));
    EXPECT_EQ (traces.getX() + 1000, 1031);
    EXPECT_EQ (traces.getRight() + 1000, 1034);
}

TEST_F (ScopeViewTest, AlignsTheNewestFrameWithTheRightEdge)
{
    struct Case
    {
        int frames, drawn;
        float x0;
        int firstColumn; // the one the outlines' half width reaches left of x0
    };
    // The plot is 1022 px wide: one frame per pixel, the newest at x = 12 + 1022 - 1.
    const Case cases[] = {{2, 2, 1032.0f, 1031},
                          {100, 100, 934.0f, 933},
                          {1022, 1022, 12.0f, 11},
                          {1400, 1022, 12.0f, 11},
                          {3000, 1022, 12.0f, 11}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frames);
        clear();
        std::vector<ScopeFrame> frames (static_cast<size_t> (c.frames), levelFrame (0.01f));
        frames.back() = levelFrame (1.0f); // only the newest reaches full height
        feed (frames);

        const auto traces = traced (frames);
        const auto p = scope.plot();
        EXPECT_EQ (p.frames, c.drawn);
        EXPECT_FLOAT_EQ (p.x0, c.x0);
        EXPECT_EQ (traces.getX(), c.firstColumn);
        EXPECT_EQ (traces.getRight(), 1034); // the newest frame's outline ends in column 1033
        EXPECT_NEAR (static_cast<float> (traces.getY()), p.base - p.amp, linePx);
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
        for (const bool output : {false, true})
        {
            SCOPED_TRACE (juce::String (c.level) + (output ? " out" : " in"));
            // The other envelope stays silent, flat on the base line.
            ScopeFrame f;
            (output ? f.outMin : f.inMin) = -c.level;
            (output ? f.outMax : f.inMax) = c.level;
            const auto traces = traced (std::vector<ScopeFrame> (50, f));
            const auto p = scope.plot();
            if (c.halfHeight == 0.0f)
            {
                EXPECT_TRUE (traces.isEmpty()) << traces.toString();
                continue;
            }
            EXPECT_NEAR (static_cast<float> (traces.getY()), p.base - c.halfHeight, linePx);
            EXPECT_NEAR (static_cast<float> (traces.getBottom()), p.base + c.halfHeight, linePx);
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

    // A stretch of reduction between frames without any, one trace at a time.
    const auto reduced = [] (bool smash, float db)
    {
        std::vector<ScopeFrame> frames (30);
        for (size_t i = 10; i < 20; ++i)
            (smash ? frames[i].smashReduction : frames[i].glueReduction) = db;
        return frames;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.glueDb);
        const auto glue = traced (reduced (false, c.glueDb));
        EXPECT_NEAR (static_cast<float> (glue.getY()), 28.0f, linePx);
        EXPECT_NEAR (static_cast<float> (glue.getBottom()), 28.0f + c.glueBottom, linePx);
        EXPECT_NEAR (static_cast<float> (traced (reduced (true, c.smashDb)).getBottom()),
                     28.0f + 85.0f,
                     linePx);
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
        for (const bool smash : {false, true})
        {
            SCOPED_TRACE (juce::String (c.peakDb) + (smash ? " smash" : " glue"));
            std::vector<ScopeFrame> frames (60);
            for (auto& f : frames)
                (smash ? f.smashReduction : f.glueReduction) = 0.01f;
            (smash ? frames[30].smashReduction : frames[30].glueReduction) = c.peakDb;
            EXPECT_EQ (!traced (frames).isEmpty(), c.drawn);
        }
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

TEST_F (ScopeViewTest, BrokenFramesDrawAsSilentOnes)
{
    runDrums (300);
    std::vector<float> broken (block, 0.2f);
    broken[100] = notANumber;
    broken[300] = infinity;
    run ({broken, broken});
    runDrums (5);
    scope.tick();
    const auto drums = drawn();
    const auto drumFrames = scope.count;

    // And frames broken in every field, as the engine may hand over, among the drums' frames:
    // they draw exactly what silent frames draw there.
    ScopeFrame worst;
    worst.inMin = worst.outMin = -infinity;
    worst.inMax = worst.outMax = notANumber;
    worst.glueReduction = worst.smashReduction = notANumber;
    worst.trigger = infinity;
    worst.clipReduction = notANumber;
    feed ({worst, levelFrame (0.5f), worst});
    const auto withBroken = drawn();

    scope.writeIndex = (scope.writeIndex + ScopeView::historySize - 3) % ScopeView::historySize;
    scope.count -= 3;
    feed ({ScopeFrame(), levelFrame (0.5f), ScopeFrame()});
    EXPECT_TRUE (differences (withBroken, drawn()).isEmpty());

    // The drums themselves, broken block and all, draw traces, inside the plot's picture.
    const auto traces =
        differences (drums, drawnWith (std::vector<ScopeFrame> (static_cast<size_t> (drumFrames))));
    EXPECT_FALSE (traces.isEmpty());
}

TEST_F (ScopeViewTest, ATinyScopeDrawsNoBrokenGeometry)
{
    ScopeFrame loud = levelFrame (1.0f);
    loud.glueReduction = loud.smashReduction = 12.0f;
    const std::vector<ScopeFrame> louds (200, loud), silents (200);

    // Painted straight into an image, with no clip round the scope.
    const auto paintedWith = [this] (const std::vector<ScopeFrame>& frames)
    {
        clear();
        feed (frames);
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (image);
        scope.paint (g);
        return image;
    };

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

        // Whatever traces fit stay in the plot: none turned inside out or thrown off it.
        const auto traces = differences (paintedWith (louds), paintedWith (silents));
        const auto plotArea = juce::Rectangle<float> (12.0f, 28.0f, p.width, p.height);
        EXPECT_TRUE (traces.isEmpty() || plotArea.expanded (linePx).contains (traces.toFloat()))
            << traces.toString();
    }
}
