// The Progress view's record on 10,000 days: every day entry read from the
// parsed file, the streak and best day worked out, and the JSON the page takes.
#include "support/bench_support.h"

#include "backends/posix/posix_file_store.h"
#include "backends/web/progress_json.h"
#include "records/progress.h"
#include "state/save_file.h"

namespace korvane::bench {
namespace {

void progress_of_10000_days(::benchmark::State& state)
{
    testing::TempFolder folder;
    testing::write_file(folder.file("savedata.ini"), save_text_with_days(10'000));
    testing::RecordingSystem system;
    PosixFileStore files { folder.path() };
    SaveFile save(files, system);
    (void)save.read();
    LocalTime const today { 2026, 12, 23 };
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto const record = read_training_record(save.read());
        auto const json = progress_json(record, progress_figures(record, today));
        bytes = json.size();
        ::benchmark::DoNotOptimize(json.data());
    }
    if (save.parse_count() != 1)
        state.SkipWithError("the unchanged file was parsed again");
    state.SetLabel(std::to_string(bytes / 1024) + " KiB of JSON");
}

}

BENCHMARK(progress_of_10000_days)->Unit(::benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}

BENCHMARK_MAIN();
