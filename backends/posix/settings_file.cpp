/*
 * Keeps a small `key=value` file in memory as its raw lines and looks values up by scanning them.
 * The constructor reads the file once; get() and flag() then work on the lines alone, while set()
 * changes them and writes the whole file back. A read error is remembered as the problem, and
 * set() refuses to write from then on, so that a file that could not be read is not replaced by
 * one holding a single key.
 */
#include "backends/posix/settings_file.h"

#include "backends/posix/posix_file_store.h"

namespace korvane {

namespace {

std::string_view trimmed(std::string_view text)
{
    // The carriage return is trimmed too, so a file with CRLF line ends gives clean values.
    size_t const first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The key of a `key=value` line; nothing for a comment or any other line.
std::optional<std::string_view> key_of(std::string_view line)
{
    size_t const equals = line.find('=');
    // Without an equals sign this takes the whole line, which the next test then turns away.
    std::string_view const key = trimmed(line.substr(0, equals));
    if (equals == std::string_view::npos || key.empty() || key.front() == '#')
        return std::nullopt;
    return key;
}

}

SettingsFile::SettingsFile(std::string folder, std::string name)
    : m_folder(std::move(folder))
    , m_name(std::move(name))
{
    if (m_folder.empty())
        return;
    PosixFileStore files(m_folder);
    auto contents = files.read(m_name);
    if (contents.is_error()) {
        m_problem = contents.error().message;
        return;
    }
    if (!contents.value())
        return;
    std::string_view text = *contents.value();
    while (!text.empty()) {
        size_t const end = text.find('\n');
        // A last line without a newline is still taken, and a final newline adds no empty line
        // after it.
        m_lines.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
    }
}

std::string SettingsFile::path() const { return file_path(m_folder, m_name); }

std::optional<std::string> SettingsFile::get(std::string_view key) const
{
    std::optional<std::string> found;
    // The last line of a key wins, as a user adding one at the end expects.
    for (auto const& line : m_lines) {
        // Split at the first equals sign: " a = b=c " has the key "a" and the value "b=c".
        if (key_of(line) == key)
            found = std::string(trimmed(std::string_view(line).substr(line.find('=') + 1)));
    }
    return found;
}

bool SettingsFile::flag(std::string_view key, bool fallback) const
{
    auto const value = get(key);
    // The match is exact, so "On" or "true" gives the fallback.
    if (value == "on")
        return true;
    if (value == "off")
        return false;
    return fallback;
}

ErrorOr<void> SettingsFile::set(std::string_view key, std::string_view value)
{
    if (m_folder.empty())
        return Error { "no folder for the settings ($XDG_CONFIG_HOME and $HOME are unset)" };
    if (m_problem)
        return Error { *m_problem + "; not written over" };
    std::string const line = std::string(key) + '=' + std::string(value);
    // Every line of the key goes, duplicates included, and the new one is added at the end. A
    // commented-out "#key=value" has no key and stays.
    std::erase_if(m_lines, [key](auto const& kept) { return key_of(kept) == key; });
    m_lines.push_back(line);
    if (auto made = make_folders(m_folder); made.is_error())
        return made;
    std::string text;
    for (auto const& kept : m_lines) {
        // Empty lines are dropped from the file here.
        if (!kept.empty())
            text += kept + '\n';
    }
    return PosixFileStore(m_folder).replace(m_name, text);
}

}
