#pragma once

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/notifications.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Local notifications for a platform that keeps them itself (the desktop, the
// web page): the pending ones live in a file of the app's private storage, so
// that they outlive the app as a phone's would.
class NotificationStore final : public Notifications {
public:
    struct Notification {
        int id { 0 };
        std::int64_t fire_at_us { 0 }; // microseconds since 30 December 1899
        std::string title;
        std::string body;
        std::string payload;
    };
    using Log = std::function<void(std::string_view)>;

    static constexpr std::string_view default_name = "notifications.txt";

    NotificationStore(FileStore&, Log, std::string name = std::string(default_name));

    // Reads the file; a missing file means none pending, a damaged line is
    // skipped. A file that cannot be read is kept: it is not written by this app.
    void load();
    // Writes the file if anything changed since it was last written; after a
    // failure (logged once), only at the next change.
    void flush();

    int schedule(const LocalTime& fire_at, std::string_view title, std::string_view body, std::string_view payload) override;
    std::vector<int> pending() const override;
    void cancel(int id) override;
    // In the order of their numbers.
    std::vector<Notification> notifications() const;

    // When the earliest pending one comes due (microseconds since 30 December 1899), if any.
    std::optional<std::int64_t> next_due_us() const;
    // Takes every notification due at `now` off the list, earliest first.
    std::vector<Notification> take_due(const LocalTime& now);

    // At launch: of the reminders that came due while the app was closed, the
    // most recent is the one the user opened; it is taken with all the others.
    std::optional<Notification> take_opened_at_launch(const LocalTime& now);

    // Counts the changes of the pending list, so that a follower (the units
    // that show reminders with the app closed) can tell when to follow.
    std::uint64_t revision() const { return m_revision; }

    static std::string serialise(int next_id, const std::vector<Notification>&);

private:
    void changed();
    int allocate_id();

    FileStore& m_files;
    Log m_log;
    std::string m_name;
    std::map<int, Notification> m_pending;
    int m_next_id { 1 };
    std::uint64_t m_revision { 0 };
    bool m_dirty { false };
    bool m_unreadable { false };
    bool m_write_failed { false };
    bool m_wait_for_change { false };
};

}
