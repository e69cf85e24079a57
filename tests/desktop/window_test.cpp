// The real window under a virtual X server, clicked with xdotool, against the
// headless rendering of the same frames.
#include "desktop_support.h"
#include "support/case_name.h"
#include "support/end_signal_defaults.h"
#include "support/processes.h"

#include "backends/desktop/first_frame_cache.h"
#include "backends/desktop/letterbox.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// These tests drive the built app as a user would, on a private X server, and judge it by the
// pixels that server keeps in a file. VirtualDisplay starts the server and then the app through
// Child, which owns the processes, and takes the window's position from xdotool. Clicks and keys
// go out through xdotool, while answers come back by polling the frame buffer until it shows what
// is expected or the time is up. The expected picture comes from the same save file and a script
// of equivalent taps run in a headless app. Screen coordinates are the window's left and top plus
// the app's own coordinates.
extern char** environ;

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;

// Splits PATH at its colons and asks of each folder whether the program there may be executed.
// With "/usr/bin:/bin" it tries /usr/bin first, then /bin. An unset PATH counts as empty and finds
// nothing.
bool on_path(const std::string& program)
{
    char const* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        size_t const colon = folders.find(':');
        if (::access((std::string(folders.substr(0, colon)) + "/" + program).c_str(), X_OK) == 0)
            return true;
        // The last folder has no colon after it: substr above then took all that was left, and the
        // view is emptied here to end the loop.
        folders = colon == std::string_view::npos ? std::string_view {} : folders.substr(colon + 1);
    }
    return false;
}

// A child process that is killed, if still running, when the test ends.
class Child {
public:
    Child(std::vector<std::string> argv, std::vector<std::string> extra_env, const std::string& log, int keep_fd = -1)
    {
        std::vector<std::string> env = std::move(extra_env);
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        SpawnWords const args(std::move(argv));
        SpawnWords const envp(std::move(env));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (keep_fd >= 0)
            posix_spawn_file_actions_adddup2(&actions, keep_fd, 3);
        EndSignalDefaults const attributes;
        if (posix_spawnp(&m_pid, args.get()[0], &actions, attributes.get(), args.get(), envp.get()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool started() const { return m_pid > 0; }
    // Whether it has not exited yet; once it has, how it ended, in words.
    bool running()
    {
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, WNOHANG) != m_pid)
            return m_pid > 0;
        m_pid = -1;
        m_ended = WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status))
                                    : "killed by signal " + std::to_string(WTERMSIG(status));
        return false;
    }
    const std::string& ended() const { return m_ended; }
    // Asks it to stop and waits up to `patience`; its exit status, or -1.
    int stop(int signal, std::chrono::milliseconds patience)
    {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, signal);
        auto const until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

private:
    // Positive while there is a child not yet reaped, otherwise -1: it never started, or its end
    // was already collected by running() or stop().
    pid_t m_pid { -1 };
    // Filled by running() when it notices the end; stop() leaves it as it is.
    std::string m_ended;
};

// The virtual screen as Xvfb keeps it in its frame buffer file (XWD format).
struct Screen {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint32_t> pixels; // 0xRRGGBB
};

// Gives nothing for a file that is too short or not 32 bits per pixel. Callers poll, so a frame
// buffer that is not ready just means another try.
std::optional<Screen> read_screen(const std::string& path)
{
    std::string const data = read_file(path);
    // The XWD header has 25 fields of 4 bytes, so with 100 bytes present the field reads below
    // stay inside the data.
    if (data.size() < 100)
        return std::nullopt;
    // Header fields are big-endian whatever the pixel order is: the bytes 00 00 03 20 make 800.
    auto field = [&](int i) {
        auto const* p = reinterpret_cast<const unsigned char*>(data.data()) + 4 * i;
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    };
    Screen screen;
    screen.width = static_cast<int>(field(4));
    screen.height = static_cast<int>(field(5));
    bool const lsb_first = field(7) == 0;
    std::uint32_t const bits_per_pixel = field(11);
    std::size_t const bytes_per_line = field(12);
    // The pixels follow the header, whose length is its own first field, and the colour table of
    // 12 bytes an entry. A header of 160 bytes and 256 colours put them at 160 + 3072 = 3232.
    std::size_t const offset = field(0) + std::size_t(field(19)) * 12;
    if (bits_per_pixel != 32 || data.size() < offset + bytes_per_line * std::size_t(screen.height))
        return std::nullopt;
    screen.pixels.resize(std::size_t(screen.width) * std::size_t(screen.height));
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            // Rows are stepped by the stored line length, which may include padding. With 3200
            // bytes a line, pixel (10, 2) lies 2 * 3200 + 10 * 4 = 6440 bytes after the offset.
            auto const* p = reinterpret_cast<const unsigned char*>(data.data()) + offset + std::size_t(y) * bytes_per_line + std::size_t(x) * 4;
            // With the low byte first, 0x182C78 is stored as 78 2C 18 and a spare byte; with the
            // high byte first, the spare byte leads. Both end up as 0xRRGGBB.
            screen.pixels[std::size_t(y) * std::size_t(screen.width) + std::size_t(x)] = lsb_first
                ? (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0]
                : (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
        }
    }
    return screen;
}

