// One record-page frame's reads of the save file, against the same reads with
// the file parsed afresh: the cache is what lets the record pages read the
// file on every frame they draw. The parse and the changing access, each
// beside its floor: the file read and cut into lines, and the same bytes
// written durably with no app around them.
#include "support/bench_support.h"

#include "backends/posix/posix_file_store.h"
#include "state/ini_document.h"
#include "state/ini_text.h"
#include "state/save_file.h"
#include "state/save_keys.h"
#include "support/ini_reference.h"

#include <cstdio>

namespace korvane::bench {
namespace {

constexpr int recorded_days = 10'000;
constexpr int rows_listed = 35;

struct RecordFolder {
    RecordFolder() { testing::write_file(folder.file("savedata.ini"), save_text_with_days(recorded_days)); }
    testing::TempFolder folder;
    testing::RecordingSystem system;
    PosixFileStore files { folder.path() };
};

// What the record pages read in one frame: the date and repetitions of the 35 newest days.
void read_record_rows(SaveFile& save)
{
    auto file = save.open();
    for (int row = 0; row < rows_listed; ++row) {
        int const index = recorded_days - 1 - row;
        ::benchmark::DoNotOptimize(file.read_text(saved::date, index, "None"));
        ::benchmark::DoNotOptimize(file.read_whole(saved::dailytotal, index, 0));
    }
}

void record_page_frame(::benchmark::State& state)
{
    RecordFolder record;
    SaveFile save(record.files, record.system);
    read_record_rows(save);
    for (auto _ : state)
        read_record_rows(save);
    if (save.parse_count() != 1)
        state.SkipWithError("the unchanged file was parsed again");
}

void record_page_frame_parsed_afresh(::benchmark::State& state)
{
    RecordFolder record;
    for (auto _ : state) {
        SaveFile save(record.files, record.system);
        read_record_rows(save);
    }
}

// A changing access as the set screen makes it: read "Total", write it back
// raised, close, which writes the whole file, flushes it and renames it into place.
void changing_access(::benchmark::State& state)
{
    RecordFolder record;
    SaveFile save(record.files, record.system);
    for (auto _ : state) {
        auto file = save.open();
        file.write_number(saved::save1, saved::total, file.read_whole(saved::save1, saved::total, 0) + 4);
    }
    state.SetLabel(std::to_string(recorded_days) + " days stored");
}

// A changing access that records a day: two new keys, at the end of their sections.
void changing_access_new_day(::benchmark::State& state)
{
    RecordFolder record;
    SaveFile save(record.files, record.system);
    int day = recorded_days;
    for (auto _ : state) {
        auto file = save.open();
        file.write_text(saved::date, day, "23/12/2026");
        file.write_number(saved::dailytotal, day, 120);
        ++day;
    }
    state.SetLabel(std::to_string(recorded_days) + " days stored and more");
}

void changing_access_small_file(::benchmark::State& state)
{
    testing::TempFolder folder;
    testing::write_file(folder.file("savedata.ini"), save_text_with_days(35));
    testing::RecordingSystem system;
    PosixFileStore files(folder.path());
    SaveFile save(files, system);
    for (auto _ : state) {
        auto file = save.open();
        file.write_number(saved::save1, saved::total, file.read_whole(saved::save1, saved::total, 0) + 4);
    }
    state.SetLabel("35 days stored");
}

// The file as the app parses it on a launch or after it changed: read, then read as INI text,
// the days' keys left in their lines until a section is first read. Beside it, the same with
// every key made and indexed, as a parse that does not wait would.
void parse_with(::benchmark::State& state, bool index_all)
{
    RecordFolder record;
    for (auto _ : state) {
        auto contents = record.files.read(SaveFile::default_name);
        IniDocument document;
        document.load(std::move(*contents.value()));
        if (index_all)
            document.index_all();
        ::benchmark::DoNotOptimize(document.keys().data());
    }
    state.SetLabel(std::to_string(recorded_days) + " days stored");
}

void parse(::benchmark::State& state) { parse_with(state, false); }
void parse_indexed(::benchmark::State& state) { parse_with(state, true); }

void parse_by_simpleini(::benchmark::State& state)
{
    RecordFolder record;
    for (auto _ : state) {
        auto contents = record.files.read(SaveFile::default_name);
        CSimpleIniA ini;
        testing::load_as_the_save_file(ini, *contents.value());
        ::benchmark::DoNotOptimize(&ini);
    }
    state.SetLabel(std::to_string(recorded_days) + " days stored");
}

void read_and_split_floor(::benchmark::State& state)
{
    RecordFolder record;
    for (auto _ : state)
        ::benchmark::DoNotOptimize(read_and_split(record.folder.file("savedata.ini")));
    state.SetLabel(std::to_string(recorded_days) + " days stored");
}

// The whole file's text after a change, as the save file writes it and as
// SimpleIni's own Save() wrote it before.
std::string changed_text(int days)
{
    auto text = save_text_with_days(days);
    auto const at = text.find("Total=") + 6;
    text.replace(at, text.find('\n', at) - at, "300004");
    return text;
}

void file_text(::benchmark::State& state)
{
    IniDocument document;
    document.load(save_text_with_days(recorded_days));
    document.set("save1", "Total", "300004");
    for (auto _ : state) {
        std::string text;
        append_ini_text(document, text);
        ::benchmark::DoNotOptimize(text.data());
    }
    state.SetLabel(std::to_string(recorded_days) + " days stored");
}

void file_text_by_simpleini(::benchmark::State& state)
{
    CSimpleIniA ini;
    testing::load_as_the_save_file(ini, save_text_with_days(recorded_days));
    ini.SetValue("save1", "Total", "300004");
    for (auto _ : state) {
        std::string text;
        ini.Save(text);
        ::benchmark::DoNotOptimize(text.data());
    }
    state.SetLabel(std::to_string(recorded_days) + " days stored");
}

// The changing access's floor: the bytes it writes, written durably with no app around them.
void raw_durable_write_floor(::benchmark::State& state)
{
    testing::TempFolder folder;
    auto const text = changed_text(recorded_days);
    for (auto _ : state)
        raw_durable_write(folder.file("savedata.ini"), text);
    state.SetLabel(std::to_string(recorded_days) + " days stored");
}

constexpr int repetitions = 9;
BENCHMARK(record_page_frame)->Unit(::benchmark::kMicrosecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(record_page_frame_parsed_afresh)->Unit(::benchmark::kMicrosecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(changing_access)->Unit(::benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(changing_access_new_day)->Unit(::benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(changing_access_small_file)->Unit(::benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(raw_durable_write_floor)->Unit(::benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(file_text)->Unit(::benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(file_text_by_simpleini)->Unit(::benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(parse)->Unit(::benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(parse_indexed)->Unit(::benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(parse_by_simpleini)->Unit(::benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(read_and_split_floor)->Unit(::benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);

}
}

int main(int argc, char** argv)
{
    using namespace korvane::bench;
    return run_benchmarks(argc, argv, [](const MedianReporter& reporter) {
        double const parsed = reporter.median_ns("parse");
        double const parsed_before = reporter.median_ns("parse_by_simpleini");
        double const split = reporter.median_ns("read_and_split_floor");
        double const indexed = reporter.median_ns("parse_indexed");
        if (parsed > 0 && split > 0)
            std::printf("\nParse, %d days stored: median %.3f ms, read and split %.3f ms, %.1fx (target: at most 5x); SimpleIni %.3f ms\n"
                        "Parse with every key made and indexed: median %.3f ms, %.1fx read and split\n",
                recorded_days, parsed / 1e6, split / 1e6, parsed / split, parsed_before / 1e6, indexed / 1e6, indexed / split);
        double const access = reporter.median_ns("changing_access");
        double const raw = reporter.median_ns("raw_durable_write_floor");
        double const text = reporter.median_ns("file_text");
        double const text_before = reporter.median_ns("file_text_by_simpleini");
        if (access > 0 && raw > 0)
            std::printf("\nChanging access, %d days stored: median %.2f ms, the same bytes written durably %.2f ms, %.2fx"
                        " (target: at most 1.5x); the file's text %.2f ms, %.2f ms by SimpleIni's Save()\n",
                recorded_days, access / 1e6, raw / 1e6, access / raw, text / 1e6, text_before / 1e6);
        double const cached = reporter.median_ns("record_page_frame");
        double const afresh = reporter.median_ns("record_page_frame_parsed_afresh");
        if (cached <= 0 || afresh <= 0)
            return;
        std::printf("\nRecord page frame, %d days stored: median %.2f us, parsed afresh %.1f us, %.0fx faster"
                    " (targets: at most 20 us, at least 100x)\n",
            recorded_days, cached / 1e3, afresh / 1e3, afresh / cached);
    });
}
