// From launch to the first frame drawn, with a save file of 10,000 recorded
// days: the app parses the file, the reward controller renews the reminders
// and stores "Push", and the main menu draws.
#include "support/bench_support.h"

#include "backends/headless/session.h"
#include "backends/headless/text_format.h"

namespace korvane::bench {
namespace {

void start_up_to_first_frame(::benchmark::State& state)
{
    testing::TempFolder folder;
    auto const contents = save_text_with_days(static_cast<int>(state.range(0)));
    HeadlessPlatform::Options options;
    options.data_dir = folder.path();
    options.start = *parse_time("2026-03-07 09:30:00");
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

BENCHMARK(start_up_to_first_frame)->Arg(10'000)->Arg(35)->Unit(::benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
}

BENCHMARK_MAIN();
