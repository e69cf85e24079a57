#pragma once

#include "backends/desktop/desktop_session.h"
#include "support/fixed_clock.h"
#include "support/temp_folder.h"

#include <memory>
#include <string>

namespace korvane::testing {

// The desktop app as a user starts it on a data folder, on a clock of the test's
// choosing, for a few frames; it holds the folder while it lives.
class Launch {
public:
    Launch(const TempFolder&, LocalTime now, DesktopNotifier* = nullptr, bool reminders_on = true);
    DesktopPlatform& platform() { return *m_platform; }
    DesktopSession& session() { return *m_session; }
    FixedClock& clock() { return m_clock; }
    // The message boxes shown, one a line.
    std::string messages() const;

private:
    FixedClock m_clock;
    std::unique_ptr<DesktopPlatform> m_platform;
    std::unique_ptr<DesktopSession> m_session;
};

// "Credit" as stored, or "none".
std::string stored_credit(const TempFolder&);

constexpr std::string_view bonus_message = "1000 Credit of Revisit Bonus Added. You may now take part in Lucky Draw!";

}
