#pragma once

#include "records/record_page.h"

namespace korvane {

// Record page 3: training days 16 to 25 back.
class record_control3 final : public RecordPage {
public:
    record_control3() : RecordPage({ .newest = 16, .count = 10, .top_y = 360 }) { }
    std::string_view name() const override { return "record_control3"; }

protected:
    void tap_page(Point) override;
    void draw_page(Canvas&) override;
};

}
