#pragma once

#include "state/app_state.h"

#include <algorithm>

namespace korvane {

class SaveFile;

// A finished training day and a revisit each earn this much; a lucky draw costs as much.
inline constexpr Whole credit_award = 1000;
inline constexpr Whole draw_price = 1000;

// The largest balance the save file reads back as a whole number. Capping the
// balance there keeps an absurd hand-edited balance from being lost on the next launch.
inline constexpr Whole max_credit = Whole { 1 } << 53;

inline Whole credit_after_award(Whole credit) { return std::min(credit, max_credit - credit_award) + credit_award; }

// The balance is the one stored value kept in memory between changes: each
// change sets it and writes it back at once.
void store_credit(AppState&, SaveFile&, Whole balance);

}
