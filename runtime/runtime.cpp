#include "runtime/runtime.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace korvane {

Runtime::Runtime(Platform& platform, RuntimeContext& context, RuntimeObserver* observer)
    : m_platform(platform)
    , m_context(context)
    , m_observer(observer)
{
}

Runtime::~Runtime()
{
    // Controllers free what they hold in their end handlers.
    end_where([](const Entry&) { return true; });
}

void Runtime::add_scene(SceneId id, std::string name, SceneOpener open)
{
    assert(!scene_entry(id) && "each scene is registered once");
    m_scenes.push_back({ id, std::move(name), std::move(open) });
}

void Runtime::set_residents(ResidentsMaker make) { m_make_residents = std::move(make); }

void Runtime::start(SceneId first)
{
    m_first_scene = first;
    if (m_make_residents)
        m_make_residents(*this, Start::Launch);
    enter_scene(first);
    sweep();
}

void Runtime::post(InputEvent event) { m_events.push_back(std::move(event)); }

void Runtime::adopt(std::unique_ptr<Controller> controller, Lifetime lifetime)
{
    Controller& created = *controller;
    created.m_runtime = this;
    m_controllers.push_back({ std::move(controller), lifetime });
    if (m_observer)
        m_observer->controller_created(created.name());
    created.on_create();
}

void Runtime::end(Controller& controller)
{
    if (!controller.m_alive)
        return;
    controller.m_alive = false;
    controller.m_alarm_frame[0] = controller.m_alarm_frame[1] = 0;
    if (m_observer)
        m_observer->controller_ended(controller.name());
    controller.on_end();
}

void Runtime::go_to(SceneId scene) { m_next_scene = scene; }

void Runtime::restart() { m_restart_requested = true; }

void Runtime::run_frame()
{
    ++m_frame;

    // 1. Input, in arrival order. Events posted while dispatching wait for the next frame.
    m_dispatching.swap(m_events);
    for (auto const& event : m_dispatching)
        dispatch(event);
    m_dispatching.clear();
    sweep();

    // 2. Alarms due in this frame.
    for (size_t i = 0, n = m_controllers.size(); i < n; ++i) {
        Controller* controller = m_controllers[i].controller.get();
        for (int alarm = 0; alarm < 2; ++alarm) {
            if (controller->m_alive && controller->m_alarm_frame[alarm] == m_frame) {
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

std::uint64_t Runtime::next_wake_frame(const AnimationPace& pace) const
{
    std::uint64_t const next = m_frame + 1;
    if (!m_events.empty() || (m_draw_list.animated() && !pace))
        return next;
    std::uint64_t wake = no_wake;
    for (auto const& command : m_draw_list.commands()) {
        if (command.kind == DrawCommand::Kind::Image && command.frame == animated_frame)
            wake = std::min(wake, std::max(pace(command.image, m_frame), next));
    }
    for (auto const& entry : m_controllers) {
        if (!entry.controller->m_alive)
            continue;
        std::uint64_t const frame = entry.controller->wake_frame();
        if (frame != 0)
            wake = std::min(wake, std::max(frame, next));
    }
    return wake;
}

void Runtime::dispatch(const InputEvent& event)
{
    size_t const n = m_controllers.size();
    for (size_t i = 0; i < n; ++i) {
        Controller* controller = m_controllers[i].controller.get();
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
        m_next_scene.reset();
        end_where([](const Entry&) { return true; });
        sweep();
        // A restart starts the app as at launch; the shared values keep their contents.
        m_colour = colours::black;
        if (m_make_residents)
            m_make_residents(*this, Start::Restart);
        enter_scene(m_first_scene);
        return;
    }
    if (m_next_scene) {
        SceneId const next = *m_next_scene;
        m_next_scene.reset();
        end_where([](const Entry& entry) { return entry.lifetime == Lifetime::Scene; });
        sweep();
        enter_scene(next);
    }
}

void Runtime::enter_scene(SceneId scene)
{
    m_scene = scene;
    auto const* entry = scene_entry(scene);
    assert(entry && "every scene the app goes to is registered");
    if (m_observer)
        m_observer->scene_started(scene, entry ? std::string_view(entry->name) : std::string_view());
    if (entry && entry->open)
        entry->open(*this);
}

const Runtime::SceneEntry* Runtime::scene_entry(SceneId id) const
{
    for (auto const& entry : m_scenes) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

std::string_view Runtime::scene_name(SceneId id) const
{
    auto const* entry = scene_entry(id);
    return entry ? std::string_view(entry->name) : std::string_view();
}

void Runtime::end_where(const std::function<bool(const Entry&)>& predicate)
{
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

const Controller* Runtime::find(std::string_view name) const
{
    for (auto const& entry : m_controllers) {
        if (entry.controller->m_alive && entry.controller->name() == name)
            return entry.controller.get();
    }
    return nullptr;
}

Controller* Runtime::find(std::string_view name)
{
    return const_cast<Controller*>(std::as_const(*this).find(name));
}

}
