#pragma once

#include "backends/reminders/desktop_notifier.h"
#include "backends/device/notification_store.h"
#include "platform/clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// A reminder that came due while the app was closed, shown on the desktop by
// a program of its own that the user's service manager starts at the fire
// time. It shows the one that came due most recently, once: what it showed is
// kept beside the pending reminders. The reminder stays pending, so the next
// start of the app, whether from the notification's "Open Korvane" or not,
// delivers it by the launch rule, once.
class ReminderDeliverer {
public:
    // What a delivery did, in the order it looks.
    enum class Outcome {
        Off, // reminders are turned off
        AppRunning, // the app holds the data folder and shows its reminders itself
        NothingDue,
        AlreadyShown, // the latest due one was shown before
        Shown,
        Failed, // see `problem`; nothing is marked shown that was not
    };
    struct Delivery {
        Outcome outcome { Outcome::NothingDue };
        NotificationStore::Notification reminder {};
        std::uint32_t desktop_id { 0 };
        std::string problem {};
    };

    static constexpr std::string_view shown_name = "reminders_shown.txt";

    ReminderDeliverer(std::string data_dir, const Clock&, DesktopNotifier&);

    // One delivery: takes the data folder's claim to read the reminders and
    // mark the one it shows, and gives the claim back before it returns.
    Delivery deliver(bool reminders_on);

    // Read without the claim while waiting for the user: whether the reminder
    // is still pending (the app, once started, takes it off), and the earliest
    // fire time later than now, in microseconds.
    bool still_pending(int id) const;
    std::optional<std::int64_t> next_fire_time() const;

    const std::string& data_dir() const { return m_data_dir; }

private:
    std::vector<NotificationStore::Notification> pending(FileStore&) const;

    std::string m_data_dir;
    const Clock& m_clock;
    DesktopNotifier& m_notifier;
};

std::string_view outcome_name(ReminderDeliverer::Outcome);

}
