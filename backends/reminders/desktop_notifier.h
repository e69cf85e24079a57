#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// What the user did with a notification shown on the desktop.
enum class NotificationAnswer { Opened, Closed, None };

// The desktop's notification service, as the deliverer and the window use it.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Shows a notification whose default action is "Open Korvane"; its number
    // on the desktop, or nothing (with why in `error`) when it could not be shown.
    virtual std::optional<std::uint32_t> show(std::string_view title, std::string_view body, std::string& error) = 0;
    virtual void close(std::uint32_t id) = 0;
    // Waits up to `milliseconds` (0: only what has arrived already) for what
    // the user did with notification `id`.
    virtual NotificationAnswer wait(std::uint32_t id, int milliseconds) = 0;
};

inline constexpr std::string_view open_action_label = "Open Korvane";

// org.freedesktop.Notifications on the session bus, through GLib's GDBus.
// GIO is opened at the first notification, not linked: a start never maps it
// and the libraries it pulls in, and a notification on a desktop without it
// fails with a message like one without a session bus.
class DbusNotifier final : public DesktopNotifier {
public:
    DbusNotifier();
    ~DbusNotifier() override;
    DbusNotifier(const DbusNotifier&) = delete;
    DbusNotifier& operator=(const DbusNotifier&) = delete;

    std::optional<std::uint32_t> show(std::string_view title, std::string_view body, std::string& error) override;
    void close(std::uint32_t id) override;
    NotificationAnswer wait(std::uint32_t id, int milliseconds) override;

    struct Bus;

private:
    bool connect(std::string& error);

    Bus* m_bus { nullptr };
};

}
