#pragma once

#include "records/record_page.h"

namespace korvane {

// Record page 2: training days 6 to 15 back.
class record_control2 final : public RecordPage {
public:
    record_control2() : RecordPage({ .newest = 6, .count = 10, .top_y = 360 }) { }
    static constexpr ActionButton<Turn> page_turns[] = {
        action_button(Turn::Previous, previous_button({ 645, 699, -Band::unbounded, 370 })),
        action_button(Turn::Next, next_button({ 645, 699, 370, Band::unbounded }, 660)),
    };
    std::string_view name() const override { return "record_control2"; }

protected:
    Turns turns() const override { return page_turns; }
    void turn(Turn) override;
    void draw_page(Canvas&) override;
};

}
