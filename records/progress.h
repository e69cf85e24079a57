#pragma once

#include "state/app_state.h"
#include "state/save_file.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct LocalTime;

// One day entry of the save file: its index, its "Date" text as stored (empty
// when it has none) and its "Dailytotal" (0 when missing, not a number or negative).
struct RecordedDay {
    Whole index;
    std::string date;
    Whole reps;

    bool operator==(const RecordedDay&) const = default;
};

// Every day entry, in index order, and the stored "Total".
struct TrainingRecord {
    std::vector<RecordedDay> days;
    Whole total { 0 };
};

// Reads only: the access is left as it was, and nothing is written.
TrainingRecord read_training_record(const SaveFile::Access&);

struct ProgressFigures {
    // Consecutive calendar dates, each with at least one day entry, up to
    // today or yesterday; entries whose date cannot be read count for none.
    Whole streak { 0 };
    // The place in `days` of the entry with the most repetitions, the first
    // of equals; none when no entry has a repetition.
    std::optional<std::size_t> best;
};

ProgressFigures progress_figures(const TrainingRecord&, const LocalTime& today);

}
