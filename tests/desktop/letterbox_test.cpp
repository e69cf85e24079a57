/*
 * Checks how a point in a window of any size maps to the 640 by 1000 canvas centred in it, or to
 * nothing when it falls on a bar.
 */
#include "backends/desktop/letterbox.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(Letterbox, WindowPointsBecomeCanvasPointsAfterScaling)
{
    struct Case {
        double window_w, window_h;
        Point at;
        std::optional<Point> canvas;
    };
    // A window of 320 by 800 has scale 0.5, so the canvas is 500 high with bars of 150. Row 150 is
    // canvas row 0, row 649 is (649 - 150) / 0.5 = 998, and row 650 is already outside. An empty
    // window gives no point.
    Case const cases[] = {
        { 640, 1000, { 320, 500 }, Point { 320, 500 } },
        { 320, 500, { 160, 250 }, Point { 320, 500 } },
        { 960, 1500, { 0, 1499 }, Point { 0, 999.3333333333 } },
        // Wider than the canvas: bars left and right.
        { 1280, 1000, { 330, 10 }, Point { 10, 10 } },
        { 1280, 1000, { 300, 10 }, std::nullopt },
        { 1280, 1000, { 960, 10 }, std::nullopt },
        // Taller: bars above and below, the canvas scaled to the width.
        { 320, 800, { 160, 150 }, Point { 320, 0 } },
        { 320, 800, { 160, 149 }, std::nullopt },
        { 320, 800, { 160, 649 }, Point { 320, 998 } },
        { 320, 800, { 160, 650 }, std::nullopt },
        { 0, 0, { 0, 0 }, std::nullopt },
    };
    for (auto const& c : cases) {
        auto got = canvas_point(c.window_w, c.window_h, c.at);
        ASSERT_EQ(got.has_value(), c.canvas.has_value()) << c.window_w << "x" << c.window_h << " at " << c.at.x << "," << c.at.y;
        if (got) {
            EXPECT_NEAR(got->x, c.canvas->x, 1e-6);
            EXPECT_NEAR(got->y, c.canvas->y, 1e-6);
        }
    }
}

}
}
