#include "desktop_support.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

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
    std::string const here = "cd " + binary.parent_path().string() + " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    std::string const command = here + "./" + binary.filename().string() + " --data-dir " + folder.path() + " >" + folder.file("out")
        + " 2>" + folder.file("err");
    int const raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
    auto const err = read_file(folder.file("err"));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    std::string_view const lead = "run it headless instead: ";
    auto const start = err.find(lead);
    auto const end = err.find(" [--script FILE]");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << err;
    std::string const shown = err.substr(start + lead.size(), end - start - lead.size());
    EXPECT_EQ(shown, "./" + binary.filename().string() + " --headless");
    int const ran = std::system((here + shown + " --data-dir " + folder.path() + " </dev/null >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(ran) && WEXITSTATUS(ran) == 0) << shown;
}

}
}
