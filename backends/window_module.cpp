/*
 * Finds the window module on disk, loads it while the program runs and forwards calls to two
 * functions looked up in it by name. An object must come from open() before its other methods are
 * called: open() returns one only with both pointers set, and they are called without a further
 * check.
 */
#include "backends/window_module.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <vector>

namespace korvane {

namespace {

constexpr const char* module_name = "korvane-window.so";

// Beside the executable, as it is built; installed, in its library folder.
std::vector<std::filesystem::path> module_places()
{
    // The kernel's link names the running executable, so the search does not depend on how the
    // program was called.
    std::error_code error;
    auto const executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return { module_name };
    auto const folder = executable.parent_path();
    return { folder / module_name, folder / KORVANE_WINDOW_MODULE_FROM_BINARY / module_name };
}

}

std::optional<WindowModule> WindowModule::open(std::string& error)
{
    // The first place where the file exists decides: if it fails to load, the search ends with
    // that error and later places are not tried.
    for (auto const& place : module_places()) {
        std::error_code missing;
        if (!std::filesystem::exists(place, missing))
            continue;
        // Kept open for the process's life: its code runs until the end.
        void* handle = dlopen(place.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            // dlerror() may return null, which a std::string cannot be built from.
            char const* reason = dlerror();
            error = reason ? reason : "it cannot be opened";
            return std::nullopt;
        }
        WindowModule module;
        // The cast checks nothing, so the module's functions must match the header's signatures
        // exactly.
        module.m_run_window = reinterpret_cast<RunWindow*>(dlsym(handle, "korvane_run_window"));
        module.m_screenshot = reinterpret_cast<Screenshot*>(dlsym(handle, "korvane_screenshot"));
        if (!module.m_run_window || !module.m_screenshot) {
            error = place.string() + " is not this version's window module";
            return std::nullopt;
        }
        return module;
    }
    error = std::string(module_name) + " is not installed beside the program";
    return std::nullopt;
}

int WindowModule::run_window(std::string_view program, int argc, char** argv, std::chrono::steady_clock::time_point started) const
{
    // A string_view need not end in a null character; the copy does, and lives until the call
    // returns.
    std::string const name(program);
    auto const started_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count();
    return m_run_window(name.c_str(), argc, argv, static_cast<long long>(started_ns));
}

int WindowModule::screenshot(HeadlessSession& session, const std::string& file, const std::string& assets) const
{
    return m_screenshot(&session, &file, &assets);
}

}
