#pragma once

#include "records/record_page.h"

namespace korvane {

// Record page 2: training days 6 to 15 back.
class record_control2 final : public RecordPage {
public:
    record_control2() : RecordPage({ .newest = 6, .count = 10, .top_y = 360 }) { }
    std::string_view name() const override { return "record_control2"; }

protected:
    void tap_page(Point) override;
    void draw_page(Canvas&) override;
};

}
