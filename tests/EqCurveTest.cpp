/*
 * Tests that EqCurve draws the tone stage's gain: its responseDb values are checked against the
 * gain measured by running sines through the processor, and the tests also cover when cuts switch
 * in, the -40 dB floor, when it repaints, where 18 dB lands vertically, the fainter look when
 * switched off, tiny sizes, and FreqMarks label alignment. Each test sets parameters on the rig's
 * processor with setParameter, then calls tick() before reading responseDb or painting, so the
 * curve is only checked after it has picked up the settings.
 */
#include "editor/panels/EqCurve.h"
#include "editor/panels/FreqMarks.h"

#include "EngineRig.h"
#include "PaintRecorder.h"
#include "PictureRig.h"

#include "editor/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace knock
{
namespace
{
using EqCurveTest = test::PictureRig;
using test::setParameter;

// Pairs a parameter id with a plain value, so one table can be applied in a loop by several tests.
struct ToneSetting
{
    const juce::String* id;
    float value;
};

// Every band at work: a low cut, a low boost, a narrow mid cut, a high shelf cut, a high cut.
const ToneSetting busyTone[] = {{&ParamIds::lowCut, 60.0f},
                                {&ParamIds::lowGain, 6.0f},
                                {&ParamIds::lowFreq, 120.0f},
                                {&ParamIds::midGain, -9.0f},
                                {&ParamIds::midFreq, 800.0f},
                                {&ParamIds::midQ, 2.0f},
                                {&ParamIds::highGain, -4.0f},
                                {&ParamIds::highFreq, 6000.0f},
                                {&ParamIds::highCut, 12000.0f}};
} // namespace

TEST_F (EqCurveTest, DrawsTheGainTheToneStageApplies)
{
    // Only the tone stage is left on, so the measured difference between output and input is the
    // gain the curve models.
    soloModule (ParamIds::toneOn);
    for (const auto& s : busyTone)
        setParameter (processor, *s.id, s.value);

    EqCurve curve (processor);
    curve.tick();

    // The tones span the low cut, the low boost, the mid notch at 800 Hz and the high shelf and
    // cut.
    for (const auto hz : {40.0, 100.0, 800.0, 1000.0, 3000.0, 10000.0})
    {
        SCOPED_TRACE (hz);
        // Called again for each tone so every run starts from a freshly prepared processor.
        processor.prepareToPlay (rate, block);
        // The measuring window is the last 4800 samples; at 40 Hz that is 4 whole cycles, at 3000
        // Hz 300, and the first 0.4 s lets the filters settle.
        const auto length = 24000; // 0.5 s; the last 0.1 s holds whole cycles of each tone
        std::vector<float> sine (static_cast<size_t> (length));
        for (int i = 0; i < length; ++i)
            sine[static_cast<size_t> (i)] =
                0.25f *
                static_cast<float> (std::sin (2.0 * 3.14159265358979323846 * hz * i / rate));

        const auto out = process (sine);
        // Output level minus input level over the same window, both in dB, gives the stage's gain
        // at hz.
        const auto measured = test::toneDb (out, length - 4800, length, hz, rate) -
                              test::toneDb (sine, length - 4800, length, hz, rate);
        // The drawn curve must agree with the processed audio to within 0.05 dB.
        EXPECT_NEAR (curve.responseDb (hz), measured, 0.05);
    }

    // The mid cut really is in the picture.
    EXPECT_LT (curve.responseDb (800.0), -8.0);
}

// Cut filters at or very near their range ends must leave the curve flat; the cases put the
// switch-in point between 20.5 and 21 Hz for the low cut and between 19899 and 19900 Hz for the
// high cut.
TEST_F (EqCurveTest, CutsTakePartOnlyInsideTheirRange)
{
    EqCurve curve (processor);

    // Defaults: every gain 0 dB, the cuts at their ends: flat.
    curve.tick();
    for (const auto hz : {20.0, 50.0, 500.0, 5000.0, 20000.0})
        EXPECT_NEAR (curve.responseDb (hz), 0.0, 0.01) << hz;

    struct Case
    {
        const juce::String* id;
        float value;
        double atHz;
        bool rollsOff;
    };
    const Case cases[] = {{&ParamIds::lowCut, 20.5f, 20.0, false},
                          {&ParamIds::lowCut, 21.0f, 20.0, true},
                          {&ParamIds::highCut, 19900.0f, 20000.0, false},
                          {&ParamIds::highCut, 19899.0f, 20000.0, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id->toStdString() + " " + juce::String (c.value).toStdString());
        // Both cuts are reset to their ends before each case, so only the one under test can act.
        setParameter (processor, ParamIds::lowCut, 20.0f);
        setParameter (processor, ParamIds::highCut, 20000.0f);
        setParameter (processor, *c.id, c.value);
        curve.tick();
        // A cut at its own corner takes about 3 dB.
        if (c.rollsOff)
            EXPECT_LT (curve.responseDb (c.atHz), -2.5);
        else
            EXPECT_NEAR (curve.responseDb (c.atHz), 0.0, 0.01);
    }
}

// A 500 Hz low cut plus an 18 dB low shelf cut would take far more than 40 dB at 20 Hz, so an
// exact -40 shows the curve is floored.
TEST_F (EqCurveTest, DeepCutsStopAtMinus40Decibels)
{
    setParameter (processor, ParamIds::lowCut, 500.0f);
    setParameter (processor, ParamIds::lowGain, -18.0f);
    setParameter (processor, ParamIds::lowFreq, 200.0f);
    EqCurve curve (processor);
    curve.tick();
    EXPECT_DOUBLE_EQ (curve.responseDb (20.0), -40.0);
}

TEST_F (EqCurveTest, RepaintsOnlyWhenAToneSettingChanges)
{
    EqCurve curve (processor);
    curve.setBounds (0, 0, 300, 100);
    auto& counter = test::countRepaints (curve);

    // The first tick repaints once; the second, with nothing changed, must not.
    curve.tick();
    curve.tick();
    // Glue is not a tone setting, so this change must not repaint.
    setParameter (processor, ParamIds::glue, 40.0f);
    curve.tick();
    EXPECT_EQ (counter.count, 1);

    // Each of the nine tone changes repaints once: 1 + 9 = 10.
    for (const auto& s : busyTone)
    {
        setParameter (processor, *s.id, s.value);
        curve.tick();
    }
    // Switching the stage off also repaints, giving 11.
    setParameter (processor, ParamIds::toneOn, 0.0f);
    curve.tick();
    EXPECT_EQ (counter.count, 11);
}

// At 100 px tall, +18 dB maps to y = 3 and anything above is held at y = 2.
TEST_F (EqCurveTest, EighteenDecibelsReachThreePixelsFromTheTopAndMoreIsPinned)
{
    EqCurve curve (processor);
    curve.setSize (400, 100);

    // The first row, from the top, where the 2 px stroke is drawn at full strength.
    const auto topOfStroke = [&curve]
    {
        const auto image = curve.createComponentSnapshot (curve.getLocalBounds(), true, 1.0f);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getGreen() > 0xa0)
                    return y;
        return -1;
    };

    // A high shelf at the maximum: the line at y = 3, its stroke from 2 to 4.
    setParameter (processor, ParamIds::highGain, 18.0f);
    setParameter (processor, ParamIds::highFreq, 1000.0f);
    curve.tick();
    EXPECT_EQ (topOfStroke(), 2);

    // With the bell on top the sum passes 18 dB: held at y = 2, the stroke from 1 to 3.
    setParameter (processor, ParamIds::midGain, 18.0f);
    // At 5000 Hz the bell sits where the 1000 Hz shelf is already near its full 18 dB, so the sum
    // goes past 18.
    setParameter (processor, ParamIds::midFreq, 5000.0f);
    curve.tick();
    EXPECT_EQ (topOfStroke(), 1);
}

