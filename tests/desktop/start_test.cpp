// The window's start: the app starts and runs its first frame, and the canvas
// prepares that frame's drawing, on a thread of their own while SDL's video starts.
#include "desktop_support.h"
#include "support/temp_folder.h"

#include "backends/desktop/first_frame_cache.h"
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

// A frame prepared ahead at the canvas's scale draws as one drawn from nothing,
// and its drawing then makes no surface of its own: every picture, text and
// box was made ahead. One prepared at another scale is dropped, and none is
// prepared without a scale. What the first frame shows is told before any of it.
TEST(StartAhead, TheAppIsStartedWithItsFirstFramePreparedAndItDrawsAsAFrameDrawnFromNothing)
{
    using Libraries = StartAhead::Libraries;
    struct Case {
        double scale;
        Libraries libraries;
        bool drawn_from_prepared;
    };
    for (auto const [scale, libraries, drawn_from_prepared] : { Case { 1.0, Libraries::AfterFirstFrame, true },
             Case { 1.0, Libraries::WithScale, true }, Case { 0.5, Libraries::AfterFirstFrame, false },
             Case { 0, Libraries::WithScale, false } }) {
        SCOPED_TRACE(scale);
        SCOPED_TRACE(libraries == Libraries::WithScale ? "libraries opened with the scale" : "libraries opened at once");
        TempFolder folder;
        DesktopPlatform platform(session_options(folder.path(), nullptr));
        DesktopSession session(platform);
        auto prepared = make_canvas();
        auto on_demand = make_canvas();
        ASSERT_TRUE(prepared && on_demand);
        std::optional<std::uint64_t> content;
        {
            TtfLibrary ttf(TtfLibrary::Start::Later);
            StartAhead ahead(session, prepared->renderer(), ttf, libraries);
            content = ahead.first_frame_content();
            EXPECT_EQ(prepared->renderer().surfaces_made(), 0u);
            ahead.set_scale(scale);
            ahead.finish();
        }
        EXPECT_TRUE(std::filesystem::exists(folder.file("savedata.ini"))) << "the start's writes are on disk when it is done";
        auto const& list = session.app().runtime().draw_list();
        ASSERT_FALSE(list.commands().empty()) << "the first frame was run";
        EXPECT_TRUE(content);
        EXPECT_EQ(content, first_frame_content(list, platform.banner_shown(), platform.overlays(), on_demand->renderer()));
        std::size_t const made_ahead = prepared->renderer().surfaces_made();
        EXPECT_EQ(made_ahead > 0, scale > 0);

        prepared->renderer().set_viewport({ 0, 0, 1.0 });
        prepared->render(list, platform.banner_shown(), &platform.overlays());
        on_demand->render(list, platform.banner_shown(), &platform.overlays());
        EXPECT_EQ(pixels_of(*prepared), pixels_of(*on_demand));
        EXPECT_EQ(prepared->renderer().surfaces_made() == made_ahead, drawn_from_prepared);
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