// The share of the window's pixels that differ visibly from the expected frame.
double difference(const Screen& screen, int left, int top, const SoftwareCanvas& expected, std::optional<Rect> ignore)
{
    int differing = 0;
    int counted = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (ignore && ignore->contains({ double(x), double(y) }))
                continue;
            ++counted;
            int const sx = left + x;
            int const sy = top + y;
            // A window reaching past the right or bottom of the screen counts there as different,
            // which also keeps the index below within the pixels.
            if (sx >= screen.width || sy >= screen.height) {
                ++differing;
                continue;
            }
            std::uint32_t const a = screen.pixels[std::size_t(sy) * std::size_t(screen.width) + std::size_t(sx)];
            std::uint32_t const b = expected.pixel(x, y) & 0xFFFFFF;
            for (int shift : { 0, 8, 16 }) {
                // A channel may be off by 24 and still match; 25 differs. The break counts a pixel
                // once even if all three channels differ.
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) {
                    ++differing;
                    break;
                }
            }
        }
    }
    // With nothing left to compare the answer is a full difference, so an empty comparison cannot
    // pass.
    return counted ? double(differing) / counted : 1.0;
}

struct Expected {
    std::unique_ptr<SoftwareCanvas> canvas;
    std::optional<Rect> ignore; // the animated icon, whose frame depends on the moment
};

// Runs the script in a fresh headless app that starts from the same save text, then draws its last
// draw list. The app's printed output tells whether a banner belongs in the picture.
Expected headless_rendering(const std::string& save_file, const std::string& script)
{
    TestApp app({ .save_file = save_file });
    app.run(script);
    Expected expected { make_canvas(), std::nullopt };
    auto const& list = app.runtime().draw_list();
    expected.canvas->render(list, app.output().find("ads banner\n") != std::string::npos);
    for (auto const& command : list.commands()) {
        if (command.kind == DrawCommand::Kind::Image && command.frame == animated_frame)
            expected.ignore = expected.canvas->renderer().image_box(command.image, command.x, command.y);
    }
    return expected;
}

