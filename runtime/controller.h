#pragma once

#include "runtime/canvas.h"
#include "runtime/events.h"
#include "runtime/scene_id.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace korvane {

class Runtime;
struct Platform;

// A screen, or a controller of the app without one (an outside service's, a
// resident). The runtime calls the handlers; a controller overrides those it needs.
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

    // The next frame in which this controller may change what the app shows, stores or asks:
    // its earliest alarm, or none (0). One whose alarm only polls a status that cannot change
    // until the platform says so (an answer, a reply) answers none while it waits. Its step is
    // no wake-up: a step runs in every frame, and the frames a platform slept through run at once
    // when it wakes.
    virtual std::uint64_t wake_frame() const;

protected:
    Runtime& runtime() { return *m_runtime; }
    // The earliest armed alarm's frame, or 0.
    std::uint64_t alarm_frame() const;
    Platform& platform() const;

    // Fires in the frame `frames` after the current one; 0 or less disarms it.
    void set_alarm(int alarm, int frames);
    // How many frames after the current one the alarm fires; 0 when it is not armed.
    std::uint64_t frames_to_alarm(int alarm) const;
    void end_self();
    void go_to(SceneId);
    void restart();
    void play_click();

    // Creates a controller of the current scene; its creation handler runs at once.
    template<typename T, typename... Args>
    T& create(Args&&... args)
    {
        auto controller = std::make_unique<T>(std::forward<Args>(args)...);
        T& created = *controller;
        adopt(std::move(controller));
        return created;
    }

private:
    friend class Runtime;
    friend class InputLock;
    void adopt(std::unique_ptr<Controller>);

    Runtime* m_runtime { nullptr };
    std::uint64_t m_alarm_frame[2] { 0, 0 };
    bool m_alive { true };
};

}
