// The real window under a virtual X server, clicked with xdotool, against the
// headless rendering of the same frames.
#include "desktop_support.h"

#include "backends/desktop/letterbox.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;

bool on_path(const std::string& program)
{
    char const* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        size_t const colon = folders.find(':');
        if (::access((std::string(folders.substr(0, colon)) + "/" + program).c_str(), X_OK) == 0)
            return true;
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
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (keep_fd >= 0)
            posix_spawn_file_actions_adddup2(&actions, keep_fd, 3);
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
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
    // Asks it to stop and waits up to `patience`; its exit status, or -1.
    int stop(int signal, std::chrono::milliseconds patience)
    {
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
    pid_t m_pid { -1 };
};

std::string capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The virtual screen as Xvfb keeps it in its frame buffer file (XWD format).
struct Screen {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint32_t> pixels; // 0xRRGGBB
};

std::optional<Screen> read_screen(const std::string& path)
{
    std::string const data = read_file(path);
    if (data.size() < 100)
        return std::nullopt;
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
    std::size_t const offset = field(0) + std::size_t(field(19)) * 12;
    if (bits_per_pixel != 32 || data.size() < offset + bytes_per_line * std::size_t(screen.height))
        return std::nullopt;
    screen.pixels.resize(std::size_t(screen.width) * std::size_t(screen.height));
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            auto const* p = reinterpret_cast<const unsigned char*>(data.data()) + offset + std::size_t(y) * bytes_per_line + std::size_t(x) * 4;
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
            if (sx >= screen.width || sy >= screen.height) {
                ++differing;
                continue;
            }
            std::uint32_t const a = screen.pixels[std::size_t(sy) * std::size_t(screen.width) + std::size_t(sx)];
            std::uint32_t const b = expected.pixel(x, y) & 0xFFFFFF;
            for (int shift : { 0, 8, 16 }) {
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return counted ? double(differing) / counted : 1.0;
}

struct Expected {
    std::unique_ptr<SoftwareCanvas> canvas;
    std::optional<Rect> ignore; // the animated icon, whose frame depends on the moment
};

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

TEST(WindowEndToEnd, ClicksIntoTrainingAndBackShowingWhatTheHeadlessRendererDraws)
{
    if (!on_path("Xvfb") || !on_path("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (make deps installs them)";
    TempFolder folder;
    std::filesystem::create_directories(folder.file("data"));
    std::filesystem::create_directories(folder.file("fb"));
    std::string const save_file = "[save1]\r\nFirsttime=0\r\nProgress=111\r\n";
    write_file(folder.file("data") + "/savedata.ini", save_file);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    Child xvfb({ "Xvfb", "-displayfd", "3", "-screen", "0", "800x1100x24", "-nolisten", "tcp", "-fbdir", folder.file("fb") }, {},
        folder.file("xvfb.log"), fds[1]);
    ::close(fds[1]);
    ASSERT_TRUE(xvfb.started());
    std::string display_number;
    pollfd wait_for { fds[0], POLLIN, 0 };
    while (::poll(&wait_for, 1, 5000) == 1) {
        char c = 0;
        if (::read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        display_number += c;
    }
    ::close(fds[0]);
    ASSERT_FALSE(display_number.empty()) << read_file(folder.file("xvfb.log"));
    std::string const display = ":" + display_number;

    char const* lsan = std::getenv("LSAN_OPTIONS");
    std::vector<std::string> env { "DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
        "LSAN_OPTIONS=suppressions=" KORVANE_LSAN_SUPPRESSIONS + std::string(lsan ? ":" : "") + (lsan ? lsan : "") };
    Child app({ KORVANE_BINARY, "--data-dir", folder.file("data"), "--window-size", "640x1000", "--quit-after-frames", "900",
                  "--ad-delay", "3600" },
        env, folder.file("korvane.log"));
    ASSERT_TRUE(app.started());

    std::string const xdotool = "DISPLAY=" + display + " xdotool ";
    std::string window;
    for (auto until = std::chrono::steady_clock::now() + 5s; window.empty() && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(50ms);
        window = capture(xdotool + "search --name '^Korvane$' 2>/dev/null | head -n 1");
        while (!window.empty() && window.back() == '\n')
            window.pop_back();
    }
    ASSERT_FALSE(window.empty()) << read_file(folder.file("korvane.log"));
    auto const geometry = capture(xdotool + "getwindowgeometry --shell " + window);
    auto value = [&](std::string_view key) {
        auto at = geometry.find(std::string(key) + "=");
        return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + key.size() + 1);
    };
    int const left = value("X");
    int const top = value("Y");
    ASSERT_EQ(value("WIDTH"), 640) << geometry;
    ASSERT_EQ(value("HEIGHT"), 1000) << geometry;

    auto matches = [&](const Expected& expected, std::string_view what) {
        double last = 1;
        for (auto until = std::chrono::steady_clock::now() + 4s; std::chrono::steady_clock::now() < until;) {
            if (auto screen = read_screen(folder.file("fb") + "/Xvfb_screen0")) {
                last = difference(*screen, left, top, *expected.canvas, expected.ignore);
                if (last < 0.002)
                    return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << what << ": " << last * 100 << "% of the window differs from the headless rendering";
        return false;
    };
    auto click = [&](int x, int y) {
        std::system((xdotool + "mousemove " + std::to_string(left + x) + " " + std::to_string(top + y) + " click 1").c_str());
    };

    std::string const menu_script = "frames 16";
    std::string const overview_script = menu_script + "\ntap 320 500\nframes 2";
    ASSERT_TRUE(matches(headless_rendering(save_file, menu_script), "the main menu"));
    // The main menu ignores taps for 15 frames; a loaded machine running the
    // sanitizer build can take well over the half second those frames last.
    std::this_thread::sleep_for(1500ms);
    click(320, 500);
    EXPECT_TRUE(matches(headless_rendering(save_file, overview_script), "the workout overview"));
    click(320, 850);
    EXPECT_TRUE(matches(headless_rendering(save_file, overview_script + "\ntap 320 850\nframes 2"), "the main menu again"));

    EXPECT_EQ(app.stop(SIGTERM, 5s), 0) << read_file(folder.file("korvane.log"));
    xvfb.stop(SIGTERM, 2s);
}

}
}
