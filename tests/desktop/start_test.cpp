// The window's start: the app starts and runs its first frame, and that frame's
// pictures are rasterised, on a thread of their own while SDL's video starts.
#include "desktop_support.h"
#include "support/temp_folder.h"

#include "backends/desktop/start_ahead.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace korvane::testing {
namespace {

std::vector<std::uint32_t> pixels_of(const SoftwareCanvas& canvas)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x)
            pixels.push_back(canvas.pixel(x, y));
    }
    return pixels;
}

// The art rasterised ahead at the canvas's scale draws as art rasterised as the
// frame draws it; art rasterised at another scale is not drawn at all.
TEST(StartAhead, TheAppIsStartedWithItsFirstFrameAndItsArtDrawsAsArtRasterisedOnDemand)
{
    struct Case {
        double scale;
        bool art_expected;
    };
    for (auto const [scale, art_expected] : { Case { 1.0, true }, Case { 0.5, true }, Case { 0, false } }) {
        SCOPED_TRACE(scale);
        TempFolder folder;
        DesktopPlatform platform(session_options(folder.path(), nullptr));
        DesktopSession session(platform);
        auto manifest = load_manifest(KORVANE_ASSETS_DIR);
        ASSERT_FALSE(manifest.is_error());
        std::vector<RasterisedArt> art;
        {
            StartAhead ahead(session, manifest.value(), KORVANE_ASSETS_DIR);
            ahead.set_scale(scale);
            art = ahead.finish();
        }
        EXPECT_TRUE(std::filesystem::exists(folder.file("savedata.ini"))) << "the start's writes are on disk when it is done";
        auto const& list = session.app().runtime().draw_list();
        ASSERT_FALSE(list.commands().empty()) << "the first frame was run";
        EXPECT_EQ(!art.empty(), art_expected);

        auto adopted = make_canvas();
        auto on_demand = make_canvas();
        ASSERT_TRUE(adopted && on_demand);
        adopted->renderer().adopt(std::move(art));
        adopted->render(list, platform.banner_shown());
        on_demand->render(list, platform.banner_shown());
        EXPECT_EQ(pixels_of(*adopted), pixels_of(*on_demand));
    }
}

// The main menu keeps the screen awake as the app starts, before SDL's video
// has: the wish must outlast the video's start rather than be lost in it.
TEST(StartAhead, KeepingTheScreenAwakeAskedBeforeTheVideoStartedHoldsOnceItHas)
{
    for (bool const asked : { true, false }) {
        SCOPED_TRACE(asked);
        Overlays overlays;
        DesktopSystem system(overlays);
        system.set_video(DesktopSystem::Video::Starting);
        if (asked)
            system.keep_awake();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_EnableScreenSaver();
        system.set_video(DesktopSystem::Video::Started);
        EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_FALSE, asked);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

}
}
