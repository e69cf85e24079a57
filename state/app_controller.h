#pragma once

#include "runtime/controller.h"
#include "runtime/runtime.h"
#include "state/app_state.h"

namespace korvane {

class SaveFile;

// What every controller of the app shares: the app-wide values and the save file.
struct AppContext final : RuntimeContext {
    AppContext(AppState& state_, SaveFile& save_file_) : state(state_), save_file(save_file_) { }
    AppState& state;
    SaveFile& save_file;
};

// A controller of this app: a runtime controller that also reaches the shared
// values and the save file. Its runtime runs with an AppContext.
class AppController : public Controller {
protected:
    AppState& state() { return context().state; }
    SaveFile& save_file() { return context().save_file; }

private:
    AppContext& context() { return static_cast<AppContext&>(runtime().context()); }
};

}
