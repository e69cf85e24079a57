#pragma once

#include "app/canvas.h"
#include "app/scene.h"
#include "platform/draw_list.h"
#include "platform/events.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace korvane {

class Controller;
class Runtime;
struct AppState;
struct Platform;
class SaveFile;

// Told of what the runtime does, for the headless driver's trace.
class RuntimeObserver {
public:
    virtual ~RuntimeObserver() = default;
    virtual void scene_started(Scene) { }
    virtual void controller_created(std::string_view) { }
    virtual void controller_ended(std::string_view) { }
};

// How the app fills the runtime: what exists before the first scene, and
// which screen each scene opens with.
struct AppWiring {
    enum class Start { Launch, Restart };
    std::function<void(Runtime&, Start)> create_residents;
    std::function<void(Runtime&, Scene)> open_scene;
};

// Scenes, controllers and the frame. One frame runs, in this order:
//  1. the input events queued since the last frame, in arrival order; a tap
//     goes to every controller alive when it is dispatched, in creation order;
//  2. alarms due in this frame fire;
//  3. each controller's step handler;
//  4. drawing: the draw list is cleared and every controller draws;
//  5. a requested restart or scene change takes effect.
// A controller created while an event or phase is being dispatched takes no
// part in that dispatch.
class Runtime {
public:
    Runtime(Platform&, AppState&, SaveFile&, AppWiring, RuntimeObserver* = nullptr);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // App start: the residents, then the first scene. This is frame 0.
    void start();
    void post(InputEvent);
    void run_frame();

    // Creation runs the controller's creation handler at once.
    template<typename T, typename... Args>
    T& create(Args&&... args)
    {
        auto controller = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *controller;
        adopt(std::move(controller), Lifetime::Scene);
        return result;
    }
    // A resident lives outside the scenes: it survives scene changes and ends on restart.
    template<typename T, typename... Args>
    T& create_resident(Args&&... args)
    {
        auto controller = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *controller;
        adopt(std::move(controller), Lifetime::App);
        return result;
    }

    void end(Controller&);
    void go_to(Scene);
    void restart();

    Platform& platform() { return m_platform; }
    AppState& state() { return m_state; }
    SaveFile& save_file() { return m_save_file; }

    // Frames run so far; app start is frame 0.
    std::uint64_t frame_number() const { return m_frame; }
    Scene scene() const { return m_scene; }
    const DrawList& draw_list() const { return m_draw_list; }
    Colour current_colour() const { return m_colour; }
    // The live controllers' names, in creation order.
    std::vector<std::string_view> controller_names() const;
    // The first live controller with this name, if any.
    Controller* find(std::string_view name) const;

private:
    enum class Lifetime { Scene, App };
    struct Entry {
        std::unique_ptr<Controller> controller;
        Lifetime lifetime;
    };

    void adopt(std::unique_ptr<Controller>, Lifetime);
    void dispatch(const InputEvent&);
    void enter_scene(Scene);
    void apply_transition();
    void end_where(const std::function<bool(const Entry&)>&);
    void sweep();

    Platform& m_platform;
    AppState& m_state;
    SaveFile& m_save_file;
    AppWiring m_wiring;
    RuntimeObserver* m_observer;

    std::vector<Entry> m_controllers;
    std::vector<InputEvent> m_events;
    std::vector<InputEvent> m_dispatching;
    DrawList m_draw_list;
    Colour m_colour { colours::black };
    Scene m_scene { Scene::rm_start };
    std::optional<Scene> m_next_scene;
    bool m_restart_requested { false };
    std::uint64_t m_frame { 0 };
};

}
