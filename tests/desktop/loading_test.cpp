// The renderer rasterises only what a frame draws and brings in the rest between
// frames: whichever way a picture came in, the frame shows it whole and the same.
#include "desktop_support.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace korvane::testing {
namespace {

std::vector<std::uint32_t> pixels_of(const SoftwareCanvas& canvas)
{
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(canvas.width() * canvas.height()));
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x)
            pixels.push_back(canvas.pixel(x, y));
    }
    return pixels;
}

// Loads everything pending; fails rather than spinning when loading never ends.
void drain(CanvasRenderer& renderer)
{
    int loaded = 0;
    while (renderer.load_pending())
        ASSERT_LT(++loaded, 1000) << "loading what is pending does not end";
}

// The main menu's emblem breathes through its frames: each one is drawn whole
// whether this frame rasterised it or the loading between frames did.
TEST(ArtLoading, EveryFrameOfAnAnimationIsDrawnTheSameOnDemandAsLoadedBetweenFrames)
{
    TestApp app;
    app.run("frames 1\n");
    auto on_demand = make_canvas();
    auto between_frames = make_canvas();
    ASSERT_TRUE(on_demand && between_frames);
    between_frames->render(app.runtime().draw_list(), true);
    drain(between_frames->renderer());

    std::set<std::vector<std::uint32_t>> distinct;
    // Enough frames for the emblem's whole cycle at its pace.
    for (int frame = 0; frame < 48; ++frame) {
        app.run("frames 1\n");
        on_demand->render(app.runtime().draw_list(), true);
        between_frames->render(app.runtime().draw_list(), true);
        auto const shown = pixels_of(*on_demand);
        ASSERT_EQ(shown, pixels_of(*between_frames)) << "frame " << frame;
        distinct.insert(shown);
    }
    EXPECT_GT(distinct.size(), 1u) << "the emblem never moved";
}

// A new scale drops what was rasterised at the old one, fonts included; what
// was loaded ahead must not linger at the old size.
TEST(ArtLoading, ARescaledCanvasDrawsAsAFreshOneAtThatScale)
{
    TestApp app;
    app.run("frames 20\n");
    auto const& list = app.runtime().draw_list();
    auto rescaled = make_canvas();
    auto fresh = make_canvas();
    ASSERT_TRUE(rescaled && fresh);
    rescaled->render(list, true);
    drain(rescaled->renderer());
    double const width_at_one = rescaled->renderer().text_width(2, "Training");

    Viewport const half { 80, 120, 0.5 };
    rescaled->renderer().set_viewport(half);
    fresh->renderer().set_viewport(half);
    EXPECT_NEAR(rescaled->renderer().text_width(2, "Training"), width_at_one, width_at_one * 0.1);
    rescaled->render(list, true);
    fresh->render(list, true);
    EXPECT_EQ(pixels_of(*rescaled), pixels_of(*fresh));
    EXPECT_TRUE(rescaled->renderer().load_pending()) << "the fonts the frame did not use are opened again at the new scale";
    drain(rescaled->renderer());
}

}
}
