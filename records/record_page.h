#pragma once

#include "runtime/button.h"
#include "runtime/font_roles.h"
#include "runtime/input_lock.h"
#include "state/app_controller.h"

#include <span>

namespace korvane {

// What the four record pages share: the input lock, "Record" and the two
// buttons at the bottom, and the rows of day entries, read from the save file
// on every frame drawn so that a page always shows what is stored.
class RecordPage : public AppController {
public:
    enum class Action { WallPost, Continue };
    // Below each page's own page-turn words.
    static constexpr ActionButton<Action> buttons[] = {
        action_button(Action::WallPost, centred_button("spr_fb", { 700, 800 })),
        action_button(Action::Continue, way_back(centred_button("spr_continue", { 800, 900 }))),
    };

    void on_create() override { m_con.start(*this); }
    void on_alarm(int alarm) override { m_con.on_alarm(alarm); }
    void on_tap(Point) final;
    void on_draw(Canvas&) final;

    // The page-turn words, each over its band; the bands differ from page to page.
    enum class Turn { Previous, Next };
    using Turns = std::span<const ActionButton<Turn>>;
    static constexpr Button previous_button(Band band) { return text_button("<<< Previous", font::body, band, 230, 660); }
    static constexpr Button next_button(Band band, double y) { return text_button("Next >>>", font::body, band, 510, y); }

    // A page lists `count` day entries, the top one `newest` days back from the
    // newest (1 is the newest day), one row every 30 units from `top_y`.
    struct Rows {
        int newest;
        int count;
        double top_y;
    };

protected:
    explicit RecordPage(Rows rows) : m_rows(rows) { }

    // The page's own page turns, drawn after its own texts, and what a tap on one does.
    virtual Turns turns() const = 0;
    virtual void turn(Turn) = 0;
    // The page's own texts, in black.
    virtual void draw_page(Canvas&) = 0;

    template<typename Page>
    void turn_to()
    {
        create<Page>();
        end_self();
    }

private:
    void draw_rows(Canvas&);

    Rows m_rows;
    InputLock m_con;
};

}
