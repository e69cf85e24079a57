#pragma once

#include "records/progress.h"

#include <string>

namespace korvane {

// The training record and its figures for the page's Progress view, as one
// JSON object: {"total":T,"streak":S,"best":B,"days":[[INDEX,"DATE",REPS],...]},
// the days in index order and B the place in them of the best day, or null.
std::string progress_json(const TrainingRecord&, const ProgressFigures&);

}
