#pragma once

#include "records/record_page.h"

namespace korvane {

// Record page 4: training days 26 to 35 back, the oldest listed.
class record_control4 final : public RecordPage {
public:
    record_control4() : RecordPage({ .newest = 26, .count = 10, .top_y = 360 }) { }
    // The last page has no Next, and its Previous band stops short at 675.
    static constexpr ActionButton<Turn> page_turns[] = {
        action_button(Turn::Previous, previous_button({ 645, 675, -Band::unbounded, 370 })),
    };
    std::string_view name() const override { return "record_control4"; }

protected:
    Turns turns() const override { return page_turns; }
    void turn(Turn) override;
    void draw_page(Canvas&) override;
};

}
