#include "app/app.h"

#include "app/start_control.h"
#include "platform/platform.h"
#include "records/record_control.h"
#include "records/setting_control.h"
#include "rewards/prize.h"
#include "rewards/reward.h"
#include "services/oControl.h"
#include "training/training_control.h"

namespace korvane {

namespace {

AppWiring app_wiring()
{
    AppWiring wiring;
    // The reward controller loads the credit before any screen reads it, so it
    // comes first, at launch and after every restart. Advertising starts once, with the app.
    wiring.create_residents = [](Runtime& runtime, AppWiring::Start start) {
        runtime.create_resident<reward>();
        if (start == AppWiring::Start::Launch)
            runtime.create_resident<oControl>();
    };
    wiring.open_scene = [](Runtime& runtime, Scene scene) {
        switch (scene) {
        case Scene::rm_start:
            runtime.create<start_control>();
            break;
        case Scene::rm_training:
            runtime.create<training_control>();
            break;
        case Scene::rm_prize:
            runtime.create<prize>();
            break;
        case Scene::rm_record:
            runtime.create<record_control>();
            break;
        case Scene::rm_setting:
            runtime.create<setting_control>();
            break;
        }
    };
    return wiring;
}

}

App::App(Platform& platform, RuntimeObserver* observer, std::string save_name)
    : m_save_file(platform.files, platform.system, std::move(save_name))
    , m_runtime(platform, m_state, m_save_file, app_wiring(), observer)
{
}

}
