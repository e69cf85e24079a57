#include "web_platform/fake_page.h"

#include "backends/stand_ins/graph_json.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

double const start = WebRun::epoch_ms(2026, 3, 7, 9, 30);
constexpr double day = WebRun::day_ms;
constexpr std::string_view bonus = "1000 Credit of Revisit Bonus Added. You may now take part in Lucky Draw!";

bool has_credit(WebRun& web, int credit)
{
    return web.session().state().find("credit=" + std::to_string(credit) + "\n") != std::string::npos;
}

TEST(WebReminders, OneDueWhileThePageWasClosedIsDeliveredOnceAtTheNextOpen)
{
    FakePage page;
    {
        WebRun first(page, start);
        first.frames(5);
    }
    WebRun web(page, start + 4 * day); // reminders 1 and 2 came due
    web.frames(1);
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(page.messages[0].text, bonus);
    EXPECT_TRUE(has_credit(web, 1000));
    web.dismiss();
    for (int id = 1; id <= 4; ++id)
        web.session().notification_clicked(id); // the taps that opened the page arrive late
    web.frames(30);
    EXPECT_TRUE(page.messages.empty());
    EXPECT_TRUE(has_credit(web, 1000));
}

TEST(WebReminders, OneDueWhileThePageRunsIsShownAndDeliveredOnce)
{
    FakePage page;
    WebRun web(page, start);
    web.frames(5);
    web.skip(day);
    web.frames(1);
    ASSERT_EQ(page.shown.size(), 1u);
    EXPECT_EQ(page.shown[0].title, "Time to Workout!");
    ASSERT_EQ(page.messages.size(), 1u);
    web.dismiss();
    web.session().notification_clicked(page.shown[0].id);
    web.frames(30);
    EXPECT_TRUE(page.messages.empty());
    EXPECT_TRUE(has_credit(web, 1000));
    EXPECT_NE(page.storage.at("korvane/notifications.txt").find("You are wanted!"), std::string::npos)
        << "the renewed reminders are stored";
}

TEST(WebReminders, WhileHiddenDueOnesAreShownOnceAndTheReturnDeliversOne)
{
    for (bool const tapped : { false, true }) {
        FakePage page;
        WebRun web(page, start);
        web.frames(5);
        web.skip(4 * day);
        web.session().show_due_notifications(web.now(), 0);
        web.session().show_due_notifications(web.now() + 1000, 0);
        ASSERT_EQ(page.shown.size(), 2u) << "reminders 1 and 2, once each";
        EXPECT_TRUE(page.messages.empty()) << "nothing is delivered while hidden";
        if (tapped)
            web.session().notification_clicked(page.shown[1].id);
        web.frames(1);
        EXPECT_EQ(page.messages.size(), 1u) << "tapped: " << tapped;
        web.dismiss();
        web.frames(30);
        EXPECT_TRUE(page.messages.empty()) << "tapped: " << tapped;
        EXPECT_EQ(page.shown.size(), 2u);
        EXPECT_TRUE(has_credit(web, 1000));
    }
}