TEST_F (EqCurveTest, SwitchedOffDrawsTheSameCurveFainter)
{
    for (const auto& s : busyTone)
        setParameter (processor, *s.id, s.value);

    EqCurve curve (processor);
    curve.setBounds (0, 0, 300, 100);
    const auto accent = accentColour (6);

    curve.tick();
    // The curve is drawn in the accent colour with a fill at alpha 0.16.
    const auto on = test::recordPaint (curve);
    setParameter (processor, ParamIds::toneOn, 0.0f);
    curve.tick();
    const auto off = test::recordPaint (curve);

    EXPECT_TRUE (on.used (accent));
    EXPECT_TRUE (on.used (accent.withAlpha (0.16f)));
    EXPECT_FALSE (off.used (accent));
    // Switched off, the line's alpha is scaled by 0.35 and the fill drops to 0.16 × 0.35 = 0.056.
    EXPECT_TRUE (off.used (accent.withMultipliedAlpha (0.35f)));
    EXPECT_TRUE (off.used (accent.withAlpha (0.16f * 0.35f)));
}

TEST_F (EqCurveTest, TooSmallForAnAxisDrawsOnlyTheBackground)
{
    EqCurve curve (processor);
    curve.tick();

    struct Size
    {
        int w, h;
        bool curveDrawn;
    };
    // A zero width or a height under 4 draws no curve; 1×4 and 300×4 are the smallest that do.
    for (const auto& size : {Size {0, 100, false},
                             Size {300, 3, false},
                             Size {300, 0, false},
                             Size {1, 4, true},
                             Size {300, 4, true}})
    {
        SCOPED_TRACE (juce::String (size.w) + "x" + juce::String (size.h));
        curve.setSize (size.w, size.h);
        const auto record = test::recordPaint (curve);
        // Paint must stay finite even at zero size.
        EXPECT_TRUE (record.finite);
        EXPECT_EQ (record.usedHue (accentColour (6)), size.curveDrawn);
    }
}

