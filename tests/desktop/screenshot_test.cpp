#include "desktop_support.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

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

TEST(Window, WithoutADisplayItSaysSoInOneLineAndHowToRunHeadless)
{
    TempFolder folder;
    std::string const command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(KORVANE_BINARY) + " --data-dir "
        + folder.path() + " >" + folder.file("out") + " 2>" + folder.file("err");
    int const raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
    auto const err = read_file(folder.file("err"));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

}
}
