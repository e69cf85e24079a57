// A still screen asks for no frame before its next alarm or animation: the frames a platform
// sleeps through change nothing that is shown, stored or asked, and the frames it wakes for are
// the ones in which something changes.
#include "support/case_name.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

enum class Wake { NextFrame, None, WithinASecond };

struct WakeCase {
    const char* screen;
    const char* script; // from the start to the screen, its input lock open
    Wake wake;
};
void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.screen; }

bool in_set(TestApp& app) { return app.screen().find("Please Complete") != std::string::npos; }

std::string stored_text(const TestApp& app) { return app.save_exists() ? read_file(app.save_path()) : std::string(); }

class StillScreens : public ::testing::TestWithParam<WakeCase> { };

TEST_P(StillScreens, AskForNoFrameBeforeTheirWake)
{
    TestApp app;
    app.run(GetParam().script);
    auto const& runtime = app.runtime();
    std::uint64_t const now = runtime.frame_number();
    std::uint64_t const wake = runtime.next_wake_frame();
    switch (GetParam().wake) {
    case Wake::NextFrame: EXPECT_EQ(wake, now + 1); return;
    case Wake::None: EXPECT_EQ(wake, Runtime::no_wake); break;
    case Wake::WithinASecond:
        EXPECT_GT(wake, now + 1);
        EXPECT_LE(wake, now + 30);
        break;
    }
    // The frames before the wake (three seconds' worth when there is none) only step.
    std::uint64_t const quiet = (wake == Runtime::no_wake ? now + 91 : wake) - now - 1;
    auto const screen = app.screen();
    auto const stored = stored_text(app);
    auto const printed = app.run("frames " + std::to_string(quiet));
    EXPECT_EQ(app.screen(), screen);
    EXPECT_EQ(stored_text(app), stored);
    EXPECT_EQ(printed, "");
    if (wake != Runtime::no_wake) {
        app.run("frames 1");
        EXPECT_NE(app.screen(), screen) << "the frame woken for changed nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, StillScreens,
    ::testing::Values(WakeCase { "main_menu", "frames 15", Wake::NextFrame },
        WakeCase { "record", "frames 15\ntap 320 710\nframes 16", Wake::None },
        WakeCase { "settings", "frames 15\ntap 320 780\nframes 16", Wake::None },
        WakeCase { "overview", "frames 15\ntap 320 500\nframes 16", Wake::None },
        WakeCase { "rest", "frames 15\ntap 320 500\nframes 16\ntap 320 750\nframes 16\ntap 320 850\nframes 16", Wake::WithinASecond }),
    PrintedName {});

// An animation wakes the app for the frames in which it shows another picture, as the platform's
// pace says, and not between them; a platform that paces its animations itself is woken by none.
TEST(AnimatedScreens, WakeForTheirNextPictureByThePlatformsPace)
{
    TestApp app;
    app.run("frames 20");
    auto const& runtime = app.runtime();
    std::uint64_t const now = runtime.frame_number();
    auto const every_fourth = [](std::string_view image, std::uint64_t frame) {
        return image == "spr_icon" ? frame + 4 - frame % 4 : Runtime::no_wake;
    };
    EXPECT_EQ(runtime.next_wake_frame(every_fourth), now + 4 - now % 4);
    EXPECT_EQ(runtime.next_wake_frame([](std::string_view, std::uint64_t) { return Runtime::no_wake; }), Runtime::no_wake);
    app.app().post(TapEvent { { 320, 300 } });
    EXPECT_EQ(runtime.next_wake_frame(every_fourth), now + 1) << "input waits";
}

// A platform that runs frames only when woken, all those due at once, sees the rest end, and the
// next set begin, in the frame an app stepped frame by frame does.
TEST(WokenFrames, RestsAndAlarmsFallOnTheirFrames)
{
    char const* const to_rest = "frames 15\ntap 320 500\nframes 16\ntap 320 750\nframes 16\ntap 320 850";
    TestApp stepped;
    stepped.run(to_rest);
    TestApp woken;
    woken.run(to_rest);
    auto const seconds = stepped.app().runtime().frame_number();
    int wakes = 0;
    std::uint64_t set_frame = 0;
    while (!in_set(woken) && wakes < 200) {
        auto const wake = woken.runtime().next_wake_frame();
        ASSERT_NE(wake, Runtime::no_wake);
        woken.run("frames " + std::to_string(wake - woken.runtime().frame_number()));
        ++wakes;
        set_frame = woken.runtime().frame_number();
    }
    ASSERT_TRUE(in_set(woken));
    std::uint64_t frame = seconds;
    while (!in_set(stepped) && frame < seconds + 30 * 200) {
        stepped.run("frames 1");
        ++frame;
    }
    EXPECT_EQ(set_frame, stepped.runtime().frame_number());
    // What the app did, without the screens printed on the way.
    auto const effects = [](const TestApp& app) { return lines_starting(app.output(), { "scene", "create", "end", "sound", "notify", "log" }); };
    EXPECT_EQ(effects(woken), effects(stepped));
    // One wake a second of the rest, and a few for its lock and the set's.
    EXPECT_LE(wakes, static_cast<int>((set_frame - seconds) / 30) + 4);
}

}
}
