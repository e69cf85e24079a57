// From launch to the first frame drawn, with a save file of 10,000 recorded
// days: the app parses the file, the reward controller renews the reminders
// and stores "Push", and the main menu draws. And the whole process, started
// and ended, on 100,000 days with nothing to store at start, and with "Push" to
// store, each beside its floor in the same run: the start on an empty folder,
// and that with the file's parse and one durable write of its bytes added.
#include "support/bench_support.h"

#include "backends/headless/session.h"
#include "backends/headless/text_format.h"
#include "state/ini_document.h"

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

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

// The app's own process: started on the folder, one frame drawn, ended.
void run_app_process(const testing::TempFolder& folder, const std::string& script)
{
    std::string const data_dir = folder.path();
    const char* argv[] = { KORVANE_BINARY, "--headless", "--data-dir", data_dir.c_str(), "--start", start_time, "--seed", "1", "--script",
        script.c_str(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int const spawned = posix_spawn(&child, KORVANE_BINARY, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the app's process did not run");
}

enum class Stored { Nothing, Push, EmptyFolder };

// "Push" a year after the start stores nothing at start; the one the days are saved with is renewed.
std::string days_with_push(Stored stored)
{
    auto text = save_text_with_days(many_days);
    if (stored == Stored::Nothing)
        text.replace(text.find("Push=46000.5"), 12, "Push=46453.5");
    return text;
}

void process_start(::benchmark::State& state, Stored stored)
{
    testing::TempFolder folder;
    std::string const script = folder.file("script.txt");
    testing::write_file(script, "frames 1\nquit\n");
    std::string const contents = stored == Stored::EmptyFolder ? std::string() : days_with_push(stored);
    auto const save = folder.file("savedata.ini");
    for (auto _ : state) {
        state.PauseTiming();
        // The file at rest on the disk, as a launch finds it: a write still
        // waiting for the disk would be flushed by the app's own and timed with it.
        if (stored == Stored::EmptyFolder)
            std::remove(save.c_str());
        else if (stored == Stored::Push || state.iterations() == 0)
            raw_durable_write(save, contents);
        state.ResumeTiming();
        run_app_process(folder, script);
    }
    if (stored == Stored::Nothing && testing::read_file(save) != contents)
        state.SkipWithError("the start stored something");
    state.SetLabel(stored == Stored::EmptyFolder ? "an empty folder" : std::to_string(many_days) + " days stored");
}

void process_start_empty_folder(::benchmark::State& state) { process_start(state, Stored::EmptyFolder); }
void process_start_nothing_to_store(::benchmark::State& state) { process_start(state, Stored::Nothing); }
void process_start_push_to_store(::benchmark::State& state) { process_start(state, Stored::Push); }

// The floors of the start that stores "Push": the file's parse, and one durable write of its bytes.
void parse_many_days(::benchmark::State& state)
{
    auto const text = days_with_push(Stored::Push);
    for (auto _ : state) {
        IniDocument document;
        document.load(text);
        ::benchmark::DoNotOptimize(document.keys().data());
    }
}

void raw_durable_write_many_days(::benchmark::State& state)
{
    testing::TempFolder folder;
    auto const text = days_with_push(Stored::Push);
    for (auto _ : state)
        raw_durable_write(folder.file("savedata.ini"), text);
}

BENCHMARK(start_up_to_first_frame)->Arg(10'000)->Arg(35)->Unit(::benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(process_start_empty_folder)->Unit(::benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(process_start_nothing_to_store)->Unit(::benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(process_start_push_to_store)->Unit(::benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(parse_many_days)->Unit(::benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(raw_durable_write_many_days)->Unit(::benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
}

int main(int argc, char** argv)
{
    using namespace korvane::bench;
    return run_benchmarks(argc, argv, [](const MedianReporter& reporter) {
        double const empty = reporter.median_ns("process_start_empty_folder");
        double const nothing = reporter.median_ns("process_start_nothing_to_store");
        double const push = reporter.median_ns("process_start_push_to_store");
        double const parse = reporter.median_ns("parse_many_days");
        double const write = reporter.median_ns("raw_durable_write_many_days");
        if (empty <= 0 || nothing <= 0 || push <= 0 || parse <= 0 || write <= 0)
            return;
        std::printf("\nProcess start, %d days stored, nothing to store: median %.2f ms, an empty folder's %.2f ms, %.2fx (target: at most 2.5x)\n",
            many_days, nothing / 1e6, empty / 1e6, nothing / empty);
        double const floor = parse + write + empty;
        std::printf("Process start, %d days stored, \"Push\" to store: median %.2f ms; parse %.2f ms + durable write %.2f ms + empty"
                    " folder %.2f ms = %.2f ms, %.2fx (target: at most 1.5x)\n",
            many_days, push / 1e6, parse / 1e6, write / 1e6, empty / 1e6, floor / 1e6, push / floor);
    });
}
