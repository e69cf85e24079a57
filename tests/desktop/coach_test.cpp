// The coach's setting in the window: its key, its notice and its line in the platform's settings file.
#include "backends/desktop/desktop_session.h"
#include "desktop_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace korvane::testing {
namespace {

class CoachSetting : public ::testing::Test {
protected:
    DesktopPlatform::Options options()
    {
        auto result = session_options(m_data.path(), nullptr);
        result.settings_folder = m_config.path();
        return result;
    }
    std::string settings() const { return read_file(m_config.file("settings.conf")); }

    TempFolder m_data;
    TempFolder m_config;
};

TEST_F(CoachSetting, TheKeyCyclesItSaysWhichAndKeepsItBesideTheOtherSettings)
{
    write_file(m_config.file("settings.conf"), "# mine\nreminders=off\n");
    DesktopPlatform platform(options());
    DesktopSession session(platform);
    session.start();
    for (auto const* said : { "Coach: chime only", "Coach: off", "Coach: voice and chime", "Coach: chime only" }) {
        session.key(Key::Coach);
        ASSERT_TRUE(platform.overlays().notice());
        EXPECT_EQ(platform.overlays().notice()->text, said);
    }
    EXPECT_EQ(platform.cues().setting(), korvane::CoachSetting::ChimeOnly);
    EXPECT_EQ(settings(), "# mine\nreminders=off\ncoach=chime\n");
}

// While a dialog is open the keyboard is the dialog's: the key changes nothing.
TEST_F(CoachSetting, TheKeyWaitsWhileADialogIsOpen)
{
    DesktopPlatform platform(options());
    DesktopSession session(platform);
    session.start();
    platform.platform().dialogs.show_message(MessageKind::Asynchronous, "Hello");
    session.key(Key::Coach);
    EXPECT_EQ(platform.cues().setting(), korvane::CoachSetting::VoiceAndChime);
    EXPECT_FALSE(platform.overlays().notice());
}

// No display: the window does not open, but the option is kept.
TEST_F(CoachSetting, TheOptionIsKeptInTheSettingsFile)
{
    std::string const command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME=" + m_config.path()
        + " " KORVANE_BINARY " --data-dir " + m_data.path() + " --coach off 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0) << "no window to open";
    EXPECT_EQ(read_file(m_config.file("korvane/settings.conf")), "coach=off\n");
}

}
}
