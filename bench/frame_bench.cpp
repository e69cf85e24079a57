// The cost of one frame of every screen, against the 33.3 ms a frame has at
// 30 frames per second, and the pace of the headless app through a whole
// training day. Each screen is reached the way a user reaches it, through the
// headless driver's commands, on a save file of 10,000 recorded days.
#include "support/bench_support.h"

#include "backends/headless/session.h"
#include "backends/headless/text_format.h"
#include "state/scenes.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace korvane::bench {
namespace {

constexpr int recorded_days = 10'000;
constexpr double frame_budget_ns = 1e9 / 30;

std::unique_ptr<HeadlessSession> launch(const testing::TempFolder& folder)
{
    HeadlessPlatform::Options options;
    options.data_dir = folder.path();
    options.start = *parse_time("2026-03-07 09:30:00");
    options.seed = 1;
    return std::make_unique<HeadlessSession>(null_stream(), options);
}

void run_script(HeadlessSession& session, const std::vector<std::string>& commands)
{
    for (auto const& command : commands)
        session.execute(command);
}

// The commands that lead from the main menu to each screen, and the code stored beforehand.
struct Route {
    const char* screen;
    int progress;
    std::vector<std::string> commands;
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> const to_training { "frames 16", "tap 320 487", "frames 2" };
std::vector<std::string> const to_set_1 = to_training + std::vector<std::string> { "tap 320 750", "frames 16" };
std::vector<std::string> const to_feedback = to_set_1
    + std::vector<std::string> { "tap 320 850", "frames 16", "tap 320 850", "frames 16", "tap 320 850", "frames 16", "tap 320 850",
        "frames 16", "tap 320 850", "frames 16" };
std::vector<std::string> const to_records { "frames 16", "tap 320 710", "frames 16" };
std::vector<std::string> const to_settings { "frames 16", "tap 320 780", "frames 16" };
std::vector<std::string> const to_prize { "frames 16", "tap 320 562", "frames 2" };

std::vector<Route> const routes {
    { "start_control", 233, { "frames 16" } },
    { "training_control", 233, to_training },
    { "training_control_2", 233, to_set_1 },
    { "1_tutorial_control", 233, to_set_1 + std::vector<std::string> { "tap 320 750", "frames 16" } },
    { "training_control_3", 233, to_set_1 + std::vector<std::string> { "tap 320 850", "frames 16" } },
    { "training_control_4", 233, to_feedback },
    { "training_control_5", 233, to_feedback + std::vector<std::string> { "tap 320 750", "frames 16" } },
    { "training_control_6", 131, to_feedback + std::vector<std::string> { "tap 320 850", "frames 16" } },
    { "training_control_7", 833, to_feedback + std::vector<std::string> { "tap 320 850", "frames 16" } },
    { "record_control", 233, to_records },
    { "record_control2", 233, to_records + std::vector<std::string> { "tap 320 650", "frames 16" } },
    { "record_control3", 233, to_records + std::vector<std::string> { "tap 320 650", "frames 16", "tap 500 670", "frames 16" } },
    { "record_control4", 233,
        to_records + std::vector<std::string> { "tap 320 650", "frames 16", "tap 500 670", "frames 16", "tap 500 670", "frames 16" } },
    { "setting_control", 233, to_settings },
    { "reset_control", 233, to_settings + std::vector<std::string> { "tap 320 750", "frames 16" } },
    { "prize", 233, to_prize },
    { "prize2", 233, to_prize + std::vector<std::string> { "tap 320 700", "frames 2" } },
};

// Frames on one screen; fewer than a rest pause, so the rest screen stays.
constexpr int frames_per_run = 1000;

void screen_frame(::benchmark::State& state, const Route* route)
{
    testing::TempFolder folder;
    testing::write_file(folder.file("savedata.ini"), save_text_with_days(recorded_days, route->progress));
    auto session = launch(folder);
    run_script(*session, route->commands);
    auto& runtime = session->app().runtime();
    if (!runtime.find(route->screen)) {
        state.SkipWithError("the route did not reach the screen");
        return;
    }
    for (auto _ : state)
        session->run_frames(1);
    if (!runtime.find(route->screen))
        state.SkipWithError("the screen gave way to another during the run");
}

// A whole training day from the main menu, waiting out both rest pauses, to
// the record pages and back: the frames the headless app runs in a second.
std::vector<std::string> const training_day = to_set_1
    + std::vector<std::string> { "tap 320 850", "frames 1800", "frames 16", "tap 320 850", "frames 1800", "frames 16", "tap 320 850",
        "frames 16", "tap 320 750", "frames 16", "tap 320 850", "frames 16", "tap 320 850", "frames 16" };

std::size_t training_day_frames = 0;

void whole_training_day(::benchmark::State& state)
{
    testing::TempFolder folder;
    std::uint64_t frames = 0;
    bool reached_records = true;
    for (auto _ : state) {
        state.PauseTiming();
        testing::write_file(folder.file("savedata.ini"), save_text_with_days(365, 211)); // stage 1: rests of 60 s
        state.ResumeTiming();
        auto session = launch(folder);
        run_script(*session, training_day);
        frames += session->app().runtime().frame_number();
        reached_records = reached_records && session->app().runtime().scene() == scenes::rm_start;
    }
    training_day_frames = state.iterations() ? frames / state.iterations() : 0;
    state.counters["frames_per_second"] = ::benchmark::Counter(static_cast<double>(frames), ::benchmark::Counter::kIsRate);
    state.counters["frames"] = ::benchmark::Counter(static_cast<double>(frames), ::benchmark::Counter::kAvgIterations);
    if (!reached_records)
        state.SkipWithError("the day did not end back on the main menu");
}

}
}

int main(int argc, char** argv)
{
    using namespace korvane::bench;
    for (auto const& route : routes) {
        ::benchmark::RegisterBenchmark((std::string("frame/") + route.screen).c_str(), screen_frame, &route)
            ->Unit(::benchmark::kMicrosecond)
            ->Iterations(frames_per_run)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    // Real time: the day's writes wait for the disk, and that is part of the pace.
    ::benchmark::RegisterBenchmark("whole_training_day", whole_training_day)
        ->Unit(::benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);

    return run_benchmarks(argc, argv, [](const MedianReporter& reporter) {
        const char* busiest = nullptr;
        double busiest_ns = 0;
        for (auto const& route : routes) {
            double const ns = reporter.median_ns(std::string("frame/") + route.screen);
            if (ns > busiest_ns) {
                busiest_ns = ns;
                busiest = route.screen;
            }
        }
        if (double const day_ns = reporter.median_ns("whole_training_day"); day_ns > 0)
            std::printf("\nWhole training day: %.2f ms for %zu frames, %.0f frames a second\n", day_ns / 1e6, training_day_frames,
                static_cast<double>(training_day_frames) * 1e9 / day_ns);
        if (busiest)
            std::printf("\nBusiest screen: %s, %.2f us a frame, %.4f of the 33.3 ms frame budget (%.0fx under it)\n", busiest,
                busiest_ns / 1e3, busiest_ns / frame_budget_ns, frame_budget_ns / busiest_ns);
    });
}
