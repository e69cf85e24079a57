#include "web_platform/fake_page.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

// A user of a few days, one of them entered by hand with a quote in its date.
constexpr char save[] = "[save1]\nProgress=111\nFirsttime=0\nPush=46000.5\nTotal=57\nDay=4\n"
                        "[Date]\n0=4/3/2026\n1=5/3/2026\n2=5/3/2026\n3=a \"day\"\\\n"
                        "[Dailytotal]\n0=12\n1=20\n2=25\n";

// The page's clock is UTC with the zone's offset as Date gives it: 60 is an hour behind UTC.
TEST(Progress, TheRecordAndItsFiguresAsOfTheAppsLocalDayAndNothingStored)
{
    struct Case {
        int zone;
        const char* expected;
    };
    auto const days = R"("days":[[0,"4/3/2026",12],[1,"5/3/2026",20],[2,"5/3/2026",25],[3,"a \"day\"\\",0]]})";
    for (auto const& c : { Case { 0, "0" }, Case { 60, "2" } }) {
        FakePage page;
        page.storage["korvane/savedata.ini"] = save;
        WebSession session(page, WebPlatform::Options { "Mozilla/5.0 (Linux; Android 14)", 5, 1 });
        double const start = WebRun::epoch_ms(2026, 3, 7, 0, 30);
        session.start(start, c.zone);
        session.frame(start + 40, c.zone);
        auto const stored = page.storage;
        EXPECT_EQ(session.progress(), std::string(R"({"total":57,"streak":)") + c.expected + R"(,"best":2,)" + days) << c.zone;
        EXPECT_EQ(page.storage, stored);
    }
}

TEST(Progress, ANewUserHasNoDaysAndNoBestDay)
{
    FakePage page;
    WebRun web(page, WebRun::epoch_ms(2026, 3, 7, 9, 30));
    EXPECT_EQ(web.session().progress(), R"({"total":0,"streak":0,"best":null,"days":[]})");
}

}
}
