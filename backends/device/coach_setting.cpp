/*
 * Maps the coach setting to and from text through one table, so that key, label and parsing agree.
 * Stepping to the following setting is a separate switch and doesn't depend on the table's order.
 */
#include "backends/device/coach_setting.h"

namespace korvane {

namespace {

struct Named {
    CoachSetting setting;
    std::string_view key;
    std::string_view label;
};

constexpr Named settings[] = {
    { CoachSetting::VoiceAndChime, "voice", "Coach: voice and chime" },
    { CoachSetting::ChimeOnly, "chime", "Coach: chime only" },
    { CoachSetting::Off, "off", "Coach: off" },
};

const Named& named(CoachSetting setting)
{
    for (auto const& one : settings) {
        if (one.setting == setting)
            return one;
    }
    // Reached only by a value that has no row; the first row then answers for it.
    return settings[0];
}

}

std::string_view key_of(CoachSetting setting) { return named(setting).key; }
std::string_view label_of(CoachSetting setting) { return named(setting).label; }

std::optional<CoachSetting> coach_setting_from(std::string_view key)
{
    for (auto const& one : settings) {
        if (one.key == key)
            return one.setting;
    }
    // The match is exact, so "Voice" gives nothing.
    return std::nullopt;
}

CoachSetting next_after(CoachSetting setting)
{
    switch (setting) {
    case CoachSetting::VoiceAndChime:
        return CoachSetting::ChimeOnly;
    case CoachSetting::ChimeOnly:
        return CoachSetting::Off;
    case CoachSetting::Off:
        break;
    }
    return CoachSetting::VoiceAndChime;
}

}
