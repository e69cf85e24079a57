#pragma once

#include "platform/headless/session.h"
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
// and in the trace, and checks it against the app after every step.
class SoakUser {
public:
    explicit SoakUser(std::uint64_t seed);
    ~SoakUser();

    // One action of the user.
    void step();
    // What must always hold; an empty text when it does, else what went wrong.
    std::string check();

    std::uint64_t frames() const { return m_frames; }
    // The last actions, oldest first, to reproduce a failure.
    std::string recent_actions() const;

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
    void forget_the_stored_record();
    std::optional<Whole> shown_set_count() const;
    bool alive(std::string_view name) const;
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }
    bool chance(double p) { return uniform(0, 1) < p; }
    template<typename T>
    const T& one_of(const std::vector<T>& values)
    {
        return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(m_random)];
    }
    const ModelFile::Values& stored();

    std::mt19937_64 m_random;
    TempFolder m_folder;
    std::ostringstream m_out;
    std::unique_ptr<HeadlessSession> m_session;
    std::uint64_t m_frames { 0 };
    std::deque<std::string> m_recent;
    std::string m_fault;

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