// A virtual X server with its frame buffer in `folder`/fb, and the app's window on it.
class VirtualDisplay {
public:
    // Leaves name() empty on failure. Check that before open_app, which relies on the server's
    // Child being there.
    explicit VirtualDisplay(const TempFolder& folder) : m_folder(folder)
    {
        std::filesystem::create_directories(folder.file("fb"));
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        // -displayfd lets the server pick a free display and write its number to descriptor 3, so
        // tests can run side by side. -noreset keeps it from resetting when its last client
        // leaves, as each short xdotool call does. The 800x1100 screen has room for the 640x1000
        // window.
        m_xvfb = std::make_unique<Child>(
            std::vector<std::string> { "Xvfb", "-displayfd", "3", "-screen", "0", "800x1100x24", "-nolisten", "tcp", "-noreset", "-fbdir", folder.file("fb") },
            std::vector<std::string> {}, folder.file("xvfb.log"), fds[1]);
        ::close(fds[1]);
        // Once the parent's write end is closed, a server that dies makes read report the end at
        // once. The number arrives as text ended by a newline: "99\n" becomes ":99". Each byte may
        // take up to 5 seconds.
        std::string number;
        pollfd wait_for { fds[0], POLLIN, 0 };
        while (m_xvfb->started() && ::poll(&wait_for, 1, 5000) == 1) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty())
            m_name = ":" + number;
    }
    ~VirtualDisplay()
    {
        // The app goes first, while its display still exists. The server is then asked to stop in
        // order, and is killed by its Child if it takes longer than 2 seconds.
        m_app.reset();
        if (m_xvfb)
            m_xvfb->stop(SIGTERM, 2s);
    }

    // Empty when the server did not start.
    const std::string& name() const { return m_name; }
    std::string xdotool() const { return "DISPLAY=" + m_name + " xdotool "; }

    // Starts the app with these options, `extra_env` before the test's own
    // environment, and finds its window: whether it shows, as `size`.
    enum class Advert { HeldBack, AtItsDelay };
    // The app on the folder's data folder, in a window of `size` that closes after `frames`, its
    // full-screen advert held back unless asked for.
    bool open_window(const std::string& size, int frames, Advert advert = Advert::HeldBack, std::vector<std::string> more = {},
        std::vector<std::string> extra_env = {})
    {
        std::vector<std::string> argv { "--data-dir", m_folder.file("data"), "--window-size", size, "--quit-after-frames", std::to_string(frames) };
        if (advert == Advert::HeldBack)
            argv.insert(argv.end(), { "--ad-delay", "3600" });
        argv.insert(argv.end(), more.begin(), more.end());
        return open_app(std::move(argv), std::move(extra_env), size);
    }

    bool open_app(std::vector<std::string> argv, std::vector<std::string> extra_env, std::string_view size)
    {
        m_app = start_app(std::move(argv), std::move(extra_env), m_folder.file("korvane.log"));
        if (!m_app->started())
            return false;
        // A loaded machine (the sanitizers, the whole suite at once) can take seconds to open it.
        for (auto until = std::chrono::steady_clock::now() + 30s; m_window.empty() && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(50ms);
            m_window = run_command(xdotool() + "search --name '^Korvane$' 2>/dev/null | head -n 1").out;
            while (!m_window.empty() && m_window.back() == '\n')
                m_window.pop_back();
            if (m_window.empty() && !m_app->running())
                break;
        }
        if (m_window.empty()) {
            m_geometry = "no window: the app " + (m_app->running() ? std::string("is still starting") : m_app->ended())
                + (m_xvfb->running() ? "" : "; the X server " + m_xvfb->ended()) + "\n" + read_file(m_folder.file("xvfb.log"));
            return false;
        }
        m_geometry = run_command(xdotool() + "getwindowgeometry --shell " + m_window).out;
        left = value("X");
        top = value("Y");
        return std::to_string(value("WIDTH")) + "x" + std::to_string(value("HEIGHT")) == size;
    }
    // Runs the app with these options until it exits by itself (--quit-after-frames): what it wrote.
    std::string run_app(std::vector<std::string> argv)
    {
        std::string const log = m_folder.file("run" + std::to_string(++m_runs) + ".log");
        auto app = start_app(std::move(argv), {}, log);
        for (auto until = std::chrono::steady_clock::now() + 30s; app->running() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(20ms);
        return read_file(log) + (app->running() ? "(still running)" : app->ended());
    }
    // Where the app keeps what it caches: a folder of the test's own.
    std::string cache_folder() const { return m_folder.file("cache/korvane"); }
    Child& app() { return *m_app; }
    const std::string& window() const { return m_window; }
    const std::string& geometry() const { return m_geometry; }
    std::optional<Screen> screen() const { return read_screen(m_folder.file("fb") + "/Xvfb_screen0"); }
    // Whether the window comes to show what the headless renderer draws, within 4 s.
    bool shows(const Expected& expected, std::string_view what) const
    {
        double last = 1;
        for (auto until = std::chrono::steady_clock::now() + 4s; std::chrono::steady_clock::now() < until;) {
            if (auto shown = screen()) {
                last = difference(*shown, left, top, *expected.canvas, expected.ignore);
                if (last < 0.002)
                    return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << what << ": " << last * 100 << "% of the window differs from the headless rendering";
        return false;
    }
    // A click at this point of the canvas.
    void click(int x, int y) const
    {
        std::system((xdotool() + "mousemove " + std::to_string(left + x) + " " + std::to_string(top + y) + " click 1").c_str());
    }

    int left { -1 };
    int top { -1 };

private:
    std::unique_ptr<Child> start_app(std::vector<std::string> argv, std::vector<std::string> extra_env, const std::string& log) const
    {
        char const* lsan = std::getenv("LSAN_OPTIONS");
        extra_env.insert(extra_env.end(), { "DISPLAY=" + m_name, "SDL_AUDIODRIVER=dummy", "XDG_CACHE_HOME=" + m_folder.file("cache"),
            "XDG_CONFIG_HOME=" + m_folder.file("config"), "LSAN_OPTIONS=suppressions=" KORVANE_LSAN_SUPPRESSIONS + std::string(lsan ? ":" : "") + (lsan ? lsan : "") });
        argv.insert(argv.begin(), KORVANE_BINARY);
        return std::make_unique<Child>(std::move(argv), std::move(extra_env), log);
    }
    int value(std::string_view key) const
    {
        auto at = m_geometry.find(std::string(key) + "=");
        return at == std::string::npos ? -1 : std::atoi(m_geometry.c_str() + at + key.size() + 1);
    }

    const TempFolder& m_folder;
    std::unique_ptr<Child> m_xvfb;
    std::unique_ptr<Child> m_app;
    std::string m_name;
    std::string m_window;
    std::string m_geometry;
    int m_runs { 0 };
};

// A data folder, `data` in `folder`, whose app starts on the main menu: its save file.
std::string data_on_the_menu(const TempFolder& folder)
{
    std::filesystem::create_directories(folder.file("data"));
    std::string const save_file = "[save1]\r\nFirsttime=0\r\nProgress=111\r\n";
    write_file(folder.file("data") + "/savedata.ini", save_file);
    return save_file;
}

// The real window's tests, which need a virtual X server and a way to click in it.
class WindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!on_path("Xvfb") || !on_path("xdotool"))
            GTEST_SKIP() << "needs Xvfb and xdotool (make deps installs them)";
    }
};

