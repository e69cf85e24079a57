#include "records/progress.h"

#include "platform/calendar.h"
#include "state/datetime.h"
#include "state/save_keys.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace korvane {

TrainingRecord read_training_record(const SaveFile::Access& file)
{
    // A day may hold only one of its two keys, as a hand-edited file may.
    auto const dated = file.indices(saved::date);
    auto const counted = file.indices(saved::dailytotal);
    std::vector<Whole> indices;
    indices.reserve(std::max(dated.size(), counted.size()));
    std::set_union(dated.begin(), dated.end(), counted.begin(), counted.end(), std::back_inserter(indices));

    TrainingRecord record;
    record.total = file.read_count(saved::save1, saved::total, 0);
    record.days.reserve(indices.size());
    for (Whole const index : indices) {
        record.days.push_back({
            index,
            std::string(file.read_text(saved::date, index, {})),
            std::max<Whole>(file.read_whole(saved::dailytotal, index, 0), 0),
        });
    }
    return record;
}

namespace {

std::int64_t day_number(const LocalTime& t) { return days_from_civil(t.year, t.month, t.day); }

Whole streak_of(const std::vector<RecordedDay>& days, const LocalTime& today)
{
    std::vector<std::int64_t> dates;
    dates.reserve(days.size());
    for (auto const& day : days) {
        if (auto const date = read_date_text(day.date))
            dates.push_back(day_number(*date));
    }
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());

    // Dates after today (a clock set back) neither start nor break a streak.
    std::int64_t const now = day_number(today);
    auto past = std::upper_bound(dates.begin(), dates.end(), now);
    if (past == dates.begin() || *std::prev(past) < now - 1)
        return 0;
    Whole streak = 0;
    for (std::int64_t expected = *std::prev(past); past != dates.begin() && *std::prev(past) == expected; --past, --expected)
        ++streak;
    return streak;
}

}

ProgressFigures progress_figures(const TrainingRecord& record, const LocalTime& today)
{
    ProgressFigures figures;
    figures.streak = streak_of(record.days, today);
    for (std::size_t at = 0; at < record.days.size(); ++at) {
        if (record.days[at].reps > 0 && (!figures.best || record.days[at].reps > record.days[*figures.best].reps))
            figures.best = at;
    }
    return figures;
}

}
