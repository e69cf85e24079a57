#pragma once

#include "runtime/button.h"
#include "state/app_controller.h"
#include "state/save_file.h"

#include <optional>

namespace korvane {

// The workout overview: the level, the stage progress and today's three
// counts, with start and back buttons. Until the first-run question has been
// answered it asks it on every visit. It has no input lock.
class training_control final : public AppController {
public:
    enum class Action { StartToday, MainMenu };
    // In the order drawn.
    static constexpr ActionButton<Action> buttons[] = {
        action_button(Action::StartToday, centred_button("spr_start_today", { 700, 800 })),
        action_button(Action::MainMenu, way_back(centred_button("spr_main_menu", { 800, 900 }))),
    };

    std::string_view name() const override { return "training_control"; }

    // What it keeps in memory from the file, for the training day's screens too.
    static void read_stored(const SaveFile::Access&, AppState&);

    void on_create() override;
    void on_step() override;
    void on_tap(Point) override;
    void on_draw(Canvas&) override;
    void on_question_answer(const QuestionAnswer&) override;

private:
    void look_up_row();

    // The first-run question this overview asked, if any.
    std::optional<int> m_msg;
};

}
