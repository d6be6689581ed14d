/*
 * Exercises ModeTiles, a grid of tiles bound to one choice parameter, each showing a name and a
 * small curve drawn from a callback. The constructor takes the parameter's id, a colour, a column
 * count, an optional order mapping tile positions to choice indices, and the curve function. The
 * tests check the tile layout, that a press on a tile sets the mapped choice in one gesture, how
 * the selected tile is painted, and that a curve running past its box is clamped.
 */
#include "editor/ModeTiles.h"

#include "ProcessorFixture.h"
#include "WidgetTestHelpers.h"
#include "editor/Palette.h"
#include "plugin/ParamIds.h"

#include <gtest/gtest.h>

namespace ids = knock::ParamIds;
using knock::Palette;
using knock::test::describe;
using knock::test::near;

namespace
{
// Curve callback that returns 0 for every mode and x, so each curve lies on its box's mid-line.
float flat (int, float) { return 0.0f; }
} // namespace

TEST (ModeTiles, FiveTilesInThreeColumnsMakeTwoRows)
{
    KnockProcessor processor;
    // Three columns and an empty order, which gives the identity order checked next.
    knock::ModeTiles tiles (processor.apvts, ids::driveMode, knock::accentColour (3), 3, {}, flat);
    tiles.setSize (300, 100);

    EXPECT_EQ (tiles.tileOrder, std::vector<int> ({0, 1, 2, 3, 4}));
    EXPECT_EQ (tiles.names, juce::StringArray ({"TAPE", "TUBE", "CRUNCH", "FUZZ", "FOLD"}));
    // Tiles 96 wide, 46 high (capped), 6 apart.
    const juce::Rectangle<float> expected[] = {
        {0, 0, 96, 46},
        {102, 0, 96, 46},
        {204, 0, 96, 46},
        {0, 52, 96, 46},
        {102, 52, 96, 46},
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (tiles.tileBounds (i), expected[i]) << i;
}

TEST (ModeTiles, PressSetsThePositionsChoiceInOneGesture)
{
    KnockProcessor processor;
    // Order {3, 2, 1, 0} maps position 0 to choice 3 and position 3 to choice 0; at 206 wide and
    // two columns the tiles are (206 - 6) / 2 = 100 wide, with the second column starting at 106.
    knock::ModeTiles tiles (
        processor.apvts, ids::roomMode, knock::accentColour (5), 2, {3, 2, 1, 0}, flat);
    tiles.setSize (206, 92);
    auto& parameter = *processor.apvts.getParameter (ids::roomMode);
    knock::test::GestureCounter counter (parameter);

    const struct
    {
        juce::Point<float> at;
        float expected;
    } presses[] = {
        {{50.0f, 20.0f}, 3.0f},  // position 0
        {{150.0f, 70.0f}, 0.0f}, // position 3
        {{102.0f, 20.0f}, 0.0f}, // between the columns: nothing
        {{150.0f, 20.0f}, 2.0f}, // position 1
    };
    for (const auto& p : presses)
    {
        // The press at x 102 falls in the 100 to 106 gap, so the value stays at the previous 0.
        tiles.mouseDown (knock::test::mouseAt (tiles, p.at));
        EXPECT_EQ (knock::test::plainValue (processor, ids::roomMode), p.expected)
            << p.at.toString();
        EXPECT_EQ (tiles.selected, static_cast<int> (p.expected));
    }
    // Only the three presses that hit a tile begin and end a gesture; the gap press makes none.
    EXPECT_EQ (counter.begins, 3);
    EXPECT_EQ (counter.ends, 3);
}

TEST (ModeTiles, SelectedTileIsTintedAndOutlinedInItsColour)
{
    KnockProcessor processor;
    const auto colour = knock::accentColour (3);
    knock::ModeTiles tiles (processor.apvts, ids::driveMode, colour, 3, {}, flat);
    tiles.setSize (300, 100);
    // Selects choice 1, TUBE, which is the tile spanning x 102 to 198.
    knock::test::setParameter (processor, ids::driveMode, 1.0f);

    const auto image = knock::test::snapshotOn (tiles, Palette::panel);
    // The selected tile's fill is the background blended 14 % of the way toward the accent colour.
    const auto tint = Palette::background.interpolatedWith (colour, 0.14f);
    // Inside the selected tile at (110, 40) the tint shows, its top edge at (150, 0) carries the
    // outline colour, and the unselected tile 0 keeps the background inside and a raised edge at
    // (48, 0).
    EXPECT_TRUE (near (image.getPixelAt (110, 40), tint)) << describe (image.getPixelAt (110, 40));
    EXPECT_TRUE (near (image.getPixelAt (150, 0), colour, 40))
        << describe (image.getPixelAt (150, 0));
    EXPECT_TRUE (near (image.getPixelAt (10, 40), Palette::background));
    EXPECT_TRUE (near (image.getPixelAt (48, 0), Palette::raised, 12))
        << describe (image.getPixelAt (48, 0));
    // Flat curves at y 13: in the colour on the selected tile, grey on the others.
    EXPECT_TRUE (near (image.getPixelAt (150, 13), colour, 60))
        << describe (image.getPixelAt (150, 13));
    // On unselected tiles the flat curve is drawn in a fixed grey, matched within 30.
    EXPECT_TRUE (near (image.getPixelAt (48, 13), juce::Colour (0xff6f7b88), 30))
        << describe (image.getPixelAt (48, 13));
    // Names below the curve box, 11 px bold, in rows 24 to 40.
    EXPECT_TRUE (knock::test::anyPixelDiffers (image, {120, 26, 60, 12}, tint));
    // Both the selected and the unselected tile must draw some name text in the given area.
    EXPECT_TRUE (knock::test::anyPixelDiffers (image, {18, 26, 60, 12}, Palette::background));
}

TEST (ModeTiles, CurveIsClampedToItsBox)
{
    KnockProcessor processor;
    const auto colour = knock::accentColour (4);
    knock::ModeTiles tiles (
        processor.apvts, ids::boomMode, colour, 2, {}, [] (int, float) { return 3.0f; });
    // Two 96 px columns; the callback returns 3 everywhere, well past the box, so only the clamp
    // decides where the line sits.
    tiles.setSize (198, 46);
    // Tile 0 at (0, 0, 96, 46): curve box from y 6, mid-line 13, so the clamped line sits at y 7.
    const auto image = knock::test::snapshotOn (tiles, Palette::panel);
    const auto tint = Palette::background.interpolatedWith (colour, 0.14f);
    // Rows 6 and 7 carry the clamped line, while rows 3 and 4 above the box and 10 to 21 below it
    // keep the plain tint.
    EXPECT_TRUE (knock::test::anyPixelDiffers (image, {30, 6, 36, 2}, tint, 60));
    EXPECT_FALSE (knock::test::anyPixelDiffers (image, {30, 3, 36, 2}, tint));
    EXPECT_FALSE (knock::test::anyPixelDiffers (image, {30, 10, 36, 12}, tint));
}
