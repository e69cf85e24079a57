#pragma once

#include "records/record_page.h"

namespace korvane {

// Record page 4: training days 26 to 35 back, the oldest listed.
class record_control4 final : public RecordPage {
public:
    record_control4() : RecordPage({ .newest = 26, .count = 10, .top_y = 360 }) { }
    std::string_view name() const override { return "record_control4"; }

protected:
    void tap_page(Point) override;
    void draw_page(Canvas&) override;
};

}
