/*
 * Checks the training program's table, the rule that turns a first answer into a starting code,
 * and the rule that turns a day's feedback into the next code. A code packs three digits: level 1
 * to 8, stage 1 to 3 and difficulty 1 to 3, so 233 is level 2, stage 3, difficulty 3, and 8 * 3 *
 * 3 = 72 codes exist. Some tests pin literal rows and results; others walk the table and compare
 * it with values worked out from the digits. They keep no state between them.
 */
#include "training/program_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace korvane::testing {
namespace {

struct RowCase {
    Whole code;
    Whole level, set1, set2, set3;
    int rest;
    std::string_view image, text;
};

TEST(ProgramTable, RowsWhoseCountsFollowNoPatternAreLookedUpExactly)
{
    // Rest, picture and percentage depend on the stage digit alone: stage 1 goes with 60 seconds
    // and 0 %, stage 2 with 90 and 33 %, stage 3 with 120 and 66 %. Only the counts need a lookup.
    RowCase const cases[] = {
        { 111, 1, 4, 3, 3, 60, "spr_progress_bar_1", "0 %" },
        { 833, 8, 100, 100, 100, 120, "spr_progress_bar_3", "66 %" },
        { 122, 1, 8, 11, 11, 90, "spr_progress_bar_2", "33 %" },
        { 522, 5, 45, 45, 44, 90, "spr_progress_bar_2", "33 %" },
        // exercise 1, 2 or 3 the highest
        { 233, 2, 25, 24, 23, 120, "spr_progress_bar_3", "66 %" },
        { 213, 2, 20, 22, 20, 60, "spr_progress_bar_1", "0 %" },
        { 622, 6, 64, 75, 64, 90, "spr_progress_bar_2", "33 %" },
        { 311, 3, 14, 17, 18, 60, "spr_progress_bar_1", "0 %" },
        { 112, 1, 7, 7, 7, 60, "spr_progress_bar_1", "0 %" },
        { 523, 5, 60, 60, 60, 90, "spr_progress_bar_2", "33 %" },
        // counts that fall from one stage or level to the next
        { 121, 1, 6, 5, 5, 90, "spr_progress_bar_2", "33 %" },
        { 131, 1, 5, 7, 7, 120, "spr_progress_bar_3", "66 %" },
        { 113, 1, 14, 17, 17, 60, "spr_progress_bar_1", "0 %" },
        { 123, 1, 14, 16, 16, 90, "spr_progress_bar_2", "33 %" },
        { 512, 5, 41, 51, 50, 60, "spr_progress_bar_1", "0 %" },
        { 612, 6, 61, 72, 71, 60, "spr_progress_bar_1", "0 %" },
        { 313, 3, 23, 26, 25, 60, "spr_progress_bar_1", "0 %" },
        { 333, 3, 35, 40, 40, 120, "spr_progress_bar_3", "66 %" },
        { 413, 4, 33, 37, 36, 60, "spr_progress_bar_1", "0 %" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.code);
        auto row = ProgramTable::find_row(c.code);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->code, c.code);
        EXPECT_EQ((std::array { row->level, row->set1, row->set2, row->set3 }), (std::array { c.level, c.set1, c.set2, c.set3 }));
        EXPECT_EQ(ProgramTable::rest_seconds(c.code), c.rest);
        auto display = ProgramTable::stage_display(c.code);
        ASSERT_TRUE(display);
        EXPECT_EQ(display->image, c.image);
        EXPECT_EQ(display->text, c.text);
    }
}

TEST(ProgramTable, HoldsOneRowForEachOfTheSeventyTwoCodesInOrder)
{
    auto const rows = ProgramTable::rows();
    ASSERT_EQ(rows.size(), 72u);
    Whole valid = 0;
    // The range runs well past 111 and 833 on both sides, so a validity check that also accepted
    // negative or four-digit numbers would push the tally over 72.
    for (Whole code = -1000; code <= 10000; ++code) {
        if (!is_valid_code(code))
            continue;
        // Must stay ahead of the next check, which would otherwise index past the last row.
        ASSERT_LT(valid, 72);
        // The n-th valid code in ascending order has to sit in row n: 111 in row 0, 113 in row 2,
        // 121 in row 3, 833 in row 71.
        EXPECT_EQ(rows[static_cast<size_t>(valid)].code, code);
        EXPECT_EQ(make_code(code_level(code), code_stage(code), code_difficulty(code)), code);
        ++valid;
    }
    EXPECT_EQ(valid, 72);
    for (auto const& row : rows) {
        EXPECT_EQ(row.level, code_level(row.code)) << row.code;
        for (Whole count : { row.set1, row.set2, row.set3 }) {
            EXPECT_GE(count, 3) << row.code;
            EXPECT_LE(count, 100) << row.code;
        }
    }
    // Column sums, a guard against a count changed by accident.
    auto sum = [&](Whole ProgramRow::*column) {
        return std::accumulate(rows.begin(), rows.end(), Whole { 0 }, [&](Whole s, const ProgramRow& r) { return s + r.*column; });
    };
    // An intended change to a count has to change its column's total here too.
    EXPECT_EQ(sum(&ProgramRow::set1), 2992);
    EXPECT_EQ(sum(&ProgramRow::set2), 3297);
    EXPECT_EQ(sum(&ProgramRow::set3), 3246);
}

