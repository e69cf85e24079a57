#pragma once

#include "runtime/button.h"
#include "runtime/input_lock.h"
#include "state/app_controller.h"

namespace korvane {

// What one exercise guide shows.
struct GuideContent {
    std::string_view title;
    // Lines separated by CR LF, drawn as one text.
    std::string_view text;
    ImageName picture;
};

// An exercise guide: how to do the current exercise, with a done button that
// leads back to a new set screen. It changes neither the exercise nor its count.
class GuideScreen : public AppController {
public:
    static constexpr Button buttons[] = { way_back(centred_button("spr_done", { 800, 900 })) };

    void on_create() override { m_con.start(*this); }
    void on_alarm(int alarm) override { m_con.on_alarm(alarm); }
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

protected:
    explicit GuideScreen(const GuideContent& content) : m_content(content) {}

private:
    GuideContent m_content;
    InputLock m_con;
};

}
