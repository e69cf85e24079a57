#include "app/app.h"

#include "app/start_control.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "records/record_control.h"
#include "records/setting_control.h"
#include "rewards/prize.h"
#include "rewards/reward.h"
#include "services/oControl.h"
#include "state/scenes.h"
#include "training/training_control.h"

namespace korvane {

namespace {

// The app's scenes, each with the screen it opens with.
void add_scenes(Runtime& runtime)
{
    runtime.add_scene(scenes::rm_start, "rm_start", [](Runtime& r) { r.create<start_control>(); });
    runtime.add_scene(scenes::rm_training, "rm_training", [](Runtime& r) { r.create<training_control>(); });
    runtime.add_scene(scenes::rm_prize, "rm_prize", [](Runtime& r) { r.create<prize>(); });
    runtime.add_scene(scenes::rm_record, "rm_record", [](Runtime& r) { r.create<record_control>(); });
    runtime.add_scene(scenes::rm_setting, "rm_setting", [](Runtime& r) { r.create<setting_control>(); });
}

}

App::App(Platform& platform, RuntimeObserver* observer, std::string save_name)
    : m_save_file(platform.files, platform.system, std::move(save_name))
    , m_context(m_state, m_save_file)
    , m_runtime(platform, m_context, observer)
{
    m_save_file.set_report(&platform.storage);
    add_scenes(m_runtime);
    // The reward controller loads the credit before any screen reads it, so it
    // comes first, at launch and after every restart. The ad controller lives
    // until its interstitial has been shown, so a restart before then creates it again.
    m_runtime.set_residents([this](Runtime& runtime, Runtime::Start) {
        runtime.create_resident<reward>();
        if (m_state.inter == 0)
            runtime.create_resident<oControl>();
    });
}

// The reward resident's first access, before the first screen, tells a file that cannot be read.
void App::start() { m_runtime.start(scenes::rm_start); }

void App::run_frame()
{
    if (m_save_file.unstored() || m_save_file.unreadable())
        auto const look = m_save_file.read();
    read_stored_again();
    m_runtime.run_frame();
    if (!m_save_file.unstored()) {
        m_frames_unstored = 0;
    } else if (++m_frames_unstored >= retry_frames) {
        m_frames_unstored = 0;
        m_save_file.retry();
    }
    read_stored_again();
}

// The file is the record: every value the screens and the reward loaded at
// their creation and keep is read from it again, the credit first, since it is
// written from memory. The screen shown stays.
void App::read_stored_again()
{
    if (!m_save_file.take_read_anew())
        return;
    auto const file = m_save_file.read();
    reward::read_stored(file, m_state);
    start_control::read_stored(file, m_state, to_datetime(m_runtime.platform().clock.now()));
    training_control::read_stored(file, m_state);
}

}
