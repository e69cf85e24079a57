// The coach's setting in the window: its key, its toast and its line in the platform's settings file.
#include "backends/desktop/desktop_session.h"
#include "desktop_support.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane::testing {
namespace {

class CoachSetting : public ::testing::Test {
protected:
    DesktopPlatform::Options options(std::optional<korvane::CoachSetting> given = std::nullopt)
    {
        auto result = session_options(m_data.path(), nullptr);
        result.config_dir = m_config.path();
        result.coach = given;
        return result;
    }
    std::string settings() const { return read_file(m_config.file("settings.conf")); }

    TempFolder m_data;
    TempFolder m_config;
};

TEST_F(CoachSetting, TheKeyCyclesItSaysWhichAndKeepsItBesideTheOtherSettings)
{
    write_file(m_config.file("settings.conf"), "# mine\nreminders=off\ncoach=loud\n");
    DesktopPlatform platform(options());
    EXPECT_EQ(platform.cues().setting(), korvane::CoachSetting::VoiceAndChime);
    DesktopSession session(platform);
    session.start();
    for (auto const* said : { "Coach: chime only", "Coach: off", "Coach: voice and chime" }) {
        session.key(Key::Coach);
        ASSERT_TRUE(platform.overlays().notice());
        EXPECT_EQ(platform.overlays().notice()->text, said);
    }
    session.key(Key::Coach);
    EXPECT_EQ(settings(), "# mine\nreminders=off\ncoach=chime\n");
    EXPECT_EQ(DesktopPlatform(options()).cues().setting(), korvane::CoachSetting::ChimeOnly);
}

TEST_F(CoachSetting, TheOptionSetsItAndKeepsIt)
{
    EXPECT_EQ(DesktopPlatform(options(korvane::CoachSetting::Off)).cues().setting(), korvane::CoachSetting::Off);
    EXPECT_EQ(settings(), "coach=off\n");
    EXPECT_EQ(DesktopPlatform(options()).cues().setting(), korvane::CoachSetting::Off);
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

}
}
