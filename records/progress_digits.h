#pragma once

#include "state/app_state.h"

// The digits of a progress code as the settings screen needs them: hundreds
// the level (1 to 8), tens the stage (1 to 3), units the difficulty (1 to 3).
namespace korvane::progress_digits {

inline Whole level(Whole code) { return code / 100; }
inline Whole difficulty(Whole code) { return code % 10; }

inline bool is_valid(Whole code)
{
    Whole const stage = code / 10 % 10;
    return code >= 111 && code <= 833 && stage >= 1 && stage <= 3 && difficulty(code) >= 1 && difficulty(code) <= 3;
}

// For a valid code: the same code with another difficulty, or another level.
inline Whole with_difficulty(Whole code, Whole new_difficulty) { return code - difficulty(code) + new_difficulty; }
inline Whole with_level(Whole code, Whole new_level) { return new_level * 100 + code % 100; }

}
