#pragma once

#include "runtime/draw_list.h"
#include "state/app_state.h"

#include <optional>
#include <span>
#include <string_view>

namespace korvane {

// A progress code is three decimal digits: level (1 to 8), stage within the
// level (1 to 3) and difficulty (1 easy, 2 normal, 3 hard). 72 codes are valid.
inline constexpr Whole default_code = 111;
inline constexpr Whole last_level = 8;
inline constexpr Whole last_stage = 3;
inline constexpr Whole hardest = 3;

// The digits of a code; they mean something only for a valid code, but are
// defined for any number.
constexpr Whole code_level(Whole code) { return code / 100; }
constexpr Whole code_stage(Whole code) { return code / 10 % 10; }
constexpr Whole code_difficulty(Whole code) { return code % 10; }
constexpr Whole make_code(Whole level, Whole stage, Whole difficulty) { return level * 100 + stage * 10 + difficulty; }

constexpr bool is_valid_code(Whole code)
{
    return code >= 111 && code <= 833 && code_stage(code) >= 1 && code_stage(code) <= last_stage && code_difficulty(code) >= 1
        && code_difficulty(code) <= hardest;
}

struct ProgramRow {
    Whole code;
    Whole level;
    Whole set1;
    Whole set2;
    Whole set3;
};

// What the workout overview shows of the stage: an image and its text.
struct StageDisplay {
    ImageName image;
    std::string_view text;
};

// The fixed program: today's counts for each valid code, and the rules that
// depend on the stage alone. A code outside the table matches nothing; no
// nearest code is looked for.
class ProgramTable {
public:
    static std::span<const ProgramRow> rows();

    static std::optional<ProgramRow> find_row(Whole code);
    static std::optional<int> rest_seconds(Whole code);
    static std::optional<StageDisplay> stage_display(Whole code);
    // Places the first-run answer (sit-ups done without stopping): level 1,
    // stage 1, with the difficulty chosen by the answer.
    static Whole starting_code(double answer);
};

// The feedback after a training day moves the code by one stage at most and
// never changes the difficulty.
enum class Feedback { TooHard, JustRight, TooEasy };
enum class Completion { DayDone, LevelDone, ProgramDone };

struct NextCode {
    Whole code;
    Completion completion;
};

// Nothing for a code outside the table.
std::optional<NextCode> feedback_rule(Whole code, Feedback);

}
