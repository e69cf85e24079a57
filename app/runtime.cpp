/*
 * Owns the controllers and takes them through each frame's phases. Ending a controller only marks
 * it dead and runs its end handler; the sweep after a phase destroys it, so a handler may end any
 * controller, itself included, while a loop is still running over the list. Scene changes and
 * restarts are likewise only noted when asked for, and take effect at the frame's end.
 */
#include "app/runtime.h"

#include "app/controller.h"

#include <algorithm>
#include <cassert>

namespace korvane {

std::string_view scene_name(Scene scene)
{
    switch (scene) {
    case Scene::rm_start:
        return "rm_start";
    case Scene::rm_training:
        return "rm_training";
    case Scene::rm_prize:
        return "rm_prize";
    case Scene::rm_record:
        return "rm_record";
    case Scene::rm_setting:
        return "rm_setting";
    }
    // Reached only by a value outside the enumerators.
    return "rm_start";
}

Runtime::Runtime(Platform& platform, AppState& state, SaveFile& save_file, AppWiring wiring, RuntimeObserver* observer)
    : m_platform(platform)
    , m_state(state)
    , m_save_file(save_file)
    , m_wiring(std::move(wiring))
    , m_observer(observer)
{
}

Runtime::~Runtime()
{
    // Controllers free what they hold in their end handlers.
    end_where([](const Entry&) { return true; });
}

void Runtime::start()
{
    if (m_wiring.create_residents)
        m_wiring.create_residents(*this, AppWiring::Start::Launch);
    enter_scene(Scene::rm_start);
    sweep();
}

void Runtime::post(InputEvent event) { m_events.push_back(std::move(event)); }

void Runtime::adopt(std::unique_ptr<Controller> controller, Lifetime lifetime)
{
    // The reference outlasts the move into the list, as the controller itself stays in place on
    // the heap.
    Controller& created = *controller;
    // Must come before on_create, whose calls for state, platform or alarms go through this
    // pointer.
    created.m_runtime = this;
    m_controllers.push_back({ std::move(controller), lifetime });
    if (m_observer)
        m_observer->controller_created(created.name());
    // Runs last, with the controller already listed, so that controllers it creates come after it
    // in creation order.
    created.on_create();
}

void Runtime::end(Controller& controller)
{
    if (!controller.m_alive)
        return;
    // Cleared before the end handler runs, so a nested call for the same controller returns above
    // and on_end runs once.
    controller.m_alive = false;
    controller.m_alarm_frame[0] = controller.m_alarm_frame[1] = 0;
    if (m_observer)
        m_observer->controller_ended(controller.name());
    controller.on_end();
}

// A later request in the same frame replaces an earlier one.
void Runtime::go_to(Scene scene) { m_next_scene = scene; }

void Runtime::restart() { m_restart_requested = true; }

void Runtime::run_frame()
{
    ++m_frame;

    // 1. Input, in arrival order. Events posted while dispatching wait for the next frame.
    m_dispatching.swap(m_events);
    for (auto const& event : m_dispatching)
        dispatch(event);
    // Left empty for the next swap, which would otherwise put these events back into the queue.
    m_dispatching.clear();
    sweep();

    // 2. Alarms due in this frame.
    for (size_t i = 0, n = m_controllers.size(); i < n; ++i) {
        // The pointer is taken from the entry because a handler that creates a controller can make
        // the vector reallocate and move its entries.
        Controller* controller = m_controllers[i].controller.get();
        for (int alarm = 0; alarm < 2; ++alarm) {
            if (controller->m_alive && controller->m_alarm_frame[alarm] == m_frame) {
                // Disarmed before the handler runs, so that an alarm it sets again is kept.
                controller->m_alarm_frame[alarm] = 0;
                controller->on_alarm(alarm);
            }
        }
    }
    sweep();

    // 3. Step.
    for (size_t i = 0, n = m_controllers.size(); i < n; ++i) {
        Controller* controller = m_controllers[i].controller.get();
        if (controller->m_alive)
            controller->on_step();
    }
    sweep();

    // 4. Drawing.
    m_draw_list.clear(m_frame);
    Canvas canvas(m_draw_list, m_colour);
    for (size_t i = 0, n = m_controllers.size(); i < n; ++i) {
        Controller* controller = m_controllers[i].controller.get();
        if (controller->m_alive)
            controller->on_draw(canvas);
    }
    sweep();

    // 5. Restart or scene change.
    apply_transition();
    sweep();
}

void Runtime::dispatch(const InputEvent& event)
{
    size_t const n = m_controllers.size();
    for (size_t i = 0; i < n; ++i) {
        Controller* controller = m_controllers[i].controller.get();
        // A controller ended by an earlier one's handler for this same event no longer receives
        // it.
        if (!controller->m_alive)
            continue;
        if (auto const* tap = std::get_if<TapEvent>(&event))
            controller->on_tap(tap->at);
        else if (auto const* answer = std::get_if<QuestionAnswer>(&event))
            controller->on_question_answer(*answer);
        else if (auto const* delivery = std::get_if<NotificationDelivered>(&event))
            controller->on_notification(*delivery);
    }
}

void Runtime::apply_transition()
{
    if (m_restart_requested) {
        m_restart_requested = false;
        // A restart overrides a scene change asked for in the same frame.
        m_next_scene.reset();
        end_where([](const Entry&) { return true; });
        sweep();
        // A restart starts the app as at launch; the shared values keep their contents.
        m_colour = colours::black;
        if (m_wiring.create_residents)
            m_wiring.create_residents(*this, AppWiring::Start::Restart);
        enter_scene(Scene::rm_start);
        return;
    }
    if (m_next_scene) {
        Scene const next = *m_next_scene;
        // Cleared before the end handlers run, so a scene asked for by them or by the new screen's
        // creation is kept for the next frame.
        m_next_scene.reset();
        end_where([](const Entry& entry) { return entry.lifetime == Lifetime::Scene; });
        sweep();
        enter_scene(next);
    }
}

void Runtime::enter_scene(Scene scene)
{
    m_scene = scene;
    if (m_observer)
        m_observer->scene_started(scene);
    if (m_wiring.open_scene)
        m_wiring.open_scene(*this, scene);
}

void Runtime::end_where(const std::function<bool(const Entry&)>& predicate)
{
    // The size is read afresh on each pass, so a controller created by an end handler is tested
    // too.
    for (size_t i = 0; i < m_controllers.size(); ++i) {
        if (m_controllers[i].controller->m_alive && predicate(m_controllers[i]))
            end(*m_controllers[i].controller);
    }
}

void Runtime::sweep()
{
    std::erase_if(m_controllers, [](const Entry& entry) { return !entry.controller->m_alive; });
}

std::vector<std::string_view> Runtime::controller_names() const
{
    std::vector<std::string_view> names;
    for (auto const& entry : m_controllers) {
        if (entry.controller->m_alive)
            names.push_back(entry.controller->name());
    }
    return names;
}

Controller* Runtime::find(std::string_view name) const
{
    for (auto const& entry : m_controllers) {
        if (entry.controller->m_alive && entry.controller->name() == name)
            return entry.controller.get();
    }
    return nullptr;
}

}
