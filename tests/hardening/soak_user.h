#pragma once

#include "backends/headless/session.h"
#include "save_workload.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::testing {

// A seeded random user of the whole app on the headless platform: taps
// anywhere and on buttons, answers or cancels questions, closes message boxes,
// moves the clock by minutes to weeks, delivers notifications, changes the
// Facebook status and closes and starts the app again. It keeps its own
// account of what the app must have stored, from what it saw on the screen
// and in the trace, and checks it against the app after every step. One seed
// makes the same run with every compiler and standard library.
class SoakUser {
public:
    // A kept transcript holds every command, everything the app printed for it,
    // and the screen and the state after every step as the driver prints them.
    enum class Transcript { Dropped, Kept };
    explicit SoakUser(std::uint64_t seed, Transcript = Transcript::Dropped);
    ~SoakUser();

    // One action of the user.
    void step();
    // What must always hold; an empty text when it does, else what went wrong.
    std::string check();

    std::uint64_t frames() const { return m_frames; }
    // The last actions, oldest first, to reproduce a failure.
    std::string recent_actions() const;
    const std::string& transcript() const { return m_transcript; }
    std::string save_file() const;

    struct Coverage {
        std::set<std::string> scenes;
        std::map<std::string, long long> controllers; // how many of each were created
        long long days_recorded { 0 };
        long long sets_confirmed { 0 };
        long long completions { 0 };
        long long draws { 0 };
        long long bonuses { 0 };
        long long erases { 0 };
        long long relaunches { 0 };
        long long questions_answered { 0 };
        long long messages_closed { 0 };
        long long clock_moves { 0 };
    };
    const Coverage& coverage() const { return m_coverage; }

private:
    HeadlessPlatform& platform() { return m_session->platform(); }
    App& app() { return m_session->app(); }

    void run(const std::string& command);
    void relaunch();
    void tap(double x, double y);
    void read_trace(bool at_launch);
    void keep(std::string_view text);
    void forget_the_stored_record();
    std::optional<Whole> shown_set_count() const;
    bool alive(std::string_view name) const;
    // Our own reductions of the generator's numbers: the standard distributions differ between libraries.
    double uniform(double low, double high) { return low + (high - low) * static_cast<double>(m_random() >> 11) * 0x1p-53; }
    bool chance(double p) { return uniform(0, 1) < p; }
    template<typename T>
    const T& one_of(const std::vector<T>& values)
    {
        return values[static_cast<size_t>(m_random() % values.size())];
    }
    const ModelFile::Values& stored();

    std::mt19937_64 m_random;
    TempFolder m_folder;
    std::ostringstream m_out;
    std::unique_ptr<HeadlessSession> m_session;
    std::uint64_t m_frames { 0 };
    std::deque<std::string> m_recent;
    std::string m_fault;
    Transcript m_keep;
    std::string m_transcript;

    // What the trace says is alive.
    std::multiset<std::string> m_live;
    // The set screen's count before the step, and the tap that the step made.
    std::optional<Whole> m_shown_before;
    std::optional<Point> m_tap;
    bool m_reset_screen_before { false };

    // The user's own account of the record.
    Whole m_confirmed_total { 0 };
    std::vector<Whole> m_sets_of_the_day;
    struct DayEntry {
        std::string date;
        Whole reps;
    };
    std::vector<DayEntry> m_days;
    Whole m_credit_earned { 0 };

    // The stored file, parsed again only when it changed on disk.
    struct Stamp {
        std::uint64_t inode { 0 };
        std::int64_t size { -1 };
        std::int64_t modified_ns { 0 };
        bool operator==(const Stamp&) const = default;
    };
    Stamp m_stamp;
    ModelFile::Values m_stored;

    Coverage m_coverage;
};

// Bytes the heap holds now, to see whether a long run keeps growing.
std::size_t live_heap_bytes();

}
