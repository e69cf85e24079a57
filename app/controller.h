#pragma once

#include "app/canvas.h"
#include "app/scene.h"
#include "platform/events.h"

#include <cstdint>
#include <string_view>

namespace korvane {

class Runtime;
struct AppState;
struct Platform;
class SaveFile;

// A screen or a screenless service of the app. The runtime calls the
// handlers; a controller overrides those it needs.
class Controller {
public:
    virtual ~Controller() = default;

    // The name the app's scene table and logs know this controller by.
    virtual std::string_view name() const = 0;

    virtual void on_create() { }
    virtual void on_end() { }
    virtual void on_step() { }
    virtual void on_alarm(int /*alarm*/) { }
    virtual void on_tap(Point) { }
    virtual void on_draw(Canvas&) { }
    virtual void on_question_answer(const QuestionAnswer&) { }
    virtual void on_notification(const NotificationDelivered&) { }

    bool is_alive() const { return m_alive; }

protected:
    Runtime& runtime() { return *m_runtime; }
    AppState& state();
    SaveFile& save_file();
    Platform& platform();

    // Fires in the frame `frames` after the current one; 0 or less disarms it.
    void set_alarm(int alarm, int frames);
    void end_self();
    void go_to(Scene);
    void restart();
    void play_click();

    template<typename T, typename... Args>
    T& create(Args&&... args);

private:
    friend class Runtime;
    friend class InputLock;
    Runtime* m_runtime { nullptr };
    std::uint64_t m_alarm_frame[2] { 0, 0 };
    bool m_alive { true };
};

}

#include "app/runtime.h"

namespace korvane {

template<typename T, typename... Args>
T& Controller::create(Args&&... args)
{
    return m_runtime->create<T>(std::forward<Args>(args)...);
}

}
