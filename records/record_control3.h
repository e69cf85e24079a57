#pragma once

#include "records/record_page.h"

namespace korvane {

// Record page 3: training days 16 to 25 back.
class record_control3 final : public RecordPage {
public:
    record_control3() : RecordPage({ .newest = 16, .count = 10, .top_y = 360 }) { }
    static constexpr ActionButton<Turn> page_turns[] = {
        action_button(Turn::Previous, previous_button({ 645, 699, -Band::unbounded, 370 })),
        action_button(Turn::Next, next_button({ 645, 699, 370, Band::unbounded }, 660)),
    };
    std::string_view name() const override { return "record_control3"; }

protected:
    Turns turns() const override { return page_turns; }
    void turn(Turn) override;
    void draw_page(Canvas&) override;
};

}
