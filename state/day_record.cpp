/*
 * Writes a day's date and total into the save under an index neither section uses yet, trusting
 * the stored counter only after checking it against both.
 */
#include "state/day_record.h"

#include "state/save_keys.h"

#include <algorithm>
#include <limits>

namespace korvane {

namespace {

bool holds_entry(SaveFile::Access& file, Whole index)
{
    // The default fallback has a null data(), which tells a missing entry from one whose text is
    // empty.
    return file.read_text(saved::date, index, {}).data() != nullptr || file.read_text(saved::dailytotal, index, {}).data() != nullptr;
}

Whole first_index_above_stored(SaveFile::Access& file)
{
    // Starting at -1 makes an empty save give index 0; dates up to 4 and totals up to 6 give 7.
    Whole highest = -1;
    for (char const* section : { saved::date, saved::dailytotal }) {
        auto const indices = file.indices(section);
        if (!indices.empty())
            highest = std::max(highest, indices.back());
    }
    if (highest < std::numeric_limits<Whole>::max())
        return highest + 1;
    // Only a hostile file holds the very last index: any free one will do.
    Whole free = 0;
    while (holds_entry(file, free))
        ++free;
    return free;
}

}

void record_day(SaveFile::Access& file, AppState& s, const LocalTime& now)
{
    Whole index = file.read_count(saved::save1, saved::day, 0);
    if (holds_entry(file, index))
        index = first_index_above_stored(file);
    s.daysfollowed = index;
    // Keeps the time of day: 2.5 becomes 3.5.
    s.nextworkout = add_days(to_datetime(now), 1);
    file.write_number(saved::save1, saved::day, static_cast<double>(index + 1));
    file.write_number(saved::save1, saved::nextworkout, s.nextworkout);
    file.write_text(saved::date, index, date_text(now));
    file.write_number(saved::dailytotal, index, static_cast<double>(s.dailytotal));
}

}
