#pragma once

#include "state/app_state.h"
#include "state/save_file.h"

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace korvane::testing {

// A long run of changing accesses like the app's own (a set done, a day
// recorded, credit won or spent, a new progress code, a hand-kept note whose
// length varies), each one fixed by a seed and its number, so that a process
// that runs them and a test that replays them agree on what every access wrote.
// Every access also stores its own number under "workload"/"Access".
inline constexpr const char* workload_section = "workload";
inline constexpr const char* workload_counter = "Access";

inline std::uint64_t workload_mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The n-th access (n from 1). `credit` is the balance the process keeps in memory.
template<typename File>
void run_workload_access(File& file, std::uint64_t seed, std::int64_t n, Whole& credit)
{
    std::uint64_t const pick = workload_mix(seed ^ workload_mix(static_cast<std::uint64_t>(n)));
    switch (pick % 5) {
    case 0: // a set done
        file.write_number("save1", "Total", static_cast<double>(file.read_whole("save1", "Total", 0) + Whole(3 + pick / 5 % 28)));
        break;
    case 1: { // a day recorded
        Whole const day = file.read_whole("save1", "Day", 0);
        file.write_number("save1", "Day", static_cast<double>(day + 1));
        file.write_number("save1", "Nextworkout", 46000.0 + static_cast<double>(n) / 7.0);
        file.write_text("Date", day, std::to_string(day % 28 + 1) + "/" + std::to_string(day / 28 % 12 + 1) + "/2026");
        file.write_number("Dailytotal", day, static_cast<double>(10 + day % 60));
        break;
    }
    case 2: // credit won, or spent when there is enough
        credit += (pick / 5 % 3 == 0 && credit >= 1000) ? -1000 : 1000;
        file.write_number("save1", "Credit", static_cast<double>(credit));
        break;
    case 3: { // a new progress code
        Whole const code = 100 * Whole(1 + pick / 5 % 8) + 10 * Whole(1 + pick / 40 % 3) + Whole(1 + pick / 120 % 3);
        file.write_number("save1", "Progress", static_cast<double>(code));
        break;
    }
    default: // a note of any length, so the file shrinks as well as grows
        file.write_text("notes", "Note", std::string(pick / 5 % 6000, static_cast<char>('a' + pick % 26)));
        break;
    }
    file.write_number(workload_section, workload_counter, static_cast<double>(n));
}

// What the file should hold: every value as the text the save file stores.
class ModelFile {
public:
    using Values = std::map<std::pair<std::string, std::string>, std::string>;

    Whole read_whole(const char* section, const char* key, Whole fallback) const
    {
        auto found = m_values.find({ section, key });
        if (found == m_values.end())
            return fallback;
        return static_cast<Whole>(parse_number(found->second).value_or(static_cast<double>(fallback)));
    }
    void write_number(const char* section, const char* key, double value) { m_values[{ section, key }] = format_number(value); }
    void write_text(const char* section, const char* key, std::string_view text) { m_values[{ section, key }] = std::string(text); }
    template<std::integral Index>
    void write_number(const char* section, Index index, double value) { write_number(section, std::to_string(index).c_str(), value); }
    template<std::integral Index>
    void write_text(const char* section, Index index, std::string_view text) { write_text(section, std::to_string(index).c_str(), text); }

    Values& values() { return m_values; }
    const Values& values() const { return m_values; }

private:
    Values m_values;
};

// Every section, key and value of a file, read as the save file reads it;
// nothing when the text is not a file the save file could load.
std::optional<ModelFile::Values> parse_save_text(const std::string& text);

}
