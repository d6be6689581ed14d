/*
 * Paints each module picture at zero and tiny sizes and checks that every shape drawn stays
 * finite. It also checks that the boom and tail views draw their curve only when at least one
 * pixel of time axis is left after their margins. The pictures read their values from the shared
 * processor, so parameters are set before they tick. Each picture ticks once before it is painted.
 */
#include "editor/panels/EqCurve.h"
#include "editor/panels/FreqMarks.h"
#include "editor/panels/HitShape.h"
#include "editor/panels/ModulePictures.h"

#include "PaintRecorder.h"
#include "PictureRig.h"

#include "editor/Palette.h"

#include <gtest/gtest.h>

#include <memory>

namespace knock
{
namespace
{
using PictureSizes = test::PictureRig;
using test::setParameter;

// Zero and one pixel test the degenerate sizes; 8, 16 and 17 sit at the boom's 8 px and the tail's
// 16 px margins.
constexpr int sizes[] = {0, 1, 8, 16, 17};
} // namespace

TEST_F (PictureSizes, EveryPictureDrawsFiniteShapesAtTinySizes)
{
    setParameter (processor, ParamIds::punch, 70.0f);
    setParameter (processor, ParamIds::drive, 18.0f);
    setParameter (processor, ParamIds::boomFreq, 40.0f);
    setParameter (processor, ParamIds::lowCut, 200.0f);
    setParameter (processor, ParamIds::midGain, 12.0f);
    setParameter (processor, ParamIds::roomMode, 3.0f);

    juce::Component parent;
    HitShape hit (processor);
    EqCurve curve (processor);
    // The marks are built on the curve and read its width, so both are placed in the same parent
    // and the curve is resized along with each picture.
    FreqMarks marks (&curve);
    DriveWave drive (processor);
    BoomView boom (processor);
    TailView tail (processor);
    parent.addAndMakeVisible (curve);
    parent.addAndMakeVisible (marks);

    const std::pair<const char*, juce::Component*> pictures[] = {{"hit shape", &hit},
                                                                 {"eq curve", &curve},
                                                                 {"freq marks", &marks},
                                                                 {"drive", &drive},
                                                                 {"boom", &boom},
                                                                 {"tail", &tail}};
    // Each ticking picture reads the processor once, so it has values to draw; the marks are not
    // in this list and take what they need from the curve.
    for (auto* live : std::initializer_list<Live*> {&hit, &curve, &drive, &boom, &tail})
        live->tick();

    // Every width is paired with every height, giving 25 sizes per picture, including 0×17 and
    // 17×0.
    for (const auto& [name, picture] : pictures)
        for (const auto w : sizes)
            for (const auto h : sizes)
            {
                SCOPED_TRACE (juce::String (name) + " " + juce::String (w) + "x" +
                              juce::String (h));
                picture->setSize (w, h);
                curve.setSize (w, h); // the marks read the curve's width
                EXPECT_TRUE (test::recordPaint (*picture).finite);
            }
}

TEST_F (PictureSizes, BoomAndTailDrawNoCurveWithoutAPixelOfTimeAxis)
{
    BoomView boom (processor);
    TailView tail (processor);
    boom.tick();
    tail.tick();

    // The boom plots over the width less 8 px, the tail over the width less 16 px.
    struct Case
    {
        juce::Component* view;
        juce::Colour colour;
        int width;
        bool drawn;
    };
    // Boom at 8 px leaves no time axis and at 9 px leaves one pixel. Tail at 0 and 16 px leaves
    // none and at 17 px leaves one.
    const Case cases[] = {{&boom, accentColour (4), 8, false},
                          {&boom, accentColour (4), 9, true},
                          {&tail, accentColour (5), 0, false},
                          {&tail, accentColour (5), 16, false},
                          {&tail, accentColour (5), 17, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        c.view->setSize (c.width, 60);
        const auto record = test::recordPaint (*c.view);
        EXPECT_TRUE (record.finite);
        // The module's accent hue (4 for boom, 5 for tail) appears only when the curve is drawn.
        EXPECT_EQ (record.usedHue (c.colour), c.drawn);
        // The background and the label are always there.
        EXPECT_TRUE (record.used (Palette::background));
    }
}
} // namespace knock
