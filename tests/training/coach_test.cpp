#include "support/case_name.h"
#include "training/cue_phrases.h"
#include "training/program_table.h"
#include "training_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>

namespace korvane::testing {
namespace {

// Runs a script a frame at a time and returns its cue lines, each after the
// frame it was printed in: "1743 cue count 3".
std::string cues_at_frames(TestApp& app, const std::string& script)
{
    std::string trace;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        long long repeat = 1;
        if (line.rfind("frames ", 0) == 0) {
            repeat = std::stoll(line.substr(7));
            line = "frames 1";
        }
        for (long long i = 0; i < repeat; ++i) {
            std::string const cues = lines_starting(app.run(line), "cue ");
            std::istringstream printed(cues);
            for (std::string cue; std::getline(printed, cue);)
                trace += std::to_string(app.runtime().frame_number()) + " " + cue + "\n";
        }
    }
    return trace;
}

struct CueDay {
    const char* name;
    std::string code;
    std::string script;
    std::string cues;
    // The completion screen the day ends on.
    std::string completion = "training_control_5";
};

void PrintTo(const CueDay& day, std::ostream* out) { *out << day.name; }

// From the main menu: the overview is created in frame 16 and the first set screen in frame 17.
std::string const start = reach_overview() + "tap 320 750\n";
std::string const done = unlock + "tap 320 850\n";
std::string const wait_out = "frames 3600\n";
std::string const cut_short = unlock + "tap 320 850\n";
std::string const guide_and_back = unlock + "tap 320 750\n" + unlock + "tap 320 850\n";
std::string const answer_too_easy = unlock + "tap 320 850\n" + unlock + "tap 320 850\nframes 15\n";

// A rest created in frame R shows 3 in frame R + (seconds - 3) * 30 and ends 90 frames later.
class CueDays : public ::testing::TestWithParam<CueDay> { };

TEST_P(CueDays, SayTheirCuesAtTheirFrames)
{
    auto const& day = GetParam();
    TestApp app(at_code(day.code));
    EXPECT_EQ(cues_at_frames(app, day.script), day.cues);
    EXPECT_TRUE(has_line(app.output(), "create " + day.completion)) << day.completion;
}

INSTANTIATE_TEST_SUITE_P(Coach, CueDays,
    ::testing::Values(
        CueDay { "every rest runs out", "111", start + done + "frames 1800\n" + done + "frames 1800\n" + done + answer_too_easy,
            "17 cue set \"Plank Arm Raise\" 4\n"
            "33 cue rest 60\n1743 cue count 3\n1773 cue count 2\n1803 cue count 1\n"
            "1833 cue next \"Plank Leg Raise\" 3\n"
            "1849 cue rest 60\n3559 cue count 3\n3589 cue count 2\n3619 cue count 1\n"
            "3649 cue last \"Side Plank\" 3\n"
            "3665 cue done\n" },
        // Cut before its count-in and then within it: no count follows the cut.
        CueDay { "rests cut short", "233", start + done + cut_short + done + "frames 3525\ntap 320 850\n" + done + answer_too_easy,
            "17 cue set \"Plank Arm Raise\" 25\n"
            "33 cue rest 120\n49 cue next \"Plank Leg Raise\" 24\n"
            "65 cue rest 120\n3575 cue count 3\n3591 cue last \"Side Plank\" 23\n"
            "3607 cue done\n",
            "training_control_6" },
        // The set screen after a guide says nothing again, and the day goes on.
        CueDay { "a guide mid-day", "111", start + done + cut_short + guide_and_back + guide_and_back + done + cut_short + done + answer_too_easy,
            "17 cue set \"Plank Arm Raise\" 4\n33 cue rest 60\n49 cue next \"Plank Leg Raise\" 3\n"
            "129 cue rest 60\n145 cue last \"Side Plank\" 3\n161 cue done\n" },
        // The level-done screen and the record after it say nothing more.
        CueDay { "a level done", "131", start + done + cut_short + done + cut_short + done + answer_too_easy + "tap 320 850\nframes 30\n",
            "17 cue set \"Plank Arm Raise\" 5\n33 cue rest 120\n49 cue next \"Plank Leg Raise\" 7\n"
            "65 cue rest 120\n81 cue last \"Side Plank\" 7\n97 cue done\n",
            "training_control_6" }),
    PrintedName {});

// Back mid-rest asks to leave and the rest goes on meanwhile; left (the app
// closed), it says nothing more of that day, and the next visit's first set is
// the first set again.
TEST(Coach, ADayLeftMidRestStartsAgainWithTheFirstSet)
{
    TestApp app(at_code("111"));
    EXPECT_EQ(cues_at_frames(app, start + done + "frames 100\nback\nframes 1620\n"),
        "17 cue set \"Plank Arm Raise\" 4\n33 cue rest 60\n1743 cue count 3\n");
    app.relaunch();
    EXPECT_EQ(cues_at_frames(app, start + done), "17 cue set \"Plank Arm Raise\" 4\n33 cue rest 60\n");
}

// The lucky draw and the prize reveal make no sound at all.
TEST(Coach, TheLuckyDrawAndThePrizeRevealSayNothing)
{
    TestApp app({ .save_file = "[save1]\nCredit=1000\n" });
    app.run("frames 15\ntap 320 560\ntap 320 700\nframes 30\ntap 320 700\nframes 30\ntap 320 700\nframes 60");
    EXPECT_TRUE(has_line(app.output(), "create prize2")) << app.output();
    EXPECT_EQ(lines_starting(app.output(), "cue "), "");
}

// What a loop that sleeps while nothing changes needs: the frames to the next
// cue it can know of, the rest's count-in and then each of its ticks.
TEST(Coach, TellsTheFramesToTheNextCueDuringARest)
{
    TestApp app(at_code("111"));
    app.run(start);
    EXPECT_EQ(app.app().frames_to_next_cue(), std::nullopt);
    app.run(done); // the rest is created in frame 33
    EXPECT_EQ(app.app().frames_to_next_cue(), 57u * 30);
    app.run("frames 1000");
    EXPECT_EQ(app.app().frames_to_next_cue(), 57u * 30 - 1000);
    app.run("frames 710"); // frame 1743: 3 is shown
    EXPECT_EQ(app.app().frames_to_next_cue(), 30u);
    app.run("frames 89"); // frame 1832: 1 is shown, the rest ends next frame
    EXPECT_EQ(app.app().frames_to_next_cue(), 1u);
    app.run("frames 1");
    EXPECT_EQ(app.app().frames_to_next_cue(), std::nullopt);
}

TEST(CuePhrases, FillTheirSlotsAndSpeakNumbersFromNumberWords)
{
    EXPECT_EQ(cue_text(make_cue(CueKind::FirstSet, "Plank Arm Raise", 4)), "Plank Arm Raise, 4 times");
    EXPECT_EQ(cue_text(make_cue(CueKind::Rest, {}, 90)), "Rest, 90 seconds");
    EXPECT_EQ(cue_text(make_cue(CueKind::LastSet, "Side Plank", 8)), "Last set: Side Plank, 8 times");

    using Words = std::vector<std::string>;
    EXPECT_EQ(make_cue(CueKind::NextSet, "Plank Leg Raise", 12).words, (Words { "next", "plank_leg_raise", "twelve", "times" }));
    EXPECT_EQ(make_cue(CueKind::Rest, {}, 120).words, (Words { "rest", "one", "hundred", "twenty", "seconds" }));
    EXPECT_EQ(make_cue(CueKind::FirstSet, "Side Plank", 24).words, (Words { "side_plank", "twenty", "four", "times" }));
    EXPECT_EQ(make_cue(CueKind::Rest, {}, 60).words, (Words { "rest", "sixty", "seconds" }));
    EXPECT_EQ(make_cue(CueKind::Done).words, (Words { "well_done" }));
    EXPECT_TRUE(make_cue(CueKind::NextSet).chime);
    EXPECT_FALSE(make_cue(CueKind::Count, {}, 3).chime);
}

// Every clip any day's cue asks for is one the build speaks.
TEST(CuePhrases, EveryCueOfTheProgramIsSpokenFromTheVoicesClips)
{
    auto const clips = voice_clips();
    auto const spoken = [&](const std::string& word) {
        return std::any_of(clips.begin(), clips.end(), [&](auto const& clip) { return clip.name == word; });
    };
    std::vector<Cue> cues;
    for (auto const& row : ProgramTable::rows()) {
        Whole const counts[] = { row.set1, row.set2, row.set3 };
        for (Whole set = 1; set <= 3; ++set) {
            for (auto kind : { CueKind::FirstSet, CueKind::NextSet, CueKind::LastSet })
                cues.push_back(make_cue(kind, exercise_name(set), static_cast<int>(counts[set - 1])));
        }
        cues.push_back(make_cue(CueKind::Rest, {}, *ProgramTable::rest_seconds(row.code)));
    }
    for (int count = 1; count <= 3; ++count)
        cues.push_back(make_cue(CueKind::Count, {}, count));
    cues.push_back(make_cue(CueKind::Done));
    for (auto const& cue : cues) {
        for (auto const& word : cue.words)
            EXPECT_TRUE(spoken(word)) << word << " in \"" << cue_text(cue) << "\"";
    }
}

}
}
