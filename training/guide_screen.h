#pragma once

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
    void on_create() override;
    void on_alarm(int alarm) override;
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

protected:
    explicit GuideScreen(const GuideContent& content) : m_content(content) {}

private:
    const GuideContent& m_content;
    bool m_con { false };
};

}
