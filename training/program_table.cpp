#include "training/program_table.h"

#include <array>
#include <cmath>

namespace korvane {

namespace {

constexpr std::array<ProgramRow, 72> program { {
    { 111, 1, 4, 3, 3 },
    { 112, 1, 7, 7, 7 },
    { 113, 1, 14, 17, 17 },
    { 121, 1, 6, 5, 5 },
    { 122, 1, 8, 11, 11 },
    { 123, 1, 14, 16, 16 },
    { 131, 1, 5, 7, 7 },
    { 132, 1, 13, 14, 14 },
    { 133, 1, 18, 20, 20 },
    { 211, 2, 5, 8, 8 },
    { 212, 2, 13, 17, 17 },
    { 213, 2, 20, 22, 20 },
    { 221, 2, 8, 9, 9 },
    { 222, 2, 15, 17, 17 },
    { 223, 2, 23, 25, 24 },
    { 231, 2, 9, 11, 10 },
    { 232, 2, 17, 21, 20 },
    { 233, 2, 25, 24, 23 },
    { 311, 3, 14, 17, 18 },
    { 312, 3, 19, 24, 24 },
    { 313, 3, 23, 26, 25 },
    { 321, 3, 16, 17, 18 },
    { 322, 3, 22, 26, 25 },
    { 323, 3, 30, 35, 33 },
    { 331, 3, 17, 19, 19 },
    { 332, 3, 25, 32, 32 },
    { 333, 3, 35, 40, 40 },
    { 411, 4, 17, 21, 21 },
    { 412, 4, 28, 32, 33 },
    { 413, 4, 33, 37, 36 },
    { 421, 4, 20, 25, 24 },
    { 422, 4, 31, 37, 36 },
    { 423, 4, 37, 45, 44 },
    { 431, 4, 23, 26, 25 },
    { 432, 4, 36, 43, 42 },
    { 433, 4, 46, 49, 45 },
    { 511, 5, 27, 30, 31 },
    { 512, 5, 41, 51, 50 },
    { 513, 5, 53, 69, 67 },
    { 521, 5, 33, 33, 32 },
    { 522, 5, 45, 45, 44 },
    { 523, 5, 60, 60, 60 },
    { 531, 5, 37, 37, 36 },
    { 532, 5, 52, 52, 51 },
    { 533, 5, 65, 65, 64 },
    { 611, 6, 37, 44, 44 },
    { 612, 6, 61, 72, 71 },
    { 613, 6, 72, 80, 80 },
    { 621, 6, 40, 47, 46 },
    { 622, 6, 64, 75, 64 },
    { 623, 6, 75, 83, 80 },
    { 631, 6, 43, 50, 50 },
    { 632, 6, 67, 78, 76 },
    { 633, 6, 78, 86, 88 },
    { 711, 7, 46, 53, 52 },
    { 712, 7, 70, 81, 80 },
    { 713, 7, 81, 89, 88 },
    { 721, 7, 50, 55, 54 },
    { 722, 7, 73, 84, 84 },
    { 723, 7, 84, 92, 92 },
    { 731, 7, 53, 58, 56 },
    { 732, 7, 76, 87, 86 },
    { 733, 7, 90, 92, 92 },
    { 811, 8, 55, 59, 58 },
    { 812, 8, 82, 88, 88 },
    { 813, 8, 92, 93, 92 },
    { 821, 8, 59, 62, 62 },
    { 822, 8, 85, 89, 88 },
    { 823, 8, 95, 95, 96 },
    { 831, 8, 63, 65, 64 },
    { 832, 8, 92, 93, 92 },
    { 833, 8, 100, 100, 100 },
} };

// Rows are in the order of the codes, so a valid code's row is found by its digits.
constexpr size_t row_index(Whole code)
{
    return static_cast<size_t>((code_level(code) - 1) * 9 + (code_stage(code) - 1) * 3 + (code_difficulty(code) - 1));
}

constexpr bool rows_in_code_order()
{
    for (size_t i = 0; i < program.size(); ++i) {
        if (!is_valid_code(program[i].code) || row_index(program[i].code) != i || program[i].level != code_level(program[i].code))
            return false;
    }
    return true;
}
static_assert(rows_in_code_order());

constexpr std::array<int, 3> rest_by_stage { 60, 90, 120 };
constexpr std::array<StageDisplay, 3> display_by_stage { {
    { "spr_progress_bar_1", "0 %" },
    { "spr_progress_bar_2", "33 %" },
    { "spr_progress_bar_3", "66 %" },
} };

}

std::span<const ProgramRow> ProgramTable::rows() { return program; }

std::optional<ProgramRow> ProgramTable::find_row(Whole code)
{
    if (!is_valid_code(code))
        return std::nullopt;
    return program[row_index(code)];
}

std::optional<int> ProgramTable::rest_seconds(Whole code)
{
    if (!is_valid_code(code))
        return std::nullopt;
    return rest_by_stage[static_cast<size_t>(code_stage(code) - 1)];
}

std::optional<StageDisplay> ProgramTable::stage_display(Whole code)
{
    if (!is_valid_code(code))
        return std::nullopt;
    return display_by_stage[static_cast<size_t>(code_stage(code) - 1)];
}

Whole ProgramTable::starting_code(double answer)
{
    // An answer that is no number at all counts as the least fit.
    if (std::isnan(answer) || answer <= 10)
        return 111;
    if (answer <= 20)
        return 112;
    return 113;
}

std::optional<NextCode> feedback_rule(Whole code, Feedback feedback)
{
    if (!is_valid_code(code))
        return std::nullopt;
    Whole const level = code_level(code);
    Whole const stage = code_stage(code);
    Whole const difficulty = code_difficulty(code);
    switch (feedback) {
    case Feedback::TooHard:
        return NextCode { make_code(level, stage > 1 ? stage - 1 : 1, difficulty), Completion::DayDone };
    case Feedback::JustRight:
        return NextCode { code, Completion::DayDone };
    case Feedback::TooEasy:
        if (stage < last_stage)
            return NextCode { make_code(level, stage + 1, difficulty), Completion::DayDone };
        if (level < last_level)
            return NextCode { make_code(level + 1, 1, difficulty), Completion::LevelDone };
        return NextCode { code, Completion::ProgramDone };
    }
    return NextCode { code, Completion::DayDone };
}

}
