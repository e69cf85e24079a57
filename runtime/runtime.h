#pragma once

#include "runtime/controller.h"
#include "runtime/draw_list.h"
#include "runtime/events.h"
#include "runtime/scene_id.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct Platform;

// Told of what the runtime does, for the headless driver's trace.
class RuntimeObserver {
public:
    virtual ~RuntimeObserver() = default;
    virtual void scene_started(SceneId, std::string_view /*name*/) { }
    virtual void controller_created(std::string_view) { }
    virtual void controller_ended(std::string_view) { }
};

// What the app hands its controllers besides the platform. The runtime keeps
// it for them without looking inside.
class RuntimeContext {
public:
    virtual ~RuntimeContext() = default;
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
    enum class Start { Launch, Restart };
    // Creates the screen a scene opens with.
    using SceneOpener = std::function<void(Runtime&)>;
    // Creates the residents: at launch, and again after every restart.
    using ResidentsMaker = std::function<void(Runtime&, Start)>;

    Runtime(Platform&, RuntimeContext&, RuntimeObserver* = nullptr);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The app's scenes and residents, registered before start().
    void add_scene(SceneId, std::string name, SceneOpener);
    void set_residents(ResidentsMaker);

    // App start: the residents, then the first scene, which a restart returns
    // to. This is frame 0.
    void start(SceneId first);
    void post(InputEvent);
    void run_frame();

    // The next frame that may change what the app shows, stores or asks: the next one while
    // input waits, else the earliest of the controllers' wake frames (an alarm, mostly) and the
    // frames in which an animated image of the last frame's list shows another picture, by
    // `pace`; `no_wake` when nothing will until input comes. The frames before it only step, and
    // a platform may sleep through them and run them at once when it wakes.
    static constexpr std::uint64_t no_wake = UINT64_MAX;
    // The first frame after `frame` in which the animated `image` shows another picture, as the
    // platform draws it (`no_wake` for one that never does); without a pace, every frame may.
    using AnimationPace = std::function<std::uint64_t(std::string_view image, std::uint64_t frame)>;
    std::uint64_t next_wake_frame(const AnimationPace& pace = {}) const;

    // Creation runs the controller's creation handler at once.
    template<typename T, typename... Args>
    T& create(Args&&... args)
    {
        return make<T>(Lifetime::Scene, std::forward<Args>(args)...);
    }
    void create(std::unique_ptr<Controller> controller) { adopt(std::move(controller), Lifetime::Scene); }
    // A resident lives outside the scenes: it survives scene changes and ends on restart.
    template<typename T, typename... Args>
    T& create_resident(Args&&... args)
    {
        return make<T>(Lifetime::App, std::forward<Args>(args)...);
    }

    void end(Controller&);
    void go_to(SceneId);
    void restart();

    Platform& platform() { return m_platform; }
    RuntimeContext& context() { return m_context; }

    // Frames run so far; app start is frame 0.
    std::uint64_t frame_number() const { return m_frame; }
    SceneId scene() const { return m_scene; }
    std::string_view scene_name(SceneId) const;
    const DrawList& draw_list() const { return m_draw_list; }
    // The live controllers' names, in creation order.
    std::vector<std::string_view> controller_names() const;
    // The first live controller with this name, if any.
    Controller* find(std::string_view name);
    const Controller* find(std::string_view name) const;

private:
    enum class Lifetime { Scene, App };
    struct Entry {
        std::unique_ptr<Controller> controller;
        Lifetime lifetime;
    };
    struct SceneEntry {
        SceneId id;
        std::string name;
        SceneOpener open;
    };

    void adopt(std::unique_ptr<Controller>, Lifetime);
    template<typename T, typename... Args>
    T& make(Lifetime lifetime, Args&&... args)
    {
        auto controller = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *controller;
        adopt(std::move(controller), lifetime);
        return result;
    }
    void dispatch(const InputEvent&);
    void enter_scene(SceneId);
    void apply_transition();
    void end_where(const std::function<bool(const Entry&)>&);
    void sweep();
    const SceneEntry* scene_entry(SceneId) const;

    Platform& m_platform;
    RuntimeContext& m_context;
    RuntimeObserver* m_observer;
    std::vector<SceneEntry> m_scenes;
    ResidentsMaker m_make_residents;

    std::vector<Entry> m_controllers;
    std::vector<InputEvent> m_events;
    std::vector<InputEvent> m_dispatching;
    DrawList m_draw_list;
    Colour m_colour { colours::black };
    SceneId m_first_scene {};
    SceneId m_scene {};
    std::optional<SceneId> m_next_scene;
    bool m_restart_requested { false };
    std::uint64_t m_frame { 0 };
};

}
