#include "rewards/sayings.h"
#include "state/save_file.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace korvane::testing {
namespace {

constexpr const char* start = "2026-03-07 09:30:00";
constexpr const char* later_body = "Come back and claim your free 1000 Credit.";

bool is_saying(std::string_view text)
{
    auto const sayings = motivational_sayings();
    return std::find(sayings.begin(), sayings.end(), text) != sayings.end();
}

// The pending reminders are exactly the set of four counted from `from`.
void expect_reminder_set(TestApp& app, const LocalTime& from)
{
    auto const& pending = app.platform().notifications().pending_notifications();
    ASSERT_EQ(pending.size(), 4u);
    Datetime const base = to_datetime(from);
    double const days[] = { 1, 3, 10, 24 };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pending[i].fire_at, to_local_time(add_days(base, days[i]))) << "reminder " << i + 1;
        EXPECT_EQ(pending[i].title, i == 0 ? "Time to Workout!" : "You are wanted!");
        EXPECT_EQ(pending[i].payload, "data");
        if (i == 0)
            EXPECT_TRUE(is_saying(pending[i].body)) << pending[i].body;
        else
            EXPECT_EQ(pending[i].body, later_body);
    }
}

Datetime stored_push(const TestApp& app) { return parse_number(app.stored("save1", "Push").value_or("")).value_or(-1); }

TEST(Reward, FirstStartLoadsNoCreditSchedulesFourRemindersAndWaitsThirtySeconds)
{
    TestApp app({ .start = start });
    EXPECT_EQ(app.state().credit, 0);
    expect_reminder_set(app, { 2026, 3, 7, 9, 30, 0 });
    auto const body = app.platform().notifications().pending_notifications().at(0).body;
    EXPECT_EQ(lines_starting(app.output(), "notify"),
        "notify schedule 2026-03-08 09:30:00 \"Time to Workout!\" \"" + body + "\" \"data\"\n"
        "notify schedule 2026-03-10 09:30:00 \"You are wanted!\" \"Come back and claim your free 1000 Credit.\" \"data\"\n"
        "notify schedule 2026-03-17 09:30:00 \"You are wanted!\" \"Come back and claim your free 1000 Credit.\" \"data\"\n"
        "notify schedule 2026-03-31 09:30:00 \"You are wanted!\" \"Come back and claim your free 1000 Credit.\" \"data\"\n");
    EXPECT_EQ(to_local_time(stored_push(app)), (LocalTime { 2026, 3, 7, 9, 30, 30 }));
    EXPECT_FALSE(app.stored("save1", "Credit")) << "loading the balance writes nothing";
}

// A restart with the clock at exactly `seconds` after `from`: the clock is set
// so that the frame in which the restart takes effect lands there.
std::string restart_after(TestApp& app, const std::string& from, double seconds)
{
    app.run("clock set \"" + from + "\"\nclock +" + std::to_string(seconds - 0.033333));
    app.runtime().restart();
    return app.run("frames 1");
}

TEST(Reward, ARestartRenewsOnlyOnceThePushTimeWrittenAtLaunchHasPassed)
{
    // In 2080 a datetime has one bit less for the time of day, and the launch
    // time plus 30 seconds can come out a hair below the time 30 seconds later.
    for (std::string const from : { "2026-03-07 09:30:00", "2080-05-01 00:00:07" }) {
        SCOPED_TRACE(from);
        TestApp app({ .start = from });
        app.run("deliver\ndismiss");
        Datetime const push = stored_push(app);
        auto const at_push = restart_after(app, from, 30);
        EXPECT_NE(at_push.find("create reward"), std::string::npos);
        EXPECT_EQ(lines_starting(at_push, "notify"), "") << "a restart exactly at \"Push\" is not later than it";
        EXPECT_EQ(app.state().credit, 1000) << "the balance is still loaded";
        EXPECT_EQ(stored_push(app), push);

        auto const just_after = restart_after(app, from, 30.033333);
        EXPECT_NE(lines_starting(just_after, "notify schedule"), "");
        EXPECT_EQ(to_local_time(stored_push(app)), to_local_time(add_seconds(push, 30)));
    }
}

