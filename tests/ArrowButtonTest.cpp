/*
 * Draws an ArrowButton pointing each way on the panel colour, checks pixels at the chevron's tip,
 * behind it on the centre row, on one arm and in a corner, then clicks it and checks that onClick
 * fires while the toggle state stays off.
 */
#include "editor/ArrowButton.h"

#include "WidgetTestHelpers.h"
#include "editor/Palette.h"

#include <gtest/gtest.h>

using knock::Palette;
using knock::test::describe;
using knock::test::near;

TEST (ArrowButton, ChevronPointsItsWayAndClicksDoNotToggle)
{
    // 29 x 29: centre (14.5, 14.5); the tip 2 px towards the pointed side, the open ends 2 px back.
    const struct
    {
        // For the right arrow the tip column 16 lies right of centre and the back column 12 left
        // of it; the left arrow swaps them.
        bool right;
        int tipX;
        int backX;
    } cases[] = {{true, 16, 12}, {false, 12, 16}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.right ? "right" : "left");
        knock::ArrowButton button (c.right ? "Next" : "Previous", c.right);
        button.setSize (29, 29);
        button.setVisible (true);
        const auto image = knock::test::snapshotOn (button, Palette::panel);
        EXPECT_TRUE (near (image.getPixelAt (c.tipX, 14), Palette::textDim, 30))
            << describe (image.getPixelAt (c.tipX, 14));
        // The open ends sit above and below the centre row, so the back column shows
        // Palette::control there, the same colour the corner at (4, 4) must show.
        EXPECT_TRUE (near (image.getPixelAt (c.backX, 14), Palette::control))
            << describe (image.getPixelAt (c.backX, 14));
        EXPECT_TRUE (near (image.getPixelAt (c.backX, 10), Palette::textDim, 40))
            << describe (image.getPixelAt (c.backX, 10));
        EXPECT_TRUE (near (image.getPixelAt (4, 4), Palette::control));

        bool clicked = false;
        button.onClick = [&] { clicked = true; };
        knock::test::clickAt (button, {14.0f, 14.0f});
        EXPECT_TRUE (clicked);
        EXPECT_FALSE (button.getToggleState());
    }
}
