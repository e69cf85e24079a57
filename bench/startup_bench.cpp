// From launch to the first frame drawn, with a save file of 10,000 recorded
// days: the app parses the file, the reward controller renews the reminders
// and stores "Push", and the main menu draws. And the whole process, started
// and ended, on 100,000 days with nothing to store at start, and with "Push" to
// store, each beside its floor in the same run, taking turns with it: a small
// C process that reads the file, and one that reads it and writes it back
// durably. Beside them, the app's start on a save file with no days that
// stores nothing, and `--version`, against /bin/true.
#include "support/bench_support.h"

#include "backends/headless/session.h"
#include "backends/headless/text_format.h"
#include "state/ini_document.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace korvane::bench {
namespace {

constexpr const char* start_time = "2026-03-07 09:30:00";

void start_up_to_first_frame(::benchmark::State& state)
{
    testing::TempFolder folder;
    auto const contents = save_text_with_days(static_cast<int>(state.range(0)));
    HeadlessPlatform::Options options;
    options.data_dir = folder.path();
    options.start = *parse_time(start_time);
    options.seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        testing::write_file(folder.file("savedata.ini"), contents);
        state.ResumeTiming();
        HeadlessSession session(null_stream(), options);
        session.run_frames(1);
        ::benchmark::DoNotOptimize(session.app().runtime().draw_list().commands().size());
    }
    state.SetLabel(std::to_string(state.range(0)) + " days stored");
}

constexpr int many_days = 100'000;

// A process run to its end with its output dropped; its time in nanoseconds.
double run_process(const std::vector<const char*>& argv)
{
    std::vector<const char*> args = argv;
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto const started = std::chrono::steady_clock::now();
    pid_t child = 0;
    int const spawned = posix_spawn(&child, args[0], &actions, nullptr, const_cast<char* const*>(args.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string("the process did not run: ") + args[0]);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - started).count();
}

enum class Stored { Nothing, Push };

// "Push" a year after the start stores nothing at start; the one the days are saved with is renewed.
std::string days_with_push(Stored stored, int days = many_days)
{
    auto text = save_text_with_days(days);
    if (stored == Stored::Nothing)
        text.replace(text.find("Push=46000.5"), 12, "Push=46453.5");
    return text;
}

// The app's process and its floor on the same folder, in turns, each run as a launch finds the
// file: at rest on the disk, since a write still waiting for the disk would be flushed by the
// next one's and timed with it. Each repetition's time is the pair's median; the floor's and the
// ratio are counters.
void process_pair(::benchmark::State& state, const std::string& contents, Stored stored, bool floor_writes)
{
    testing::TempFolder folder;
    std::string const script = folder.file("script.txt");
    testing::write_file(script, "frames 1\nquit\n");
    std::string const data_dir = folder.path();
    auto const save = folder.file("savedata.ini");
    std::vector<const char*> const app = { KORVANE_BINARY, "--headless", "--data-dir", data_dir.c_str(), "--start", start_time, "--seed",
        "1", "--script", script.c_str() };
    std::vector<const char*> floor = { KORVANE_FLOOR_READER, save.c_str() };
    if (floor_writes)
        floor.push_back("--durable-write");
    raw_durable_write(save, contents);
    ::sync();
    std::vector<double> apps;
    std::vector<double> floors;
    for (auto _ : state) {
        state.PauseTiming();
        if (stored == Stored::Push)
            raw_durable_write(save, contents);
        floors.push_back(run_process(floor));
        if (stored == Stored::Push)
            raw_durable_write(save, contents);
        state.ResumeTiming();
        apps.push_back(run_process(app));
    }
    if (stored == Stored::Nothing && testing::read_file(save) != contents)
        state.SkipWithError("the start stored something");
    std::sort(floors.begin(), floors.end());
    std::sort(apps.begin(), apps.end());
    double const floor_ns = floors[floors.size() / 2];
    state.counters["floor_ms"] = floor_ns / 1e6;
    state.counters["ratio"] = apps[apps.size() / 2] / floor_ns;
}

void process_start_nothing_to_store(::benchmark::State& state) { process_pair(state, days_with_push(Stored::Nothing), Stored::Nothing, false); }
void process_start_push_to_store(::benchmark::State& state) { process_pair(state, days_with_push(Stored::Push), Stored::Push, true); }
// The app's start that stores nothing on a save file of no days, beside the same reader.
void process_start_no_days(::benchmark::State& state) { process_pair(state, days_with_push(Stored::Nothing, 0), Stored::Nothing, false); }

// `--version` against /bin/true, in turns.
void version(::benchmark::State& state)
{
    std::vector<double> apps;
    std::vector<double> floors;
    for (auto _ : state) {
        state.PauseTiming();
        floors.push_back(run_process({ "/bin/true" }));
        state.ResumeTiming();
        apps.push_back(run_process({ KORVANE_BINARY, "--version" }));
    }
    std::sort(floors.begin(), floors.end());
    std::sort(apps.begin(), apps.end());
    state.counters["floor_ms"] = floors[floors.size() / 2] / 1e6;
    state.counters["ratio"] = apps[apps.size() / 2] / floors[floors.size() / 2];
}

BENCHMARK(start_up_to_first_frame)->Arg(10'000)->Arg(35)->Unit(::benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(process_start_nothing_to_store)->Unit(::benchmark::kMillisecond)->Iterations(15)->Repetitions(5);
BENCHMARK(process_start_push_to_store)->Unit(::benchmark::kMillisecond)->Iterations(15)->Repetitions(5);
BENCHMARK(process_start_no_days)->Unit(::benchmark::kMillisecond)->Iterations(15)->Repetitions(5);
BENCHMARK(version)->Unit(::benchmark::kMillisecond)->Iterations(15)->Repetitions(5);

}
}

int main(int argc, char** argv)
{
    using namespace korvane::bench;
    return run_benchmarks(argc, argv, [](const MedianReporter& reporter) {
        auto const line = [&](const char* name, const char* what, const char* floor, const char* target) {
            auto const runs = reporter.runs(name);
            if (runs.empty())
                return;
            std::vector<double> ratios;
            std::vector<double> floors;
            for (auto const& run : runs) {
                ratios.push_back(run.counter("ratio"));
                floors.push_back(run.counter("floor_ms"));
            }
            std::sort(ratios.begin(), ratios.end());
            std::sort(floors.begin(), floors.end());
            std::printf("%s: median %.2f ms, %s %.2f ms; ratio min %.2fx, median %.2fx, max %.2fx over %zu repetitions (target: %s)\n", what,
                reporter.median_ns(name) / 1e6, floor, floors[floors.size() / 2], ratios.front(), ratios[ratios.size() / 2], ratios.back(),
                ratios.size(), target);
        };
        std::printf("\n");
        line("process_start_nothing_to_store", "Process start, 100,000 days stored, nothing to store", "a C process reading the file",
            "at most 2x");
        line("process_start_push_to_store", "Process start, 100,000 days stored, \"Push\" to store",
            "a C process reading the file and writing it back durably", "at most 1.5x");
        line("process_start_no_days", "Process start, no days stored, nothing to store", "a C process reading the file", "");
        line("version", "--version", "/bin/true", "at most 3x");
        double loads[3] = {};
        if (getloadavg(loads, 3) == 3)
            std::printf("Load average: %.2f %.2f %.2f\n", loads[0], loads[1], loads[2]);
    });
}
