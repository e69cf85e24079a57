// One frame of the desktop app: the app's handlers and drawing, then the
// software renderer drawing the frame, on the busiest screen there is; and
// the desktop's start-up with a very long notifications file.
#include "backends/desktop/desktop_session.h"
#include "backends/desktop/software_canvas.h"
#include "backends/headless/session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvane {
namespace {

// A save file with `days` training days, the newest on top of page 1.
std::string record_of(int days)
{
    std::ostringstream out;
    out << "[save1]\r\nFirsttime=0\r\nProgress=321\r\nTotal=" << days * 30 << "\r\nDay=" << days << "\r\nNextworkout=46089.5\r\n[Date]\r\n";
    for (int i = 0; i < days; ++i)
        out << i << '=' << (i % 28 + 1) << '/' << (i % 12 + 1) << '/' << (1999 + i / 365) << "\r\n";
    out << "[Dailytotal]\r\n";
    for (int i = 0; i < days; ++i)
        out << i << '=' << (10 + i % 90) << "\r\n";
    return out.str();
}

class Folder {
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void frame_on(benchmark::State& state, const std::string& save_file, const char* script)
{
    Folder folder;
    std::ofstream(folder.path() + "/savedata.ini", std::ios::binary) << save_file;
    std::ostringstream trace;
    HeadlessPlatform::Options options;
    options.data_dir = folder.path();
    options.start = { 2026, 3, 7, 9, 30, 0 };
    HeadlessSession session(trace, options);
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        session.execute(line);
    auto canvas = SoftwareCanvas::create(KORVANE_SOURCE_ASSETS);
    if (canvas.is_error()) {
        state.SkipWithError(canvas.error().message.c_str());
        return;
    }
    for (auto _ : state) {
        session.run_frames(1);
        canvas.value()->render(session.app().runtime().draw_list(), true);
    }
    state.counters["commands"] = static_cast<double>(session.app().runtime().draw_list().commands().size());
}

void BM_RecordPageWith10000Days(benchmark::State& state)
{
    frame_on(state, record_of(10'000), "frames 16\ntap 320 710\nframes 16\n");
}
BENCHMARK(BM_RecordPageWith10000Days)->Unit(benchmark::kMicrosecond);

void BM_MainMenu(benchmark::State& state) { frame_on(state, "", "frames 16\n"); }
BENCHMARK(BM_MainMenu)->Unit(benchmark::kMicrosecond);

// Launch to the first frame with 100,000 notifications pending in the file, as
// a clock moved back for years would leave them: the reward controller cancels
// every one of them and schedules its four reminders again. Target under 0.3 s.
void BM_StartUpWith100000PendingNotifications(benchmark::State& state)
{
    Folder folder;
    std::string notifications = "next\t100001\n";
    for (int id = 1; id <= 100'000; ++id)
        notifications += std::to_string(id) + "\t4000000000000000\tYou are wanted!\tCome back and train today\tdata\n";
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(folder.path() + "/notifications.txt", std::ios::binary) << notifications;
        std::ofstream(folder.path() + "/savedata.ini", std::ios::binary) << record_of(35);
        state.ResumeTiming();
        DesktopPlatform::Options options;
        options.data_dir = folder.path();
        options.seed = 1;
        DesktopPlatform platform(options);
        DesktopSession session(platform);
        session.start();
        session.frame();
        benchmark::DoNotOptimize(session.app().runtime().draw_list().commands().size());
    }
    state.SetLabel("100,000 notifications pending");
}
BENCHMARK(BM_StartUpWith100000PendingNotifications)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}
}

BENCHMARK_MAIN();
