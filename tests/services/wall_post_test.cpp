#include "services/Facebook_Init.h"
#include "support/case_name.h"
#include "support/test_session.h"

#include "state/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace korvane::testing {
namespace {

std::string const record_file = "[save1]\nTotal=412\nDay=17\n";

// What the wall post does, in order: its start and end, the service calls, the log and messages.
std::string wall_post_lines(const std::string& text)
{
    return lines_starting(text, { "create Facebook", "end Facebook", "fb ", "  ", "log ", "message " });
}

std::string status(std::string_view name) { return "log facebook status: " + std::string(name) + "\n"; }
std::string const started = "create Facebook_Init_record\nfb init\n";
std::string const login = "fb login publish_stream\n";
std::string const ended = "end Facebook_Init_record\n";

std::string posted(std::string_view message)
{
    return "fb graph me/feed POST\n  message=\"" + std::string(message) + "\"\n  picture=\"" + std::string(config::wall_post_picture)
        + "\"\n  link=\"" + std::string(config::wall_post_link)
        + "\"\n  name=\"Korvane\"\n  caption=\"Quellmark\"\n"
          "  description=\"Download our Korvane Mobile App and Get 6 Pack Abs Fast!\"\n"
          "message async \"Your Record Have Been Posted To Facebook!\"\n";
}
std::string const record_post = posted("I have done a total of 412 reps of korvane in 17 training days.");

// From a freshly started app: record page 1, with its lock off.
std::string const open_record_page = "frames 15\ntap 320 700\nframes 15\n";

struct Step {
    std::string script;
    std::string expected;
};

struct SequenceCase {
    std::string name;
    std::vector<Step> steps;
    size_t alive_at_end;
};
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class WallPostSequences : public ::testing::TestWithParam<SequenceCase> { };

TEST_P(WallPostSequences, ChecksOneFrameAfterItStartsThenEveryThirtyFrames)
{
    TestApp app({ .save_file = record_file });
    app.run(open_record_page);
    for (auto const& step : GetParam().steps)
        EXPECT_EQ(wall_post_lines(app.run(step.script)), step.expected) << step.script;
    auto const names = app.runtime().controller_names();
    EXPECT_EQ(size_t(std::count(names.begin(), names.end(), "Facebook_Init_record")), GetParam().alive_at_end);
}

INSTANTIATE_TEST_SUITE_P(Statuses, WallPostSequences,
    ::testing::Values(
        SequenceCase { "AuthorisedAtOnce",
            { { "fb authorised\ntap 320 750", started }, { "frames 1", status("authorised") + record_post + ended }, { "frames 90", "" } },
            0 },
        // Denied before we asked: one login; denied after it ends silently.
        SequenceCase { "DeniedFirst",
            { { "fb denied\ntap 320 750", started }, { "frames 1", status("denied") + login }, { "frames 29", "" },
                { "frames 1", status("denied") + ended }, { "frames 90", "" } },
            0 },
        SequenceCase { "LoginNeverAnswered",
            { { "fb idle\ntap 320 750", started }, { "frames 1", status("idle") + login }, { "fb pending\nframes 29", "" },
                { "frames 1", status("pending") }, { "frames 30", status("pending") }, { "frames 29", "" },
                { "frames 1", status("pending") } },
            1 },
        SequenceCase { "FailedLoginsAreAskedAgainUntilAuthorised",
            { { "fb failed\ntap 320 750", started }, { "frames 1", status("failed") + login },
                { "frames 30", status("failed") + login }, { "fb idle\nframes 30", status("idle") + login },
                { "fb pending\nframes 30", status("pending") }, { "fb authorised\nframes 30", status("authorised") + record_post + ended } },
            0 },
        // The second start clears the shared flag: the first asks again, and
        // the second ends at its first denied, since a login has been asked for.
        SequenceCase { "TwoControllersShareAskedForLogin",
            { { "fb idle\ntap 320 750", started }, { "frames 1", status("idle") + login }, { "frames 28\ntap 320 750", started },
                { "fb denied\nframes 1", status("denied") + login + status("denied") + ended },
                { "frames 30", status("denied") + ended } },
            0 },
        SequenceCase { "SceneEndsWhileTheLoginIsPending",
            { { "fb idle\ntap 320 750", started }, { "frames 1", status("idle") + login }, { "fb pending\ntap 320 850", ended },
                { "fb authorised\nframes 90", "" } },
            0 }),
    PrintedName {});

TEST(WallPost, PostsTheTotalsStoredWhenThePostIsBuilt)
{
    TestApp app({ .save_file = record_file });
    app.run(open_record_page + "fb pending\ntap 320 750\nframes 1");
    write_file(app.save_path(), "[save1]\nTotal=500\nDay=18\n");
    EXPECT_EQ(wall_post_lines(app.run("fb authorised\nframes 30")),
        status("authorised") + posted("I have done a total of 500 reps of korvane in 18 training days.") + ended);
}

TEST(WallPost, FromACompletionScreenTheMessageNamesTheLevel)
{
    TestApp app({ .save_file = record_file });
    app.state().level = 3;
    app.run("fb authorised");
    app.runtime().create<Facebook_Init>();
    app.run("frames 1");
    EXPECT_EQ(wall_post_lines(app.output()),
        "create Facebook_Init\nfb init\n" + status("authorised")
            + posted("I have finished level 3. I have done a total of 412 reps of korvane in 17 training days.")
            + "end Facebook_Init\n");
}

TEST(WallPost, AndAdvertisingThroughTheExecutable)
{
    TempFolder data;
    write_file(data.file("savedata.ini"), record_file);
    auto const result = run_korvane("--headless --ios --data-dir " + data.path() + " --start \"2026-03-07 09:30:00\" --seed 1",
        open_record_page + "fb authorised\ntap 320 750\nframes 1\nad ready\nframes 1\nquit\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(lines_starting(result.out, "ads"),
        "ads init \"ca-app-pub-4630718292040615/2804417395\" \"ca-app-pub-4630718292040615/7735810268\"\n"
        "ads banner\nads load\nads show\n");
    EXPECT_EQ(wall_post_lines(result.out), started + status("authorised") + record_post + ended);
}

}
}
