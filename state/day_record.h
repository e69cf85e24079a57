#pragma once

#include "state/app_state.h"
#include "state/save_file.h"

namespace korvane {

// The day record of the feedback screen, in one access: "Day" read into
// `daysfollowed`, `nextworkout` one day on, then "Day", "Nextworkout" and the
// day entry ("Date" and "Dailytotal") under the day index written.
//
// An index once written is never written again: when "Day" points at an index
// that already holds an entry (a hand-edited or damaged "Day"), the day goes
// under the first index above every stored one, and "Day" becomes that index
// plus 1. `daysfollowed` is left at the index used.
void record_day(SaveFile::Access&, AppState&, const LocalTime& now);

}
