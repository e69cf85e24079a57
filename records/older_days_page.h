#pragma once

#include "records/record_page.h"

#include <iterator>
#include <string_view>

namespace korvane {

// What tells record pages 2 to 4 apart: each lists ten training days older
// than the page before it, so that with page 1's five the pages list the last
// 35, newest first.
struct OlderDays {
    std::string_view name;
    RecordPage::Rows rows;
    RecordPage::Turns turns;
};

inline constexpr ActionButton<RecordPage::Turn> older_days_turns[] = {
    action_button(RecordPage::Turn::Previous, RecordPage::previous_button({ 645, 699, -Band::unbounded, 370 })),
    action_button(RecordPage::Turn::Next, RecordPage::next_button({ 645, 699, 370, Band::unbounded }, 660)),
};
// The last page has no Next, and its Previous band stops short at 675.
inline constexpr ActionButton<RecordPage::Turn> oldest_days_turns[] = {
    action_button(RecordPage::Turn::Previous, RecordPage::previous_button({ 645, 675, -Band::unbounded, 370 })),
};

// Pages 2, 3 and 4 in order.
inline constexpr OlderDays older_days_pages[] = {
    { "record_control2", { .newest = 6, .count = 10, .top_y = 360 }, older_days_turns },
    { "record_control3", { .newest = 16, .count = 10, .top_y = 360 }, older_days_turns },
    { "record_control4", { .newest = 26, .count = 10, .top_y = 360 }, oldest_days_turns },
};

// Record page `Number`, 2 to 4, as its entry in the table above has it. Its
// Previous turns to the page before it (page 2's to page 1) and its Next to
// the page after it.
template<int Number>
class OlderDaysPage final : public RecordPage {
    static constexpr OlderDays const& page = older_days_pages[Number - 2];
    static constexpr bool is_last = Number - 1 == std::ssize(older_days_pages);

public:
    static constexpr Turns page_turns = page.turns;

    OlderDaysPage() : RecordPage(page.rows) { }
    std::string_view name() const override { return page.name; }

protected:
    Turns turns() const override { return page_turns; }
    void turn(Turn) override;
    void draw_page(Canvas&) override;
};

extern template class OlderDaysPage<2>;
extern template class OlderDaysPage<3>;
extern template class OlderDaysPage<4>;

// The names the app, its trace and the driver know the pages by.
using record_control2 = OlderDaysPage<2>;
using record_control3 = OlderDaysPage<3>;
using record_control4 = OlderDaysPage<4>;

}