TEST_F(WindowEndToEnd, ClicksIntoTrainingAndBackShowingWhatTheHeadlessRendererDraws)
{
    TempFolder folder;
    std::string const save_file = data_on_the_menu(folder);

    VirtualDisplay display(folder);
    ASSERT_FALSE(display.name().empty()) << read_file(folder.file("xvfb.log"));
    ASSERT_TRUE(display.open_window("640x1000", 900))
        << display.geometry() << read_file(folder.file("korvane.log"));

    std::string const menu_script = "frames 16";
    std::string const overview_script = menu_script + "\ntap 320 500\nframes 2";
    ASSERT_TRUE(display.shows(headless_rendering(save_file, menu_script), "the main menu"));
    // The main menu ignores taps for 15 frames; a loaded machine running the
    // sanitizer build can take well over the half second those frames last.
    std::this_thread::sleep_for(1500ms);
    display.click(320, 500);
    EXPECT_TRUE(display.shows(headless_rendering(save_file, overview_script), "the workout overview"));
    display.click(320, 850);
    EXPECT_TRUE(display.shows(headless_rendering(save_file, overview_script + "\ntap 320 850\nframes 2"), "the main menu again"));

    EXPECT_EQ(display.app().stop(SIGTERM, 5s), 128 + SIGTERM) << read_file(folder.file("korvane.log"));
}

