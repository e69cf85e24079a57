#include "backends/desktop/window.h"
#include "backends/desktop/window_options.h"

#include "runtime/number_text.h"
#include "backends/desktop/canvas_renderer.h"
#include "backends/desktop/desktop_session.h"
#include "backends/desktop/first_frame_cache.h"
#include "backends/desktop/presented_frame.h"
#include "backends/desktop/software_canvas.h"
#include "backends/desktop/sound.h"
#include "backends/desktop/start_ahead.h"
#include "backends/posix/data_folder.h"
#include "backends/posix/end_signals.h"
#include "backends/posix/posix_file_store.h"
#include "backends/posix/rescue.h"
#include "backends/text_forms/command_line.h"
#include "backends/posix/settings_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <limits>
#include <optional>
#include <poll.h>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korvane {

namespace {

// The pixels of a first frame kept, as they are read back and shown.
constexpr Uint32 first_frame_format = SDL_PIXELFORMAT_RGB888;

// Reads the options; a message in `error` when they are wrong.
std::optional<WindowOptions> parse_options(int argc, char** argv, std::string& error)
{
    WindowOptions options;
    options.data_dir = default_data_dir();
    if (auto fault = parse_command_line(window_option_table(options), std::span(argv, static_cast<size_t>(argc)))) {
        error = *fault;
        return std::nullopt;
    }
    return options;
}

// Digits and signs come as text (SDL_TEXTINPUT), so that the entry gets what was typed as it was typed.
std::optional<Key> key_of(const SDL_Keysym& keysym)
{
    switch (keysym.sym) {
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_TAB:
        return keysym.mod & KMOD_SHIFT ? Key::BackTab : Key::Tab;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_c:
        return keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI) ? std::nullopt : std::optional(Key::Coach);
    default:
        return std::nullopt;
    }
}

// The coach's voice, made by the build: beside the installed art, else in the build's folder.
std::string find_voice_folder(const std::string& assets)
{
    std::error_code error;
    if (std::filesystem::is_directory(assets + "/voice", error))
        return assets + "/voice";
#ifdef KORVANE_BUILD_VOICE
    return KORVANE_BUILD_VOICE;
#else
    return assets + "/voice";
#endif
}

// A portrait window that fits the screen, the canvas's shape.
void default_window_size(int& width, int& height)
{
    SDL_Rect usable { 0, 0, 0, 0 };
    int const available = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 ? usable.h : 900;
    height = std::min(static_cast<int>(canvas_height), static_cast<int>(available * 0.9));
    width = static_cast<int>(std::lround(height * canvas_width / canvas_height));
}

// The launcher icon the art ships, or else the main menu's emblem.
void set_window_icon(SDL_Window* window, const AssetManifest& manifest, const std::string& folder)
{
    std::string file = folder + "/images/app_icon.svg";
    if (auto const* icon = manifest.sprite("spr_icon"); ::access(file.c_str(), R_OK) != 0 && icon && !icon->frames.empty())
        file = folder + "/" + icon->frames.front();
    SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
    if (!source)
        return;
    if (SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, 128, 128)) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
    SDL_RWclose(source);
}