// The worker that shows reminders while the page is closed has only what it was handed: every
// pending one with its fire time in UTC, whatever the page's time zone, handed again when they change.
TEST(WebReminders, ThePendingOnesAreHandedToThePageAsDataInUtcWhenTheyChange)
{
    for (int const zone : { 0, -120, 300 }) {
        FakePage page;
        WebSession session(page, WebPlatform::Options { "Mozilla/5.0 (Linux; Android 14)", 5, 1 });
        session.start(start, zone);
        ASSERT_EQ(page.handed.size(), 1u) << "once at the start";
        auto const pending = session.platform().notification_store().notifications();
        auto const handed = page.handed.back();
        ASSERT_EQ(handed.size(), pending.size());
        ASSERT_FALSE(handed.empty());
        for (size_t i = 0; i < handed.size(); ++i) {
            double const local_ms = static_cast<double>(pending[i].fire_at_us) / 1000.0
                - static_cast<double>(days_from_civil(1970, 1, 1) - days_from_civil(1899, 12, 30)) * day;
            EXPECT_EQ(handed[i], (PendingReminder { pending[i].id, local_ms + zone * 60'000.0, pending[i].title, pending[i].body, false }))
                << "zone " << zone;
        }
        for (int frame = 1; frame <= 30; ++frame)
            session.frame(start + frame * 33.0, zone);
        EXPECT_EQ(page.handed.size(), 1u) << "handed again with nothing changed";

        double const first_due = handed.front().fire_at_ms;
        session.frame(first_due + 1000, zone);
        ASSERT_EQ(page.handed.size(), 2u) << "the one delivered is no longer pending";
        auto const& after = page.handed.back();
        EXPECT_TRUE(std::none_of(after.begin(), after.end(), [&](auto const& r) { return r.id == handed.front().id; }));
    }
}

TEST(WebFacebook, PostsWaitInTheOutboxAndTheLoginAnswerIsRemembered)
{
    FakePage page;
    WebRun web(page, start);
    EXPECT_EQ(web.session().platform().facebook().login_status(), LoginStatus::Idle);
    web.frames(20);
    web.tap(320, 710); // record
    web.frames(20);
    web.tap(320, 750); // post to the wall
    web.frames(2);
    ASSERT_EQ(page.logins, std::vector<std::string> { "publish_stream" });
    web.session().login_answered(true);
    web.frames(31);
    std::string const outbox = web.session().outbox();
    EXPECT_TRUE(outbox.starts_with("{\"path\":\"me/feed\",\"method\":\"POST\",\"fields\":{\"message\":\"I have done a total of 0 "
                                   "reps of korvane in 0 training days.\",")) << outbox;
    EXPECT_TRUE(outbox.ends_with("}}\n")) << "one post, one line";
    EXPECT_EQ(outbox.find('\n'), outbox.size() - 1);
    ASSERT_FALSE(page.messages.empty());
    EXPECT_EQ(page.messages.back().text, "Your Record Have Been Posted To Facebook!");

    web.launch(start + day);
    EXPECT_EQ(web.session().platform().facebook().login_status(), LoginStatus::Authorised);
    web.session().platform().facebook().log_in({ "publish_stream" });
    web.session().login_answered(false);
    EXPECT_EQ(web.session().platform().facebook().login_status(), LoginStatus::Denied);
    web.launch(start + 2 * day);
    EXPECT_EQ(web.session().platform().facebook().login_status(), LoginStatus::Idle) << "remembered until one is denied";
}

TEST(WebFacebook, OutboxLinesAreJson)
{
    EXPECT_EQ(graph_request_json("me/feed", "POST", { { "message", "say \"hi\"\r\n\\ \x01" }, { "name", "Korvane" } }),
        "{\"path\":\"me/feed\",\"method\":\"POST\",\"fields\":{\"message\":\"say \\\"hi\\\"\\r\\n\\\\ \\u0001\",\"name\":\"Korvane\"}}");
}

TEST(WebSystem, TellsIosFromTheUserAgent)
{
    struct Case {
        std::string_view agent;
        int touch_points;
        OperatingSystem system;
    };
    for (auto const& c : std::vector<Case> {
             { "Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148", 5, OperatingSystem::iOS },
             { "Mozilla/5.0 (iPad; CPU OS 16_6 like Mac OS X) AppleWebKit/605.1.15", 5, OperatingSystem::iOS },
             { "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Version/17.4 Safari/605.1.15", 5, OperatingSystem::iOS },
             { "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Version/17.4 Safari/605.1.15", 0, OperatingSystem::Other },
             { "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/124.0 Mobile Safari/537.36", 5, OperatingSystem::Other },
             { "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/124.0 Safari/537.36", 0, OperatingSystem::Other },
         }) {
        EXPECT_EQ(operating_system_of(c.agent, c.touch_points), c.system) << c.agent;
    }
}

}
}
