#pragma once

#include "platform/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The platform's own settings, beside the app's data: one `key=value` a line
// in a small text file. Lines it does not know (comments, other keys) are kept
// as they are when a value is changed, so each feature adds its keys without
// touching the others'.
class SettingsFile {
public:
    static constexpr std::string_view default_name = "settings.conf";

    // The file NAME in `folder`, read at once; a missing or unreadable file
    // holds no values (unreadable is said by `problem`).
    explicit SettingsFile(std::string folder, std::string name = std::string(default_name));

    std::optional<std::string> get(std::string_view key) const;
    // "on" or "off"; `fallback` when the key is missing or holds anything else.
    bool flag(std::string_view key, bool fallback) const;

    // Sets the key and writes the file (making its folder), replacing it whole.
    ErrorOr<void> set(std::string_view key, std::string_view value);

    const std::optional<std::string>& problem() const { return m_problem; }
    std::string path() const;

private:
    std::string m_folder;
    std::string m_name;
    std::vector<std::string> m_lines;
    std::optional<std::string> m_problem;
};

}