// SDL's video and renderer, given back in the right order on every path.
struct Video {
    SDL_Window* window { nullptr };
    SDL_Renderer* renderer { nullptr };
    ~Video()
    {
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
};

bool is_set(const char* name)
{
    char const* value = std::getenv(name);
    return value && *value;
}

// The window and what draws in it; a message in `error` when they cannot be had.
bool open_window(Video& video, const WindowOptions& options, std::string& error)
{
    int width = options.width;
    int height = options.height;
    if (width == 0)
        default_window_size(width, height);
    video.window = SDL_CreateWindow("Korvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!video.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(video.window, 192, 300);
    // SDL's own rasteriser draws a frame of the app in well under a millisecond and
    // spares the GL driver's start-up time and memory; where it cannot reach the
    // window, the GPU renderer does. SDL_RENDER_DRIVER still chooses when it is set.
    if (!is_set("SDL_RENDER_DRIVER")) {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!video.renderer)
        video.renderer = SDL_CreateRenderer(video.window, -1, 0);
    if (!video.renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    // Typed characters arrive as text in the keyboard's own layout and script.
    SDL_StartTextInput();
    return true;
}

// A left mouse press or a finger down, as a point on the canvas.
std::optional<Point> tap_of(const SDL_Event& event, SDL_Window* window)
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        return canvas_point(w, h, { double(event.button.x), double(event.button.y) });
    if (event.type == SDL_FINGERDOWN)
        return canvas_point(w, h, { event.tfinger.x * w, event.tfinger.y * h });
    return std::nullopt;
}

// The first frame on screen: a picture kept of it at the last start, or drawn.
enum class FirstShown { Kept, Drawn };

void report_first_frame(std::chrono::steady_clock::time_point started, FirstShown shown)
{
    auto const ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    timespec wall {};
    clock_gettime(CLOCK_REALTIME, &wall);
    std::cerr << "korvane: first frame on screen " << ms << " ms after start (unix time " << wall.tv_sec << '.'
              << std::to_string(1'000'000'000 + wall.tv_nsec).substr(1) << ")\n";
    if (shown == FirstShown::Kept)
        std::cerr << "korvane: the picture kept from the last start was shown first\n";
}

// Shows the picture kept if it is of the app's first frame in this window; whether it did. Its
// texture is made while the app's start may still be running.
bool show_kept(SDL_Renderer* renderer, const FirstFrameCache::Picture& picture, StartAhead& ahead, int width, int height,
    const Viewport& viewport)
{
    if (picture.width() != width || picture.height() != height)
        return false;
    SDL_Texture* texture = SDL_CreateTexture(renderer, first_frame_format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture)
        return false;
    bool const ready = SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE) == 0
        && SDL_UpdateTexture(texture, nullptr, picture.pixels(), width * 4) == 0;
    auto const content = ahead.first_frame_content();
    bool const shown = ready && content && picture.key() == first_frame_key(*content, width, height, viewport)
        && SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0;
    if (shown)
        SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
    return shown;
}

// Keeps the first frame drawn, whose content the start told, for the next start, unless it is not
// one to keep: read back from a drawing of it again, as a window's contents once presented are the
// renderer's, then written on a thread of its own.
std::future<void> keep_first_frame(const FirstFrameCache& cache, std::optional<std::uint64_t> content, SDL_Renderer* renderer,
    CanvasRenderer& canvas, const WindowFrame& shown)
{
    int width = 0;
    int height = 0;
    if (cache.folder().empty() || !content || shown.ripple || shown.focus || SDL_GetRendererOutputSize(renderer, &width, &height) != 0)
        return {};
    canvas.draw_frame(shown.list, shown.banner, &shown.overlays);
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    if (SDL_RenderReadPixels(renderer, nullptr, first_frame_format, pixels.data(), width * 4) != 0)
        return {};
    std::uint64_t const key = first_frame_key(*content, width, height, shown.viewport);
    return std::async(std::launch::async, [&cache, key, width, height, pixels = std::move(pixels)] {
        if (auto kept = cache.keep(key, width, height, pixels); kept.is_error())
            std::cerr << "korvane: the first frame is not kept for the next start: " << kept.error().message << " ("
                      << kept.error().reason << ")\n";
    });
}

// However long the loop waits for events, an end signal ends the wait: a thread
// turns the signal's wake-up into SDL_QUIT, which the loop meets as a close.
class SignalWatch {
public:
    SignalWatch()
    {
        if (::pipe2(m_stop, O_CLOEXEC) != 0)
            m_stop[0] = m_stop[1] = -1;
        m_thread = std::thread([this] { watch(); });
    }
    ~SignalWatch()
    {
        m_done = true;
        if (m_stop[1] >= 0)
            (void)!::write(m_stop[1], "", 1);
        m_thread.join();
        for (int fd : m_stop) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

private:
    // Blocked until a signal or the end: a still window wakes for nothing. Without either pipe
    // it looks every 100 ms.
    void watch()
    {
        while (!m_done) {
            pollfd wake[] = { { EndSignals::wake_fd(), POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
            ::poll(wake, 2, wake[0].fd >= 0 && wake[1].fd >= 0 ? -1 : 100);
            if (EndSignals::received()) {
                SDL_Event quit {};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                return;
            }
        }
    }

    std::atomic<bool> m_done { false };
    int m_stop[2] { -1, -1 };
    std::thread m_thread;
};

// Ctrl+R: "Reminders: on/off".
bool is_reminders_switch(const SDL_Event& event)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_r && (event.key.keysym.mod & KMOD_CTRL) != 0;
}

bool is_paste(const SDL_Event& event)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_v && (event.key.keysym.mod & KMOD_CTRL) != 0;
}

void paste(DesktopSession& session)
{
    if (!SDL_HasClipboardText())
        return;
    char* text = SDL_GetClipboardText();
    if (text)
        session.type(text);
    SDL_free(text);
}

// Whether the window may have lost what it showed, so that the next frame must be presented.
bool loses_contents(const SDL_Event& event)
{
    return event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET;
}

// Waits for the window's next event, or until `wake`; with no wake, for the next event alone.
void wait_for_event(std::optional<std::chrono::steady_clock::time_point> wake)
{
    if (!wake) {
        SDL_WaitEvent(nullptr);
        return;
    }
    auto const now = std::chrono::steady_clock::now();
    if (*wake <= now)
        return;
    // Rounded up: a wake a moment early finds its frame not yet due and waits again.
    auto const wait = std::chrono::ceil<std::chrono::milliseconds>(*wake - now);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<std::int64_t>(wait.count(), std::numeric_limits<int>::max())));
}

// The frame loop. Frames follow the clock: the k-th frame after the first has its slot at the
// first frame's time + k / 30 s. The window sleeps, blocked on its events, until the next frame
// that may change what it shows (an alarm, an animation's next picture) or a service's change
// (DesktopSession::frames_to_wake, DesktopPlatform::until_service_change); when it wakes, the
// frames in between run at once, each told its slot's time, and only the last is drawn. Input
// first runs the frames already due, so that it reaches the frame it came in; then that frame,
// and the next one, which draws the screen it led to, run at once, and their slots are skipped,
// so that the frames keep their phase.
// The app's first frame has run already: the loop draws it first, over a picture kept of it if one is shown.
void run_loop(Video& video, DesktopPlatform& platform, DesktopSession& session, CanvasRenderer& canvas, SoundPlayer& sound,
    const WindowOptions& options, std::chrono::steady_clock::time_point started, FirstShown first_shown,
    const std::function<void(const WindowFrame&)>& after_first_frame)
{
    using clock = std::chrono::steady_clock;
    auto const period = std::chrono::nanoseconds(1'000'000'000 / 30);
    // After a long sleep or stall the frames missed run at once, up to this many (10 minutes).
    constexpr long long max_catch_up = 30 * 60 * 10;
    constexpr long long input_frames = 2;
    // Loading stops this long before the next frame is due: no piece takes longer.
    auto const load_margin = std::chrono::milliseconds(8);
    auto anchor = clock::now();
    auto const slot = [&](long long frame) { return clock::time_point(anchor + frame * period); };
    long long ran = 0; // frames run since the first
    long long run_to = 0; // the frame input asked to run by, ahead of the clock
    long long frames = 0;
    // An animation wakes the window only for the frames in which it shows another picture.
    Runtime::AnimationPace const pace = [&](std::string_view image, std::uint64_t frame) {
        return next_animation_change(canvas.manifest().sprite(image), frame);
    };
    auto const run_due = [&] {
        auto const now = clock::now();
        long long const on_clock = (now - anchor) / period;
        if (on_clock - ran > max_catch_up)
            ran = on_clock - max_catch_up;
        for (long long const last = std::max(on_clock, run_to); ran < last; ++ran, ++frames) {
            platform.set_frame_time(ran < on_clock ? slot(ran + 1) : now);
            session.frame();
        }
    };
    size_t reported = 0;
    PresentedFrame presented;
    for (;;) {
        if (EndSignals::received())
            return;
        // Events are read only once the first frame is drawn, so that it waits for none: before it
        // nothing is on screen to tap, and the window's own news (shown, exposed, sized) is met by
        // the frame that follows.
        SDL_Event event;
        bool caught_up = false;
        while (frames > 0 && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                return;
            if (loses_contents(event))
                presented.forget();
            auto const at = tap_of(event, video.window);
            auto const key = event.type == SDL_KEYDOWN ? key_of(event.key.keysym) : std::nullopt;
            if (!at && !key && event.type != SDL_TEXTINPUT && !is_paste(event) && !is_reminders_switch(event))
                continue;
            if (!caught_up)
                run_due();
            caught_up = true;
            if (at)
                session.tap(*at, canvas);
            else if (event.type == SDL_TEXTINPUT)
                session.type(event.text.text);
            else if (is_paste(event))
                paste(session);
            else if (is_reminders_switch(event))
                platform.set_reminders(!platform.reminders_on());
            else
                session.key(*key);
            run_to = std::max(run_to, ran + input_frames);
        }

        if (frames > 0)
            run_due();
        if (platform.take_open_request())
            SDL_RaiseWindow(video.window);
        int output_w = 0;
        int output_h = 0;
        SDL_GetRendererOutputSize(video.renderer, &output_w, &output_h);
        canvas.set_viewport(fit_canvas(output_w, output_h));
        auto const& list = session.app().runtime().draw_list();
        auto const* focused = session.focus().focused();
        WindowFrame const shown { list, platform.banner_shown(), platform.overlays(), session.ripple(), canvas.viewport(),
            focused ? std::optional(canvas.focus_ring(*focused)) : std::nullopt };
        if (presented.changes(shown, canvas)) {
            canvas.draw_frame(list, shown.banner, &shown.overlays, shown.ripple ? &*shown.ripple : nullptr,
                shown.focus ? &*shown.focus : nullptr);
            SDL_RenderPresent(video.renderer);
        }

        if (frames == 0) {
            frames = 1;
            anchor = clock::now();
            if (options.report_timing && first_shown == FirstShown::Drawn)
                report_first_frame(started, first_shown);
            after_first_frame(shown);
        }
        if (session.quit_chosen() || (options.quit_after_frames > 0 && frames >= options.quit_after_frames))
            return;

        // What the screens shown have not needed yet comes in while the frame's time lasts.
        while (clock::now() + load_margin < slot(ran + 1) && canvas.load_pending()) { }
        for (; reported < canvas.problems().size(); ++reported)
            std::cerr << "korvane: " << canvas.problems()[reported] << '\n';

        // A run that quits after a count of frames runs every one, as does loading.
        std::optional<clock::time_point> wake;
        if (canvas.load_pending() || options.quit_after_frames > 0 || run_to > ran) {
            wake = slot(ran + 1);
        } else {
            if (auto const next = session.frames_to_wake(pace))
                wake = slot(ran + static_cast<long long>(*next));
            // A service's change is read by the first frame whose slot is at or after it.
            if (auto const until = platform.until_service_change()) {
                auto const change = clock::now() + *until;
                long long const frame = std::max<long long>(ran + 1, (change - anchor + period - std::chrono::nanoseconds(1)) / period);
                wake = std::min(wake.value_or(clock::time_point::max()), slot(frame));
            }
        }
        // The sound device closes a second after the last sound, and the wait wakes for it.
        sound.close_if_quiet();
        if (auto const quiet = sound.quiet_at())
            wake = std::min(wake.value_or(clock::time_point::max()), *quiet);
        wait_for_event(wake);
    }
}

}

int run_window(std::string_view program, int argc, char** argv, std::chrono::steady_clock::time_point started)
{
    std::string error;
    auto parsed = parse_options(argc, argv, error);
    if (!parsed) {
        std::cerr << "korvane: " << error << "\nusage: " << program << ' ' << option_synopsis(window_options()) << "\n       " << program
                  << " --help shows every option\n";
        return 2;
    }
    WindowOptions const& options = *parsed;

    if (auto made = make_folders(options.data_dir); made.is_error()) {
        std::cerr << "korvane: " << made.error().message << '\n';
        return 1;
    }
    // The choice is the user's, for every data folder; the units are the data folder's.
    std::string const config_folder = default_config_dir();
    SettingsFile settings(config_folder);
    if (options.reminders) {
        if (auto kept = settings.set(reminders_setting, *options.reminders ? "on" : "off"); kept.is_error())
            std::cerr << "korvane: the reminders setting is not kept: " << kept.error().message << '\n';
        std::cerr << "korvane: Reminders: " << (*options.reminders ? "on" : "off") << '\n';
    }
    bool const reminders_on = options.reminders.value_or(settings.flag(reminders_setting, true));
    if (options.coach) {
        if (auto kept = settings.set(coach_setting_key, key_of(*options.coach)); kept.is_error())
            std::cerr << "korvane: the coach's setting is not kept: " << kept.error().message << '\n';
    }
    auto const coach = options.coach.value_or(coach_setting_from(settings.get(coach_setting_key).value_or("")).value_or(CoachSetting::VoiceAndChime));
    ReminderSchedule::Options schedule;
    schedule.places = places_for(options.data_dir);
    schedule.log = [](std::string_view line) { std::cerr << "korvane: " << line << '\n'; };
    // Off takes the units away at once, even while another app has the folder.
    if (!reminders_on && !schedule.places.config_home.empty())
        ReminderSchedule(schedule).remove();
    bool const units_possible = !schedule.places.deliverer.empty() && !schedule.places.config_home.empty();
    if (!units_possible)
        std::cerr << "korvane: reminders show only while the app runs: no korvane-reminders installed with the program\n";

    // One app per data folder: a second one says so and stops, touching no file.
    DbusNotifier notifier;
    DesktopPlatform::Options platform_options;
    platform_options.data_dir = options.data_dir;
    platform_options.coach = coach;
    platform_options.claim_wait = std::chrono::milliseconds(1500);
    platform_options.notifier = &notifier;
    platform_options.reminders_on = reminders_on;
    platform_options.settings_folder = config_folder;
    if (units_possible)
        platform_options.schedule = std::move(schedule);
    platform_options.interstitial_delay = std::chrono::milliseconds(static_cast<long long>(options.ad_delay_seconds * 1000));
    DesktopPlatform platform(platform_options);
    auto const& claim = platform.folder_claim();
    if (claim.is_error()) {
        std::cerr << "korvane: cannot claim the data folder: " << claim.error().message << '\n';
        return 1;
    }
    if (claim.value() == FolderClaim::InUse) {
        std::string const sentence = already_running(options.data_dir);
        std::cerr << "korvane: " << sentence << '\n';
        if (is_set("DISPLAY") || is_set("WAYLAND_DISPLAY"))
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Korvane", sentence.c_str(), nullptr);
        return 1;
    }

    // From here the end signals end the loop as a quit does; SDL leaves them to us.
    EndSignals const signals;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    std::string no_display;
    if (!is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY") && !is_set("SDL_VIDEODRIVER"))
        no_display = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    auto const say_no_display = [&] {
        std::cerr << "korvane: no display to open the window on (" << no_display
                  << "); run it headless instead: " << program << " --headless [--script FILE]\n";
        return 1;
    };
    if (!no_display.empty())
        return say_no_display();

    std::string const assets = find_assets_folder(options.assets);
    auto manifest = load_manifest(assets);
    if (manifest.is_error()) {
        std::cerr << "korvane: " << manifest.error().message << "; drawing placeholders\n";
        manifest = AssetManifest {};
    }
    // Declared first, SDL goes last: after the thread below and every texture, font and sound.
    Video video;
    SoundPlayer sound;
    platform.system().set_sound(&sound);
    platform.cues().set_sound(&sound);
    DesktopSession session(platform);
    platform.system().set_video(DesktopSystem::Video::Starting);
    TtfLibrary ttf(TtfLibrary::Start::Later);
    // The renderer comes once the window is open; the first frame is prepared before.
    CanvasRenderer canvas(nullptr, std::move(manifest.value()), assets);
    FirstFrameCache const cache(default_cache_dir());
    std::future<void> keeping;
    // With a picture of the last first frame kept, SDL's video starts before the thread
    // ahead, since it takes a third longer beside any second thread, and the thread's
    // work beyond the app's start waits until the picture is on screen. Without one, the
    // thread's work is longer than what that costs, and goes first.
    std::optional<FirstFrameCache::Picture> kept = cache.load();
    std::optional<StartAhead> ahead;
    if (!kept) {
        ahead.emplace(session, canvas, ttf);
        if (options.width > 0)
            ahead->set_scale(fit_canvas(options.width, options.height).scale);
    }

    // Touches come as finger events; SDL's mouse copies of them would tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        no_display = SDL_GetError();
        return say_no_display();
    }
    SignalWatch const signal_watch;
    if (kept)
        ahead.emplace(session, canvas, ttf, StartAhead::Libraries::WithScale);
    if (!open_window(video, options, error)) {
        std::cerr << "korvane: " << error << '\n';
        return 1;
    }
    int output_w = 0;
    int output_h = 0;
    SDL_GetRendererOutputSize(video.renderer, &output_w, &output_h);
    Viewport const viewport = fit_canvas(output_w, output_h);
    FirstShown first_shown = FirstShown::Drawn;
    if (kept && show_kept(video.renderer, *kept, *ahead, output_w, output_h, viewport)) {
        first_shown = FirstShown::Kept;
        if (options.report_timing)
            report_first_frame(started, first_shown);
    }
    kept.reset();
    ahead->set_scale(viewport.scale);
    auto const content = ahead->first_frame_content();
    ahead->finish();
    platform.system().set_video(DesktopSystem::Video::Started);
    canvas.set_renderer(video.renderer);
    // The first frame plays no sound and shows no icon: both wait until it is on screen.
    auto const after_first_frame = [&](const WindowFrame& shown) {
        if (first_shown == FirstShown::Drawn)
            keeping = keep_first_frame(cache, content, video.renderer, canvas, shown);
        set_window_icon(video.window, canvas.manifest(), assets);
        if (sound.open(canvas.manifest(), assets))
            sound.load_folder(find_voice_folder(assets));
    };
    run_loop(video, platform, session, canvas, sound, options, started, first_shown, after_first_frame);
    // Changes that never reached the save file outlive the window in a rescue file.
    auto& save_file = session.app().save_file();
    save_file.retry();
    platform.flush();
    if (auto* reminders = platform.schedule())
        reminders->start_waiter();
    platform.rescues().finish(SaveFile::default_name, save_file.unstored_text(), save_file.unreadable() ? Rescued::Unreadable : Rescued::Unstored);
    return platform.rescues().exit_status(end_status(EndSignals::received()));
}

}
