/*
 * Checks, for each of five section panels, that the panel keeps its picture among its live views
 * and lays it out as a strip 38 px high and wider than 400 px at the editor's base size. Each
 * picture must repaint once on the first tick and not again while nothing changes. It must repaint
 * once more after its watched parameter moves, and paint the section's accent hue. Every case
 * builds a new panel but shares the fixture's processor, so a parameter set in one case stays set
 * for the cases after it.
 */
#include "editor/panels/BoomPanel.h"
#include "editor/panels/DrivePanel.h"
#include "editor/panels/EqCurve.h"
#include "editor/panels/HitShape.h"
#include "editor/panels/ModulePictures.h"
#include "editor/panels/PunchPanel.h"
#include "editor/panels/RoomPanel.h"
#include "editor/panels/TonePanel.h"

#include "PaintRecorder.h"
#include "PictureRig.h"
#include "editor/Palette.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace knock
{
namespace
{
using PicturesInPanels = test::PictureRig;
using test::setParameter;

// Returns the first entry in the panel's lives list whose dynamic type is View, or null when there
// is none; callers assert non-null before using the result.
template <typename View> View* findLive (Panel& panel)
{
    for (auto* live : panel.lives)
        if (auto* view = dynamic_cast<View*> (live))
            return view;
    return nullptr;
}
} // namespace

TEST_F (PicturesInPanels, EachPanelShowsItsPictureInTheUpperStripAndTicksIt)
{
    // One row per panel: how to build it, how to find its picture, the parameter it must react to,
    // a plain value for that parameter, and the hue its paint must contain.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<Panel>()> make;
        std::function<Live*(Panel&)> find;
        const juce::String* watched;
        // Plain-unit value passed to setParameter; it has to differ from what the parameter holds
        // when the case starts, or the third tick would find nothing to repaint.
        float newValue;
        juce::Colour accent;
    };
    const Case cases[] = {
        {"punch",
         [this] { return std::make_unique<PunchPanel> (processor); },
         findLive<HitShape>,
         &ParamIds::punch,
         60.0f,
         accentColour (0)},
        {"drive",
         [this] { return std::make_unique<DrivePanel> (processor); },
         findLive<DriveWave>,
         &ParamIds::drive,
         12.0f,
         accentColour (3)},
        {"boom",
         [this] { return std::make_unique<BoomPanel> (processor); },
         findLive<BoomView>,
         &ParamIds::boomFreq,
         80.0f,
         accentColour (4)},
        {"room",
         [this] { return std::make_unique<RoomPanel> (processor); },
         findLive<TailView>,
         &ParamIds::roomDecay,
         2.0f,
         accentColour (5)},
        {"tone",
         [this] { return std::make_unique<TonePanel> (processor); },
         findLive<EqCurve>,
         &ParamIds::midGain,
         6.0f,
         accentColour (6)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto panel = c.make();
        panel->setSize (1208, 278); // the panel in the editor's base size
        auto* view = c.find (*panel);
        ASSERT_NE (view, nullptr);
        EXPECT_TRUE (view->isVisible());
        // The upper strip of a section: 38 px high, most of the section's width.
        EXPECT_EQ (view->getHeight(), 38);
        EXPECT_GT (view->getWidth(), 400);

        // The counter is attached before the first tick, so it counts only repaints that tick
        // triggers.
        auto& counter = test::countRepaints (*view);
        // First tick paints once; the second tick, with no parameter moved, must leave the count
        // at 1.
        panel->tick();
        EXPECT_EQ (counter.count, 1);
        panel->tick();
        EXPECT_EQ (counter.count, 1);
        // Moving the watched parameter makes the next tick repaint once, bringing the count to 2.
        setParameter (processor, *c.watched, c.newValue);
        panel->tick();
        EXPECT_EQ (counter.count, 2);
        // The recorded paint must include this section's accent; the cases use accent indices 0,
        // 3, 4, 5 and 6.
        EXPECT_TRUE (test::recordPaint (*view).usedHue (c.accent));
    }
}
} // namespace knock