TEST(ProgramTable, CodesOutsideTheTableMatchNothing)
{
    // Each digit is pushed out of range in turn (110 and 134, 101 and 141, 900), then come a sign,
    // a fourth digit and the type's limits. Every entry is spelled as Whole because the braced
    // list needs a single element type.
    for (Whole code : { Whole { 110 }, Whole { 134 }, Whole { 141 }, Whole { 900 }, Whole { 0 }, Whole { 834 }, Whole { 840 },
             Whole { 101 }, Whole { 1111 }, Whole { -111 }, std::numeric_limits<Whole>::min(), std::numeric_limits<Whole>::max() }) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(is_valid_code(code));
        EXPECT_FALSE(ProgramTable::find_row(code));
        EXPECT_FALSE(ProgramTable::rest_seconds(code));
        EXPECT_FALSE(ProgramTable::stage_display(code));
        EXPECT_FALSE(feedback_rule(code, Feedback::TooEasy));
    }
}

TEST(ProgramTable, StartingCodePlacesTheAnswerByItsBounds)
{
    struct Case {
        double answer;
        Whole code;
    };
    double const inf = std::numeric_limits<double>::infinity();
    // Up to 10 gives 111, above 10 up to 20 gives 112, anything higher 113. The answer must not be
    // rounded first: 10.5 rounded to the even 10 would give 111 instead of 112. NaN fails every
    // ordered comparison, yet has to land on 111, not in a final "everything else" branch for 113.
    for (auto const& c : std::initializer_list<Case> { { 10, 111 }, { 11, 112 }, { 20, 112 }, { 21, 113 }, { 0, 111 }, { -5, 111 },
             { 9.5, 111 }, { 10.5, 112 }, { 10.000001, 112 }, { 20.5, 113 }, { 1e18, 113 }, { -inf, 111 }, { inf, 113 },
             { std::nan(""), 111 } }) {
        EXPECT_EQ(ProgramTable::starting_code(c.answer), c.code) << c.answer;
    }
}

TEST(FeedbackRule, MovesOneStageAtMostKeepsTheDifficultyAndNamesTheScreen)
{
    for (auto const& row : ProgramTable::rows()) {
        Whole const code = row.code;
        Whole const level = code_level(code), stage = code_stage(code), difficulty = code_difficulty(code);
        SCOPED_TRACE(code);
        for (auto feedback : { Feedback::TooHard, Feedback::JustRight, Feedback::TooEasy }) {
            auto next = feedback_rule(code, feedback);
            ASSERT_TRUE(next);
            ASSERT_TRUE(is_valid_code(next->code));
            EXPECT_EQ(code_difficulty(next->code), difficulty);
            if (code_level(next->code) != level) {
                EXPECT_EQ(stage, 3) << "the level moves only from stage 3";
                EXPECT_EQ(code_level(next->code), level + 1);
            }
            bool const level_done = feedback == Feedback::TooEasy && stage == 3 && level < 8;
            bool const program_done = feedback == Feedback::TooEasy && stage == 3 && level == 8;
            // Comparing two truth values checks both directions: the level screen must appear when
            // a level ends and must not appear otherwise.
            EXPECT_EQ(next->completion == Completion::LevelDone, level_done);
            EXPECT_EQ(next->completion == Completion::ProgramDone, program_done);
            switch (feedback) {
            case Feedback::TooHard:
                // Stage 1 is the floor, so a hard day at 211 stays at 211 and does not drop back
                // into level 1.
                EXPECT_EQ(next->code, make_code(level, std::max<Whole>(stage - 1, 1), difficulty));
                break;
            case Feedback::JustRight:
                EXPECT_EQ(next->code, code);
                break;
            case Feedback::TooEasy:
                // Three outcomes: 132 ends its level and becomes 212, 832 ends the program and
                // stays, and 122 gains one stage as 122 + 10 = 132.
                EXPECT_EQ(next->code, level_done ? make_code(level + 1, 1, difficulty) : program_done ? code : code + 10);
                break;
            }
        }
    }
}

TEST(FeedbackRule, Examples)
{
    struct Case {
        Whole code;
        Whole too_hard, just_right, too_easy;
        Completion too_easy_screen;
    };
    // Written-out results, independent of the digit arithmetic in the test above. The last column
    // belongs to the too-easy answer only.
    for (auto const& c : std::initializer_list<Case> { { 111, 111, 111, 121, Completion::DayDone }, { 123, 113, 123, 133, Completion::DayDone },
             { 131, 121, 131, 211, Completion::LevelDone }, { 732, 722, 732, 812, Completion::LevelDone },
             { 731, 721, 731, 811, Completion::LevelDone }, { 833, 823, 833, 833, Completion::ProgramDone },
             { 831, 821, 831, 831, Completion::ProgramDone } }) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(feedback_rule(c.code, Feedback::TooHard)->code, c.too_hard);
        EXPECT_EQ(feedback_rule(c.code, Feedback::JustRight)->code, c.just_right);
        EXPECT_EQ(feedback_rule(c.code, Feedback::TooEasy)->code, c.too_easy);
        EXPECT_EQ(feedback_rule(c.code, Feedback::TooEasy)->completion, c.too_easy_screen);
    }
}

}
}
