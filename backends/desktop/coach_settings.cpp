/*
 * Reads and writes one key of a line-based text file and carries over the other entries. Both
 * read() and write() load the whole file, split it into lines and pick out those whose trimmed
 * text before the first '=' is the key. Nothing is cached, so a read sees the file as it is at
 * that moment.
 */
#include "backends/desktop/coach_settings.h"

#include "backends/posix/posix_file_store.h"

#include <cstdlib>
#include <vector>

namespace korvane {

namespace {

std::string config_folder()
{
    // A variable that is set but empty counts as unset; otherwise the folder would become
    // "/korvane" at the root.
    if (char const* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/korvane";
    if (char const* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/korvane";
    return {};
}

std::string_view trimmed(std::string_view text)
{
    size_t const first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    // For " off\r" the first kept character is at 1 and the last at 3, so the length is 3 - 1 + 1
    // = 3.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool is_coach_line(std::string_view line)
{
    size_t const equals = line.find('=');
    return equals != std::string_view::npos && trimmed(line.substr(0, equals)) == CoachSettings::key;
}

std::vector<std::string> lines_of(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t const end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        // A final newline adds no empty line: "a\nb\n" gives "a" and "b".
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
    }
    return lines;
}

}

CoachSettings::CoachSettings(std::string folder)
    : m_folder(folder.empty() ? config_folder() : std::move(folder))
{
}

CoachSetting CoachSettings::read() const
{
    if (m_folder.empty())
        return CoachSetting::VoiceAndChime;
    auto text = PosixFileStore(m_folder).read(file_name);
    if (text.is_error() || !text.value())
        return CoachSetting::VoiceAndChime;
    std::optional<CoachSetting> found;
    // The last line wins, as a user adding one at the end expects.
    for (auto const& line : lines_of(*text.value())) {
        if (is_coach_line(line))
            found = coach_setting_from(trimmed(std::string_view(line).substr(line.find('=') + 1)));
    }
    return found.value_or(CoachSetting::VoiceAndChime);
}

ErrorOr<void> CoachSettings::write(CoachSetting setting) const
{
    if (m_folder.empty())
        return Error { "no folder for the settings ($XDG_CONFIG_HOME and $HOME are unset)" };
    if (auto made = make_folders(m_folder); made.is_error())
        return made;
    PosixFileStore files(m_folder);
    auto old = files.read(file_name);
    // A file that cannot be read is not written over.
    if (old.is_error())
        return old.error();
    std::string text;
    if (old.value()) {
        for (auto const& line : lines_of(*old.value())) {
            // Old lines of the key are left out, so duplicates collapse into the single line
            // appended below.
            if (!line.empty() && !is_coach_line(line))
                text += line + '\n';
        }
    }
    text += std::string(key) + '=' + std::string(key_of(setting)) + '\n';
    return files.replace(file_name, text);
}

}
