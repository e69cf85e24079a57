#pragma once

#include <optional>
#include <string_view>

namespace korvane {

// How much of the coach's cues a platform plays; the voice and the chime by default.
enum class CoachSetting { VoiceAndChime, ChimeOnly, Off };

// Its key in a platform's settings (the desktop's settings.conf).
inline constexpr std::string_view coach_setting_key = "coach";

// As kept and as given to --coach: "voice", "chime" or "off".
std::string_view key_of(CoachSetting);
std::optional<CoachSetting> coach_setting_from(std::string_view);
// As the user reads it: "Coach: voice and chime", "Coach: chime only", "Coach: off".
std::string_view label_of(CoachSetting);
// The one after it, round.
CoachSetting next_after(CoachSetting);

}
