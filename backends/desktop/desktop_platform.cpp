#include "backends/desktop/desktop_platform.h"

#include "platform/calendar.h"
#include "backends/desktop/sound.h"
#include "backends/posix/settings_file.h"
#include "backends/posix/system_clock.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <thread>
#include <unistd.h>

namespace korvane {

namespace {

// The program's path in a folder of $PATH, or "" when none has it.
std::string find_on_path(std::string_view name)
{
    char const* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        size_t const colon = folders.find(':');
        std::string candidate = std::string(folders.substr(0, colon)) + "/" + std::string(name);
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        folders = colon == std::string_view::npos ? std::string_view {} : folders.substr(colon + 1);
    }
    return {};
}

}

namespace {
SystemClock system_clock;

std::chrono::microseconds since_epoch(std::chrono::steady_clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch());
}

std::chrono::microseconds steady_now() { return since_epoch(std::chrono::steady_clock::now()); }
}

OperatingSystem DesktopSystem::operating_system() const
{
    return std::string_view(SDL_GetPlatform()) == "iOS" ? OperatingSystem::iOS : OperatingSystem::Other;
}

void DesktopSystem::keep_awake()
{
    if (m_video == Video::Started)
        SDL_DisableScreenSaver();
    else
        m_awake_wanted = true;
}

void DesktopSystem::set_video(Video video)
{
    m_video = video;
    if (m_video == Video::Started && m_awake_wanted)
        SDL_DisableScreenSaver();
}

void DesktopSystem::play_sound(std::string_view sound)
{
    if (m_sound)
        m_sound->play(sound);
}

void DesktopSystem::open_link(std::string_view url)
{
    // SDL hands the link to the desktop's opener directly; no shell sees it.
    // On Linux it reports success even when there is no opener to start, so
    // the opener is looked for first.
    std::string const link(url);
#ifdef __linux__
    bool const opener = !find_on_path("xdg-open").empty();
#else
    bool const opener = true;
#endif
    if (opener && SDL_OpenURL(link.c_str()) == 0)
        return;
    log("cannot open " + link + (opener ? std::string(": ") + SDL_GetError() : std::string(": xdg-open is not installed")));
    m_overlays.show_notice("This link could not be opened.");
}

void DesktopSystem::log(std::string_view line) { std::cerr << line << '\n'; }

void DesktopDialogs::show_message(MessageKind kind, std::string_view text) { m_overlays.push_message(kind, text); }

int DesktopDialogs::ask_integer(std::string_view prompt, long long preset)
{
    int const id = m_next_question++;
    m_overlays.push_question(id, prompt, preset);
    return id;
}

DesktopPlatform::DesktopPlatform(Options options)
    : m_data_dir(std::move(options.data_dir))
    , m_files(m_data_dir)
    , m_claim(m_files.claim())
    , m_clock(options.clock ? *options.clock : system_clock)
    , m_random(options.seed)
    , m_notifications(m_files, [this](std::string_view line) { m_system.log(line); })
    , m_ads(m_views, [this] { return m_frame_time ? since_epoch(*m_frame_time) : steady_now(); }, options.interstitial_delay)
    , m_facebook(m_files, m_views, [this](std::string_view line) { m_system.log(line); })
    , m_platform { m_clock, m_files, m_system, m_random, m_dialogs, m_notifications, m_ads, m_facebook, m_storage, m_cues }
    , m_notifier(options.notifier)
    , m_reminders_on(options.reminders_on)
    , m_settings_folder(std::move(options.settings_folder))
{
    auto const waited_until = std::chrono::steady_clock::now() + options.claim_wait;
    while (!m_claim.is_error() && m_claim.value() == FolderClaim::InUse && std::chrono::steady_clock::now() < waited_until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_claim = m_files.claim();
    }
    m_system.set_sound(options.sound);
    m_cues.set_sound(options.sound);
    m_cues.set_setting(options.coach);
    m_files.set_log([this](std::string_view line) { m_system.log(line); });
    if (m_claim.is_error() || m_claim.value() != FolderClaim::Held)
        return;
    m_notifications.load();
    m_facebook.load();
    if (options.schedule)
        m_schedule.emplace(std::move(*options.schedule));
}

