#pragma once

#include "records/record_page.h"

namespace korvane {

// Record page 1: the totals, the next training day and the five newest training days.
class record_control final : public RecordPage {
public:
    record_control() : RecordPage({ .newest = 1, .count = 5, .top_y = 480 }) { }
    std::string_view name() const override { return "record_control"; }

    void on_create() override;

protected:
    void tap_page(Point) override;
    void draw_page(Canvas&) override;
};

}