// Escape is the window's Back: on the overview it presses the way back to the main menu; mid-rest
// there is none, and the rest goes on to the next set as before.
TEST_F(WindowEndToEnd, EscapeGoesBackFromTheOverviewAndDoesNothingMidRest)
{
    TempFolder folder;
    std::string const save_file = data_on_the_menu(folder);

    VirtualDisplay display(folder);
    ASSERT_FALSE(display.name().empty()) << read_file(folder.file("xvfb.log"));
    ASSERT_TRUE(display.open_window("640x1000", 2000))
        << display.geometry() << read_file(folder.file("korvane.log"));
    auto escape = [&] { std::system((display.xdotool() + "key --window " + display.window() + " Escape").c_str()); };
    // Past the screen's input lock, with room for a loaded machine.
    auto past_the_lock = [] { std::this_thread::sleep_for(1500ms); };

    std::string const overview = "frames 16\ntap 320 500\nframes 2";
    ASSERT_TRUE(display.shows(headless_rendering(save_file, "frames 16"), "the main menu"));
    past_the_lock();
    display.click(320, 500);
    ASSERT_TRUE(display.shows(headless_rendering(save_file, overview), "the workout overview"));
    escape();
    EXPECT_TRUE(display.shows(headless_rendering(save_file, overview + "\ntap 320 850\nframes 2"), "the main menu after Escape"));

    past_the_lock();
    display.click(320, 500);
    ASSERT_TRUE(display.shows(headless_rendering(save_file, overview), "the workout overview again"));
    display.click(320, 750);
    past_the_lock();
    display.click(320, 850);
    past_the_lock();
    escape();
    std::this_thread::sleep_for(500ms);
    // Continue on the rest leads to set 2; had Escape pressed anything, this tap would be set 2's done.
    display.click(320, 850);
    EXPECT_TRUE(display.shows(headless_rendering(save_file, overview + "\ntap 320 750\nframes 16\ntap 320 850\nframes 16\ntap 320 850\nframes 2"),
        "set 2 after Escape mid-rest"));

    EXPECT_EQ(display.app().stop(SIGTERM, 5s), 128 + SIGTERM) << read_file(folder.file("korvane.log"));
}

// The colour a pixel of the window shows, as 0xRRGGBB; none off the screen.
std::optional<std::uint32_t> pixel_at(const Screen& screen, int x, int y)
{
    if (x < 0 || y < 0 || x >= screen.width || y >= screen.height)
        return std::nullopt;
    return screen.pixels[std::size_t(y) * std::size_t(screen.width) + std::size_t(x)];
}