DesktopPlatform::~DesktopPlatform() { flush(); }

void DesktopPlatform::flush()
{
    m_notifications.flush();
    if (!m_schedule || m_scheduled_revision == m_notifications.revision())
        return;
    std::vector<std::int64_t> fire_times;
    for (auto const& pending : m_notifications.notifications())
        fire_times.push_back(pending.fire_at_us);
    m_schedule->update(m_reminders_on, fire_times);
    m_scheduled_revision = m_notifications.revision();
}

void DesktopPlatform::set_reminders(bool on)
{
    m_reminders_on = on;
    m_scheduled_revision.reset();
    if (keep_choice(reminders_setting, on ? "on" : "off", "reminders"))
        m_overlays.show_notice(on ? "Reminders: on" : "Reminders: off");
}

bool DesktopPlatform::keep_choice(std::string_view key, std::string_view value, std::string_view what)
{
    if (m_settings_folder.empty())
        return true;
    auto kept = SettingsFile(m_settings_folder).set(key, value);
    if (!kept.is_error())
        return true;
    m_system.log(std::string(what) + ": the choice is not kept: " + kept.error().message);
    m_overlays.show_notice("Korvane could not keep the choice.");
    return false;
}

bool DesktopPlatform::take_open_request()
{
    bool opened = false;
    std::erase_if(m_shown, [&](std::uint32_t id) {
        auto const answer = m_notifier->wait(id, 0);
        opened = opened || answer == NotificationAnswer::Opened;
        return answer != NotificationAnswer::None;
    });
    return opened;
}

std::optional<std::chrono::microseconds> DesktopPlatform::until_service_change()
{
    std::optional<std::chrono::microseconds> wait = m_ads.ready_in();
    if (auto due = m_notifications.next_due_us()) {
        auto const until = std::chrono::microseconds(std::max<std::int64_t>(0, *due - to_microseconds(m_clock.now())));
        wait = std::min(wait.value_or(until), until);
    }
    // A notification shown waits for the user's click, asked once a second rather than every frame.
    if (!m_shown.empty())
        wait = std::min(wait.value_or(std::chrono::seconds(1)), std::chrono::microseconds(std::chrono::seconds(1)));
    return wait;
}

std::vector<InputEvent> DesktopPlatform::take_due_notifications()
{
    std::vector<InputEvent> events;
    for (auto const& due : m_notifications.take_due(m_clock.now())) {
        events.emplace_back(NotificationDelivered { due.id });
        if (!m_notifier || !m_reminders_on)
            continue;
        std::string error;
        if (auto shown = m_notifier->show(due.title, due.body, error))
            m_shown.push_back(*shown);
        else if (!std::exchange(m_show_failed, true))
            m_system.log("reminders: " + error);
    }
    return events;
}

std::optional<InputEvent> DesktopPlatform::settle(const OverlayOutcome& outcome)
{
    if (auto const* answer = std::get_if<QuestionAnswer>(&outcome))
        return *answer;
    if (auto const* login = std::get_if<LoginAnswer>(&outcome))
        m_facebook.answer(login->allowed ? LoginChoice::Allow : LoginChoice::Deny);
    return std::nullopt;
}

void DesktopCues::cue(const Cue& cue)
{
    if (!m_sound || m_setting == CoachSetting::Off)
        return;
    std::vector<std::string> sounds;
    if (cue.chime)
        sounds.emplace_back(chime);
    if (m_setting == CoachSetting::VoiceAndChime)
        sounds.insert(sounds.end(), cue.words.begin(), cue.words.end());
    if (!sounds.empty())
        m_sound->play_all(sounds);
}

void DesktopPlatform::cycle_coach()
{
    auto const setting = next_after(m_cues.setting());
    m_cues.set_setting(setting);
    if (keep_choice(coach_setting_key, key_of(setting), "coach"))
        m_overlays.show_notice(label_of(setting));
}

}
