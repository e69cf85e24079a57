#pragma once

#include "records/record_page.h"

namespace korvane {

// Record page 1: the totals, the next training day and the five newest training days.
class record_control final : public RecordPage {
public:
    record_control() : RecordPage({ .newest = 1, .count = 5, .top_y = 480 }) { }
    static constexpr ActionButton<Turn> page_turns[] = {
        action_button(Turn::Next, next_button({ 600, 699 }, 630)),
    };
    std::string_view name() const override { return "record_control"; }

    void on_create() override;

protected:
    Turns turns() const override { return page_turns; }
    void turn(Turn) override;
    void draw_page(Canvas&) override;
};

}
