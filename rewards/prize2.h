#pragma once

#include "runtime/button.h"
#include "runtime/font_roles.h"
#include "state/app_controller.h"

#include <optional>

namespace korvane {

// The prize reveal: the first tap picks one of nine prizes and shows its
// picture; the next opens the offers page and brings the lucky draw back.
// No input lock, no click, and it draws in the current colour.
class prize2 final : public AppController {
public:
    // The whole screen takes the tap, under words that say what it does next.
    static constexpr Button pick_button = text_button("Tap !", font::heading, Band::everywhere(), 320, 700);
    static constexpr Button reveal_button = text_button("Tap To Reveal Your Prize", font::heading, Band::everywhere(), 320, 700);

    std::string_view name() const override { return "prize2"; }

    void on_tap(Point) override;
    void on_draw(Canvas&) override;

private:
    std::optional<int> m_prize; // 1 to 9 once picked
};

}
