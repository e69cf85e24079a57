#pragma once

#include "platform/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// What starts the deliverer at the reminders' fire times with the app closed,
// written by the app for its own data folder into the user's config folder:
// a systemd user timer and service where a user manager runs, else an XDG
// autostart entry whose deliverer waits for the fire times from the next login.
struct ReminderUnitPlaces {
    std::string config_home; // $XDG_CONFIG_HOME, else ~/.config
    std::string deliverer; // the korvane-reminders program
    std::string data_dir; // absolute

    std::string name() const; // korvane-reminders-HASH, one per data folder
    std::string systemd_folder() const;
    std::string service_path() const;
    std::string timer_path() const;
    std::string wants_link() const; // what `systemctl --user enable` makes
    std::string autostart_path() const;
};

// The places for one of the app's data folders: this user's config folder,
// and the deliverer installed beside the running program (none when missing).
ReminderUnitPlaces places_for(const std::string& data_dir);

// The "Reminders: on/off" choice's key in the platform's settings file: "on" or "off".
inline constexpr std::string_view reminders_setting = "reminders";

// The files' contents; nothing when the folder or the program cannot be written
// into them (a line break in a name). Fire times are local microseconds since
// 30 December 1899; those outside the years 1970 to 2199 are left out.
std::optional<std::string> service_unit(const ReminderUnitPlaces&);
std::optional<std::string> timer_unit(const ReminderUnitPlaces&, const std::vector<std::int64_t>& fire_times);
std::optional<std::string> autostart_entry(const ReminderUnitPlaces&);

// Keeps the units in step with the pending reminders and the reminders setting.
class ReminderSchedule {
public:
    // Runs the commands (each an argv) one after the other, the next only once
    // the one before succeeded, without waiting for them; the default spawns them.
    using Run = std::function<void(const std::vector<std::vector<std::string>>&)>;
    using Log = std::function<void(std::string_view)>;
    struct Options {
        ReminderUnitPlaces places;
        // Whether the user's service manager runs; found out when not given.
        std::optional<bool> user_manager;
        Run run;
        Log log;
    };
    explicit ReminderSchedule(Options);

    // Writes the units for these fire times when they differ from what is written
    // (and enables the timer), or removes them when reminders are off or none is
    // pending. Whether the files are as asked.
    bool update(bool reminders_on, const std::vector<std::int64_t>& fire_times);
    // Removes every file written for the data folder, both kinds.
    bool remove();
    // Where the autostart entry stands in for the service manager, the app
    // closing starts its deliverer too: else nothing would show the reminders
    // until the next login. A waiter already running keeps its place.
    void start_waiter();

    bool user_manager() const { return m_user_manager; }
    const ReminderUnitPlaces& places() const { return m_places; }

private:
    bool write_if_changed(const std::string& path, const std::string& contents, bool& changed);
    bool remove_file(const std::string& path, bool& changed);

    ReminderUnitPlaces m_places;
    bool m_user_manager;
    Run m_run;
    Log m_log;
};

// Whether a systemd user manager runs for this session ($XDG_RUNTIME_DIR/systemd/private).
bool user_manager_runs();

// The program beside the running one's own file, by name; empty when there is none.
std::string program_beside_self(std::string_view name);

// The folder made absolute, without following links.
std::string absolute_folder(const std::string& folder);

}
