#pragma once

#include "state/app_controller.h"
#include "state/app_state.h"

namespace korvane {

// Where a completion screen puts its buttons.
struct CompletionLayout {
    // The full edition's band, strictly between these, with its image at the middle.
    double full_edition_low;
    double full_edition_high;
    enum class WallPost { Absent, Offered } wall_post;
};

// A screen that ends a training day: it awards 1000 credit as it is created
// and offers the full edition, a wall post on some screens, and continue to
// the record pages.
class CompletionScreen : public AppController {
public:
    void on_create() override;
    void on_alarm(int alarm) override;
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

protected:
    explicit CompletionScreen(const CompletionLayout& layout) : m_layout(layout) {}
    // The screen's own message, in the body font.
    virtual void draw_message(Canvas&) = 0;

private:
    const CompletionLayout& m_layout;
    bool m_con { false };
};

}
