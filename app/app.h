#pragma once

#include "runtime/runtime.h"
#include "state/app_controller.h"
#include "state/app_state.h"
#include "state/save_file.h"

#include <string>

namespace korvane {

struct Platform;

// The whole app on one platform: its shared values, its save file and its
// runtime, with the app's scenes and resident controllers registered.
class App {
public:
    explicit App(Platform&, RuntimeObserver* = nullptr, std::string save_name = std::string(SaveFile::default_name));

    void start();
    void post(InputEvent event) { m_runtime.post(std::move(event)); }
    // Runs a frame; changes that could not be stored are tried again every
    // `retry_frames` frames, counted here so that a run is the same every time.
    // While changes wait or the file cannot be read, each frame first looks
    // whether the file changed; values kept in memory from it are read again
    // whenever it was read anew.
    void run_frame();
    static constexpr int retry_frames = 90;

    Runtime& runtime() { return m_runtime; }
    AppState& state() { return m_state; }
    SaveFile& save_file() { return m_save_file; }

private:
    void read_stored_again();

    AppState m_state;
    SaveFile m_save_file;
    AppContext m_context;
    Runtime m_runtime;
    int m_frames_unstored { 0 };
};

}
