/*
 * Runs the built program as a process of its own and judges it from outside, by its exit status,
 * its stderr and the picture it writes. Most runs go through run_korvane, which takes the options
 * and a script; the start without a display goes through the shell, since it needs another working
 * folder and a stripped environment. A good run ends with 0, a missing display with 1 and a bad
 * option with 2.
 */
#include "desktop_support.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <vector>

namespace korvane::testing {
namespace {

TEST(Screenshot, TheHeadlessDriverDrawsItsLastFrameIntoAPng)
{
    TempFolder folder;
    auto const png = folder.file("menu.png");
    auto result = run_korvane("--headless --data-dir " + folder.path() + " --screenshot " + png, "frames 16\n");
    ASSERT_EQ(result.status, 0) << result.err;
    SDL_Surface* image = IMG_Load(png.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    // The picture has the size of the canvas, with no window to scale it.
    EXPECT_EQ(image->w, 640);
    EXPECT_EQ(image->h, 1000);
    SDL_FreeSurface(image);

    auto bad = run_korvane("--headless --data-dir " + folder.path() + " --screenshot", "");
    EXPECT_EQ(bad.status, 2);
}

// Started as ./korvane from its own folder, it names ./korvane: the command it shows runs as shown.
TEST(Window, WithoutADisplayItSaysSoInOneLineAndHowToRunHeadless)
{
    TempFolder folder;
    std::filesystem::path const binary(KORVANE_BINARY);
    // The cd makes ./ and the program's name resolve. SDL_VIDEODRIVER goes too, because a driver
    // named there, such as dummy, would let the video start without a display.
    std::string const here = "cd " + binary.parent_path().string() + " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    // std::system gives back only a status, so the output is sent to files to be read afterwards.
    std::string const command = here + "./" + binary.filename().string() + " --data-dir " + folder.path() + " >" + folder.file("out")
        + " 2>" + folder.file("err");
    int const raw = std::system(command.c_str());
    // The result is a wait status, not an exit code: on Linux an exit with 1 arrives as 256.
    // WIFEXITED comes first so that a death by signal fails the test.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
    auto const err = read_file(folder.file("err"));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    std::string_view const lead = "run it headless instead: ";
    auto const start = err.find(lead);
    auto const end = err.find(" [--script FILE]");
    // Both marks must be found before their positions are used to cut out the command.
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << err;
    // The cut stops before the optional part in brackets, which is notation for a reader and not
    // something a shell could run.
    std::string const shown = err.substr(start + lead.size(), end - start - lead.size());
    EXPECT_EQ(shown, "./" + binary.filename().string() + " --headless");
    // An empty stdin means that a read from it ends at once instead of waiting.
    int const ran = std::system((here + shown + " --data-dir " + folder.path() + " </dev/null >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(ran) && WEXITSTATUS(ran) == 0) << shown;
}


// The faults come before the --script that run_korvane adds at the end.
TEST(Window, ABadOptionIsNamedWithWhyAndTheUsage)
{
    std::string const binary = KORVANE_BINARY;
    std::string const window = "usage: " + binary
        + " [--data-dir DIR] [--assets DIR] [--window-size WxH] [--quit-after-frames N] [--ad-delay SECONDS] [--report-timing]"
          " [--reminders on|off]\n"
          "       "
        + binary + " --help shows every option\n";
    std::string const headless
        = "usage: " + binary + " --headless [--data-dir DIR] [--start \"YYYY-MM-DD HH:MM:SS\"] [--ios] [--seed N] [--script FILE]"
          " [--screenshot FILE] [--assets DIR]\n";
    struct Case {
        std::string arguments;
        std::string reason;
        // A reference to one of the two texts above, which outlive the table; a temporary string
        // here would dangle.
        const std::string& usage;
    };
    // 63x100 and 64x99 each fall one short of 64x100 in a single number, so each side's limit is
    // tried alone. --ios is refused here though the headless usage lists it. The '' stands for an
    // empty argument.
    for (auto const& c : std::vector<Case> {
             { "--bogus", "unknown option --bogus", window },
             { "--report-timing extra", "unknown option extra", window },
             { "--ios", "unknown option --ios", window },
             { "--data-dir ''", "--data-dir needs a folder", window },
             { "--assets ''", "--assets needs a folder", window },
             { "--window-size 63x100", "--window-size takes WIDTHxHEIGHT, e.g. 640x1000", window },
             { "--window-size 64x99", "--window-size takes WIDTHxHEIGHT, e.g. 640x1000", window },
             { "--window-size 640x1000x", "--window-size takes WIDTHxHEIGHT, e.g. 640x1000", window },
             { "--quit-after-frames 0", "--quit-after-frames takes a whole number of at least 1", window },
             { "--ad-delay -1", "--ad-delay takes a number of seconds", window },
             { "--ad-delay 1e7", "--ad-delay takes a number of seconds", window },
             { "--reminders maybe", "--reminders takes on or off", window },
             { "--headless --screenshot ''", "bad value for --screenshot", headless },
             { "--headless --assets ''", "bad value for --assets", headless },
         }) {
        auto const result = run_korvane(c.arguments, "");
        EXPECT_EQ(result.status, 2) << c.arguments;
        // The whole of stderr is compared, so one extra line fails the case.
        EXPECT_EQ(result.err, "korvane: " + c.reason + "\n" + c.usage);
    }
}

}
}