struct PushCase {
    const char* name;
    std::optional<double> seconds_from_start; // "Push" as written by a launch, or
    std::string text;                         // as hand-edited
    bool renews;
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class PushRule : public ::testing::TestWithParam<PushCase> { };

TEST_P(PushRule, LaunchRenewsOnlyWhenLaterThanTheStoredPush)
{
    auto const& c = GetParam();
    std::string const push = c.seconds_from_start
        ? format_number(add_seconds(to_datetime({ 2026, 3, 7, 9, 30, 0 }), *c.seconds_from_start))
        : c.text;
    TestApp app({ .start = start, .save_file = "[save1]\nCredit=3000\nPush=" + push + "\n" });
    EXPECT_EQ(app.state().credit, 3000);
    if (c.renews) {
        expect_reminder_set(app, { 2026, 3, 7, 9, 30, 0 });
        EXPECT_EQ(to_local_time(stored_push(app)), (LocalTime { 2026, 3, 7, 9, 30, 30 }));
    } else {
        EXPECT_EQ(lines_starting(app.output(), "notify"), "");
        EXPECT_EQ(app.stored("save1", "Push"), push) << "\"Push\" is left as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Values, PushRule,
    ::testing::Values(PushCase { "exactly_now", 0, "", false }, PushCase { "one_second_ago", -1, "", true },
        PushCase { "thirty_seconds_from_now", 30, "", false },
        // The clock was set back an hour after a launch: no renewal until it has passed "Push" again.
        PushCase { "an_hour_from_now", 3600, "", false }, PushCase { "zero", {}, "0", true },
        PushCase { "negative", {}, "-5", true },
        // Values no launch writes read as missing, so they cannot stop the reminders for good.
        PushCase { "not_a_number", {}, "soon", true }, PushCase { "huge", {}, "1e300", true },
        PushCase { "past_the_calendar", {}, "3000000", true }),
    [](auto const& param_info) { return std::string(param_info.param.name); });

TEST(Reward, ALaunchWithinThirtySecondsLoadsTheStoredBalanceAndLeavesTheReminders)
{
    TestApp app({ .start = start });
    app.run("deliver\ndismiss");
    app.relaunch();
    EXPECT_EQ(app.state().credit, 1000);
    EXPECT_EQ(lines_starting(app.output(), "notify"), "");
}

TEST(Reward, EachDeliveryPaysAndStoresAThousandRenewsFromThatMomentAndShowsAModalBox)
{
    TestApp app({ .start = start });
    Datetime const push = stored_push(app);
    // Another pending notification of the app goes as well.
    app.platform().notifications().schedule({ 2026, 4, 1, 8, 0, 0 }, "Old", "old", "data");

    struct Delivery {
        std::string clock;
        LocalTime now;
        Whole credit;
    };
    for (auto const& d : { Delivery { "2026-03-08 09:30:00", { 2026, 3, 8, 9, 30, 0 }, 1000 },
             Delivery { "2026-03-11 18:05:00", { 2026, 3, 11, 18, 5, 0 }, 2000 } }) {
        SCOPED_TRACE(d.clock);
        auto const out = app.run("clock set \"" + d.clock + "\"\ndeliver");
        EXPECT_EQ(app.state().credit, d.credit);
        EXPECT_EQ(app.stored("save1", "Credit"), std::to_string(d.credit)) << "stored at once";
        EXPECT_EQ(lines_starting(out, "message"),
            "message modal \"1000 Credit of Revisit Bonus Added. You may now take part in Lucky Draw!\"\n");
        EXPECT_LT(out.find("notify cancel"), out.find("notify schedule"));
        EXPECT_LT(out.find("notify schedule"), out.find("message"));
        expect_reminder_set(app, d.now);
        EXPECT_EQ(stored_push(app), push) << "a delivery leaves \"Push\" alone";

        auto const frame = app.runtime().frame_number();
        app.run("frames 10");
        EXPECT_EQ(app.runtime().frame_number(), frame) << "the modal box stops the frames";
        app.run("dismiss\nframes 1");
        EXPECT_EQ(app.runtime().frame_number(), frame + 1);
    }
}

TEST(Reward, ABalanceAtTheTopOfWhatTheFileHoldsStaysReadable)
{
    TestApp app({ .start = start, .save_file = "[save1]\nCredit=9007199254740000\n" });
    app.run("deliver\ndismiss");
    EXPECT_EQ(app.state().credit, Whole { 1 } << 53);
    app.relaunch();
    EXPECT_EQ(app.state().credit, Whole { 1 } << 53);
}

}
}
