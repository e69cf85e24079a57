#pragma once

#include "backends/shared/coach_setting.h"
#include "platform/result.h"

#include <string>

namespace korvane {

// The coach's setting on this computer: the line `coach=voice|chime|off` of
// the platform's settings file, `settings.conf` in $XDG_CONFIG_HOME/korvane
// (else ~/.config/korvane). Other lines of the file are kept as they are.
class CoachSettings {
public:
    static constexpr std::string_view file_name = "settings.conf";
    static constexpr std::string_view key = "coach";

    // `folder` empty: $XDG_CONFIG_HOME/korvane, else ~/.config/korvane.
    explicit CoachSettings(std::string folder = {});

    // The default when the file or the line is missing or holds something else.
    CoachSetting read() const;
    ErrorOr<void> write(CoachSetting) const;
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
};

}
