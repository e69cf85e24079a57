/*
 * Starts a desktop platform and session on a test's folder and clock, and reads back the overlay
 * texts and the stored credit.
 */
#include "launch.h"

namespace korvane::testing {

Launch::Launch(const TempFolder& folder, LocalTime now, DesktopNotifier* notifier, bool reminders_on)
{
    m_clock.m_now = now;
    DesktopPlatform::Options options;
    options.data_dir = folder.path();
    options.clock = &m_clock;
    options.seed = 1;
    options.interstitial_delay = std::chrono::hours(1);
    options.notifier = notifier;
    options.reminders_on = reminders_on;
    m_platform = std::make_unique<DesktopPlatform>(options);
    m_session = std::make_unique<DesktopSession>(*m_platform);
    m_session->start();
    for (int i = 0; i < 3; ++i)
        m_session->frame();
}

std::string Launch::messages() const
{
    std::string text;
    for (auto const& overlay : m_platform->overlays().stack())
        text += overlay.text + '\n';
    return text;
}

std::string stored_credit(const TempFolder& folder)
{
    auto const text = read_file(folder.file("savedata.ini"));
    auto const at = text.find("Credit=");
    // With "Credit=" at 10 and the line end at 21, 21 - 10 - 7 takes 4 characters; without a line
    // end the count is huge and substr stops at the text's end.
    return at == std::string::npos ? std::string("none") : text.substr(at + 7, text.find_first_of("\r\n", at) - at - 7);
}

}
