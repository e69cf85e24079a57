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