TEST_F (EqCurveTest, MarksSitAboveTheGridLinesWhereverTheCurveIs)
{
    juce::Component parent;
    EqCurve curve (processor);
    FreqMarks marks (&curve);
    parent.addAndMakeVisible (curve);
    parent.addAndMakeVisible (marks);
    // Both start true so the check fails unless the call clears them.
    bool clicksSelf = true, clicksChildren = true;
    marks.getInterceptsMouseClicks (clicksSelf, clicksChildren);
    // The marks lie over other components and must let clicks pass through.
    EXPECT_FALSE (clicksSelf || clicksChildren);

    // The second pair moves the curve relative to the marks, so labels must follow the curve's
    // bounds, not their own.
    for (const auto& [curveBounds, marksBounds] :
         {std::pair<juce::Rectangle<int>, juce::Rectangle<int>> {{30, 40, 600, 120},
                                                                 {10, 20, 700, 16}},
          std::pair<juce::Rectangle<int>, juce::Rectangle<int>> {{100, 40, 300, 120},
                                                                 {0, 20, 500, 16}}})
    {
        curve.setBounds (curveBounds);
        marks.setBounds (marksBounds);
        const auto image = marks.createComponentSnapshot (marks.getLocalBounds(), true, 1.0f);

        // The label's ink is centred on the grid line: three decades over the curve's width.
        for (const auto decade : {1, 2, 3})
        {
            SCOPED_TRACE (decade);
            // The grid line sits log10(5) ≈ 0.699 of the way into each of the three decades, in
            // marks coordinates; first pair, decade 1: 30 + 600 × 0.699 / 3 − 10 ≈ 159.8.
            const auto gridX = static_cast<float> (curveBounds.getX()) +
                               static_cast<float> (curveBounds.getWidth()) *
                                   (std::log10 (5.0f) + static_cast<float> (decade - 1)) / 3.0f -
                               static_cast<float> (marksBounds.getX());
            int left = -1, right = -1;
            // Any non-transparent pixel within 30 px either side of the line counts as the label's
            // ink.
            for (int x = juce::jmax (0, static_cast<int> (gridX) - 30);
                 x < juce::jmin (image.getWidth(), static_cast<int> (gridX) + 30);
                 ++x)
                for (int y = 0; y < image.getHeight(); ++y)
                    if (image.getPixelAt (x, y).getAlpha() > 0)
                    {
                        left = left < 0 ? x : left;
                        right = x;
                    }
            ASSERT_GE (left, 0);
            // (left + right + 1) / 2 is the centre of the inclusive span; left 150, right 169
            // gives 160.
            EXPECT_NEAR ((left + right + 1) / 2.0f, gridX, 2.0f);
        }
    }
}
} // namespace knock
