#include "backends/desktop/desktop_platform.h"

#include "platform/calendar.h"
#include "backends/desktop/sound.h"
#include "backends/shared/graph_json.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// Shows a notification on the desktop through notify-send where it is
// installed; started without a shell, so no text is ever interpreted.
pid_t show_desktop_notification(std::string_view title, std::string_view body)
{
    if (!std::getenv("DISPLAY"))
        return 0;
    std::string program = find_on_path("notify-send");
    if (program.empty())
        return 0;
    std::string title_text(title);
    std::string body_text(body);
    std::string app_name = "--app-name=Korvane";
    char* argv[] = { program.data(), app_name.data(), title_text.data(), body_text.data(), nullptr };
    pid_t child = 0;
    return posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) == 0 ? child : 0;
}

}

namespace {
SystemClock const system_clock;
}

DesktopPlatform::DesktopPlatform(Options options)
    : m_data_dir(std::move(options.data_dir))
    , m_files(m_data_dir)
    , m_random(options.seed)
    , m_platform { *this, m_files, *this, m_random, *this, *this, *this, *this, m_storage }
    , m_clock(options.clock ? options.clock : &system_clock)
    , m_sound(options.sound)
    , m_interstitial_delay(options.interstitial_delay)
    , m_notifications(m_files, [this](std::string_view line) { log(line); })
{
    m_files.set_log([this](std::string_view line) { log(line); });
    m_notifications.load();
    if (auto remembered = m_files.read(login_name); !remembered.is_error() && remembered.value() == allowed_login)
        m_login_status = LoginStatus::Authorised;
}

DesktopPlatform::~DesktopPlatform() { flush(); }

void DesktopPlatform::flush() { m_notifications.flush(); }

void DesktopPlatform::reap_notifiers()
{
    std::erase_if(m_children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

LocalTime DesktopPlatform::now() const { return m_clock->now(); }

OperatingSystem DesktopPlatform::operating_system() const
{
    return std::string_view(SDL_GetPlatform()) == "iOS" ? OperatingSystem::iOS : OperatingSystem::Other;
}

void DesktopPlatform::keep_awake() { SDL_DisableScreenSaver(); }

void DesktopPlatform::play_sound(std::string_view sound)
{
    if (m_sound)
        m_sound->play(sound);
}

void DesktopPlatform::open_link(std::string_view url)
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

void DesktopPlatform::log(std::string_view line) { std::cerr << line << '\n'; }

void DesktopPlatform::show_message(MessageKind kind, std::string_view text) { m_overlays.push_message(kind, text); }

int DesktopPlatform::ask_integer(std::string_view prompt, long long preset)
{
    int const id = m_next_question++;
    m_overlays.push_question(id, prompt, preset);
    return id;
}

int DesktopPlatform::schedule(const LocalTime& fire_at, std::string_view title, std::string_view body, std::string_view payload)
{
    return m_notifications.schedule(fire_at, title, body, payload);
}

std::vector<int> DesktopPlatform::pending() const { return m_notifications.pending(); }

void DesktopPlatform::cancel(int id) { m_notifications.cancel(id); }

std::vector<InputEvent> DesktopPlatform::take_due_notifications()
{
    std::vector<InputEvent> events;
    for (auto const& due : m_notifications.take_due(now())) {
        if (pid_t child = show_desktop_notification(due.title, due.body))
            m_children.push_back(child);
        events.emplace_back(NotificationDelivered { due.id });
    }
    return events;
}

void DesktopPlatform::initialise(std::string_view, std::string_view) { }

void DesktopPlatform::add_banner() { m_banner = true; }

void DesktopPlatform::load_interstitial() { m_interstitial_ready_at = std::chrono::steady_clock::now() + m_interstitial_delay; }

bool DesktopPlatform::interstitial_ready()
{
    return m_interstitial_ready_at && std::chrono::steady_clock::now() >= *m_interstitial_ready_at;
}

void DesktopPlatform::show_interstitial()
{
    if (!interstitial_ready())
        return;
    m_interstitial_ready_at.reset();
    m_overlays.push_interstitial();
}

void DesktopPlatform::initialise() { }

void DesktopPlatform::log_in(const std::vector<std::string>& permissions)
{
    if (m_overlays.login_open())
        return;
    std::string list;
    for (auto const& permission : permissions)
        list += (list.empty() ? "" : ", ") + permission;
    m_login_status = LoginStatus::Pending;
    m_overlays.push_login(list.empty() ? "none" : list);
}

void DesktopPlatform::graph_request(std::string_view path, std::string_view method, std::vector<GraphField> fields)
{
    // The request waits in the outbox; the log says only that one was made.
    std::string line = graph_request_json(path, method, fields);
    line += '\n';
    if (auto appended = m_files.append(outbox_name, line); appended.is_error())
        log("facebook stand-in: " + appended.error().message);
}

std::optional<InputEvent> DesktopPlatform::settle(const OverlayOutcome& outcome)
{
    if (auto const* answer = std::get_if<QuestionAnswer>(&outcome))
        return *answer;
    if (auto const* login = std::get_if<LoginAnswer>(&outcome)) {
        m_login_status = login->allowed ? LoginStatus::Authorised : LoginStatus::Denied;
        remember_login(login->allowed ? LoginMemory::Allowed : LoginMemory::Forgotten);
    }
    return std::nullopt;
}

// An allowed login is kept in the data folder, as a real one outlives the app,
// until the user denies one.
void DesktopPlatform::remember_login(LoginMemory memory)
{
    auto const done = memory == LoginMemory::Allowed ? m_files.replace(login_name, allowed_login) : m_files.remove(login_name);
    if (done.is_error())
        log("facebook stand-in: cannot " + std::string(memory == LoginMemory::Allowed ? "remember" : "forget") + " the login: "
            + done.error().message);
}

}