// Uses the same tolerance of 24 a channel as difference(). A point off the screen is near no
// colour.
bool near(std::optional<std::uint32_t> pixel, std::uint32_t colour)
{
    if (!pixel)
        return false;
    for (int shift : { 0, 8, 16 }) {
        if (std::abs(int((*pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 24)
            return false;
    }
    return true;
}

// A start keeps a picture of its first frame in the user's cache folder, and the next start with
// the same first frame shows it as soon as its window is open. A window of another size draws its
// own, and keeps that. The frame the loop draws replaces the picture at once: one kept wrong (its
// pixels spoilt behind a sound head) shows only until then.
TEST_F(WindowEndToEnd, TheNextStartShowsThePictureKeptOfItsFirstFrameUntilItsOwnIsDrawn)
{
    TempFolder folder;
    std::string const save_file = data_on_the_menu(folder);
    VirtualDisplay display(folder);
    ASSERT_FALSE(display.name().empty()) << read_file(folder.file("xvfb.log"));
    auto const start = [&](std::string size) {
        return display.run_app({ "--data-dir", folder.file("data"), "--window-size", size, "--quit-after-frames", "1", "--report-timing",
            "--ad-delay", "3600" });
    };
    std::string_view const shown_kept = "the picture kept from the last start was shown first";
    FirstFrameCache const cache(display.cache_folder());

    std::string log = start("640x1000");
    EXPECT_EQ(log.find(shown_kept), std::string::npos) << log;
    auto kept = cache.load();
    ASSERT_TRUE(kept) << log;
    ASSERT_EQ(kept->width(), 640);
    ASSERT_EQ(kept->height(), 1000);
    Screen picture { 640, 1000, std::vector<std::uint32_t>(640 * 1000) };
    std::memcpy(picture.pixels.data(), kept->pixels(), picture.pixels.size() * 4);
    for (auto& pixel : picture.pixels)
        pixel &= 0xFFFFFF;
    auto const menu = headless_rendering(save_file, "frames 1");
    EXPECT_LT(difference(picture, 0, 0, *menu.canvas, menu.ignore), 0.002) << "the picture kept is the main menu's first frame";
    std::uint64_t const key = kept->key();
    kept.reset();

    log = start("640x1000");
    EXPECT_NE(log.find(shown_kept), std::string::npos) << log;
    EXPECT_EQ(cache.load()->key(), key) << "a picture shown is kept as it was";

    log = start("480x750");
    EXPECT_EQ(log.find(shown_kept), std::string::npos) << log;
    ASSERT_TRUE(cache.load());
    EXPECT_EQ(cache.load()->width(), 480);
    log = start("480x750");
    EXPECT_NE(log.find(shown_kept), std::string::npos) << log;

    std::string bytes = read_file(display.cache_folder() + "/first-frame");
    std::fill(bytes.begin() + 32, bytes.end(), '\x40');
    write_file(display.cache_folder() + "/first-frame", bytes);
    ASSERT_TRUE(display.open_window("480x750", 900, VirtualDisplay::Advert::HeldBack, { "--report-timing" }))
        << display.geometry() << read_file(folder.file("korvane.log"));
    double last = 1;
    for (auto until = std::chrono::steady_clock::now() + 4s; std::chrono::steady_clock::now() < until && last > 0.002;) {
        std::this_thread::sleep_for(50ms);
        if (auto screen = display.screen()) {
            // The headless frame is the canvas's 640 x 1000, the window's 480 x 750 the same scaled:
            // the spoilt picture is one grey, which no part of the menu is.
            int grey = 0;
            for (int y = 0; y < 750; ++y) {
                for (int x = 0; x < 480; ++x)
                    grey += pixel_at(*screen, display.left + x, display.top + y) == 0x404040u;
            }
            last = grey / (480.0 * 750.0);
        }
    }
    EXPECT_LT(last, 0.002) << "the spoilt picture was drawn over; " << read_file(folder.file("korvane.log"));
    EXPECT_NE(read_file(folder.file("korvane.log")).find(shown_kept), std::string::npos);
    EXPECT_EQ(display.app().stop(SIGTERM, 5s), 128 + SIGTERM) << read_file(folder.file("korvane.log"));
}

enum class RingShown { None, Held, Open };

// Whether the window shows the focus ring on this box: its dark edge on two
// sides and its white inner edge.
RingShown ring_on(const Screen& screen, int left, int top, Rect box)
{
    // For a box at (100, 200) of 80 by 40 in a window at the origin, the white is looked for at
    // (140, 204) and (104, 220), the edge at (140, 201) and (101, 220). All four points must
    // agree, so one pixel of a similar colour elsewhere on the screen is not taken for a ring.
    int const x = left + int(box.x);
    int const y = top + int(box.y);
    int const mid_x = left + int(box.x + box.w / 2);
    int const mid_y = top + int(box.y + box.h / 2);
    if (!near(pixel_at(screen, mid_x, y + 4), 0xFFFFFF) || !near(pixel_at(screen, x + 4, mid_y), 0xFFFFFF))
        return RingShown::None;
    // The edge colour tells the two states apart: blue when the target can be pressed, grey while
    // the screen still holds its taps.
    for (auto [colour, shown] : { std::pair { 0x182C78u, RingShown::Open }, std::pair { 0x969AA4u, RingShown::Held } }) {
        if (near(pixel_at(screen, mid_x, y + 1), colour) && near(pixel_at(screen, x + 1, mid_y), colour))
            return shown;
    }
    return RingShown::None;
}

// Waits for `shown` to hold for the window's screen, for up to `patience`.
template<typename Shown>
bool wait_for(VirtualDisplay& display, Shown shown, std::chrono::milliseconds patience)
{
    // A screen that cannot be read counts as not yet, the same as one where `shown` is false.
    for (auto until = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < until;) {
        if (auto screen = display.screen(); screen && shown(*screen))
            return true;
        std::this_thread::sleep_for(40ms);
    }
    return false;
}

TEST_F(WindowEndToEnd, ATrainingDayAndALuckyDrawByKeyboardAlone)
{
    TempFolder folder;
    std::string const save_file = data_on_the_menu(folder);
    std::filesystem::create_directories(folder.file("no_opener"));

    VirtualDisplay display(folder);
    ASSERT_FALSE(display.name().empty()) << read_file(folder.file("xvfb.log"));
    // The prize opens a link: with no opener on the path, the app says so in passing.
    ASSERT_TRUE(display.open_window("640x1000", 9000, VirtualDisplay::Advert::AtItsDelay, {}, { "PATH=" + folder.file("no_opener") }))
        << display.geometry() << read_file(folder.file("korvane.log"));
    int const left = display.left;
    int const top = display.top;
    auto key = [&](std::string_view name) {
        std::system((display.xdotool() + "key --window " + display.window() + " " + std::string(name)).c_str());
    };
    // Keys go to the window under the pointer when no window manager gives the focus.
    std::system((display.xdotool() + "mousemove " + std::to_string(left + 630) + " " + std::to_string(top + 990)).c_str());

    auto advert_shown = [&](const Screen& screen) { return near(pixel_at(screen, left + 10, top + 10), 0x1E2028); };

    // The advert covers the app 3 s after the start; its close button takes the keyboard.
    ASSERT_TRUE(wait_for(display, advert_shown, 10s)) << read_file(folder.file("korvane.log"));
    key("Tab");
    ASSERT_TRUE(wait_for(display, [&](const Screen& s) { return ring_on(s, left, top, { canvas_width - 102, 18, 84, 84 }) == RingShown::Open; }, 3s))
        << "the advert's close button shows the focus";
    key("Return");
    ASSERT_TRUE(wait_for(display, [&](const Screen& s) { return !advert_shown(s); }, 3s)) << "the advert stays";

    // Each step: Tab to the target with this label on the screen the taps so far
    // lead to, as the headless app shows it, until its ring shows open, then Enter.
    auto canvas = make_canvas();
    ASSERT_TRUE(canvas);
    std::string script;
    auto press = [&](std::string_view label, std::string_view why) {
        TestApp headless({ .save_file = save_file });
        headless.run(script + "frames 16\n");
        std::optional<DrawTarget> wanted;
        size_t count = 0;
        for (auto const& target : headless.runtime().draw_list().targets()) {
            ++count;
            if (target.image == label || target.caption == label)
                wanted = target;
        }
        if (!wanted) {
            ADD_FAILURE() << why << ": no " << label << " on the screen";
            return false;
        }
        Rect const ring = canvas->renderer().focus_ring(*wanted).box;
        int tabs = 0;
        bool open = false;
        for (auto until = std::chrono::steady_clock::now() + 15s; !open && tabs <= int(3 * count) && std::chrono::steady_clock::now() < until;) {
            auto const screen = display.screen();
            RingShown const shown = screen ? ring_on(*screen, left, top, ring) : RingShown::None;
            open = shown == RingShown::Open;
            if (shown == RingShown::None) {
                key("Tab");
                ++tabs;
                std::this_thread::sleep_for(250ms);
            } else if (!open) {
                std::this_thread::sleep_for(40ms); // the screen still holds its taps
            }
        }
        if (!open) {
            ADD_FAILURE() << why << ": the focus never came to " << label << " open, after " << tabs << " Tabs";
            return false;
        }
        key("Return");
        // The screen that took it goes, or holds its taps as it comes.
        if (!wait_for(display, [&](const Screen& s) { return ring_on(s, left, top, ring) != RingShown::Open; }, 3s)) {
            ADD_FAILURE() << why << ": Enter on " << label << " did nothing";
            return false;
        }
        auto const at = tap_point(wanted->band);
        script += "frames 16\ntap " + std::to_string(at->x) + " " + std::to_string(at->y) + "\n";
        return true;
    };

    ASSERT_TRUE(press("spr_training", "the main menu"));
    ASSERT_TRUE(press("spr_start_today", "the workout overview"));
    for (int set = 1; set <= 3; ++set) {
        ASSERT_TRUE(press("spr_done", "set " + std::to_string(set)));
        if (set < 3) {
            ASSERT_TRUE(press("spr_continue", "the rest")); // cuts the rest short
        }
    }
    ASSERT_TRUE(press("spr_too_easy", "the feedback"));
    ASSERT_TRUE(press("spr_continue", "the completion"));
    ASSERT_TRUE(press("spr_continue", "the record page, focused already"));
    ASSERT_TRUE(press("spr_luckydraw", "the main menu again"));
    ASSERT_TRUE(press("Start Lucky Draw", "the lucky draw"));
    ASSERT_TRUE(press("Tap !", "the draw"));
    ASSERT_TRUE(press("Tap To Reveal Your Prize", "the reveal"));

    std::string stored;
    auto const until = std::chrono::steady_clock::now() + 5s;
    do {
        std::this_thread::sleep_for(50ms);
        stored = read_file(folder.file("data") + "/savedata.ini");
    } while (stored.find("Credit=0") == std::string::npos && std::chrono::steady_clock::now() < until);
    for (std::string_view line : { "Day=1", "Total=10", "Credit=0", "Progress=121" })
        EXPECT_NE(stored.find(line), std::string::npos) << line << " in\n" << stored;
    EXPECT_NE(read_file(folder.file("korvane.log")).find("cannot open https://"), std::string::npos) << "the prize's link";

    EXPECT_EQ(display.app().stop(SIGTERM, 5s), 128 + SIGTERM) << read_file(folder.file("korvane.log"));
}

struct EndSignalCase {
    const char* name;
    int signal;
};

void PrintTo(const EndSignalCase& c, std::ostream* out) { *out << c.name; }

class WindowEndSignal : public WindowEndToEnd, public ::testing::WithParamInterface<EndSignalCase> { };

// Each end signal, SIGHUP among them as when the terminal the window was started from closes, ends it as a close does.
TEST_P(WindowEndSignal, OnAReadOnlyFolderTheCardShowsAndTheChangesAreRescuedAtTheSignal)
{
    TempFolder folder;
    ReadOnlyFolder data(folder.file("data"), { { "savedata.ini", "[save1]\r\nProgress=111\r\n" } });
    if (!data.problem().empty())
        GTEST_SKIP() << data.problem();

    VirtualDisplay display(folder);
    ASSERT_FALSE(display.name().empty()) << read_file(folder.file("xvfb.log"));
    ASSERT_TRUE(display.open_window("640x1000", 9000, VirtualDisplay::Advert::HeldBack, {}, { "XDG_STATE_HOME=" + folder.file("state") }))
        << display.geometry() << read_file(folder.file("korvane.log"));
    int const left = display.left;
    int const top = display.top;
    auto card_shown = [&](const Screen& s) { return near(pixel_at(s, left + 320, top + 20), 0x1C1E24); };
    auto dimmed = [&](const Screen& s) { return near(pixel_at(s, left + 4, top + 600), 0x919191); };
    auto xdotool = [&](const std::string& args) { std::system((display.xdotool() + args).c_str()); };

    ASSERT_TRUE(wait_for(display, card_shown, 10s)) << "the card over the top\n" << read_file(folder.file("korvane.log"));
    // The first-run question's answer is a change that cannot be stored.
    std::this_thread::sleep_for(1500ms);
    xdotool("mousemove " + std::to_string(left + 320) + " " + std::to_string(top + 500) + " click 1");
    ASSERT_TRUE(wait_for(display, dimmed, 5s)) << "the first-run question";
    xdotool("key --window " + display.window() + " 1 5 Return");
    ASSERT_TRUE(wait_for(display, [&](const Screen& s) { return !dimmed(s) && card_shown(s); }, 5s)) << "the question goes, the card stays";

    EXPECT_EQ(display.app().stop(GetParam().signal, 10s), 1) << read_file(folder.file("korvane.log"));
    std::string rescued;
    for (auto const& entry : std::filesystem::directory_iterator(folder.file("state") + "/korvane"))
        rescued = read_file(entry.path());
    for (std::string_view line : { "Firsttime=0", "Progress=112" })
        EXPECT_NE(rescued.find(line), std::string::npos) << line << " in\n" << rescued;
    EXPECT_NE(read_file(folder.file("korvane.log")).find("savedata.ini.rescue-"), std::string::npos) << "where, on stderr";
    EXPECT_EQ(read_file(folder.file("data") + "/savedata.ini"), "[save1]\r\nProgress=111\r\n");
}

INSTANTIATE_TEST_SUITE_P(WindowEndToEnd, WindowEndSignal,
    ::testing::Values(EndSignalCase { "term", SIGTERM }, EndSignalCase { "hup", SIGHUP }, EndSignalCase { "int", SIGINT }), PrintedName {});

}
}
