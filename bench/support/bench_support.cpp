/*
 * Supplies what the benchmarks measure with: generated save files, the two plain file operations
 * the app's figures are set beside, a sink for output, and a reporter that remembers results. The
 * file operations call the system directly, so their time holds little beyond the input and output
 * itself. The reporter is filled while the benchmarks run and queried by name once they have
 * finished.
 */
#include "support/bench_support.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <streambuf>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvane::bench {

std::ostream& null_stream()
{
    struct NullBuffer final : std::streambuf {
        int overflow(int c) override { return c; }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    };
    // The buffer is declared first because the stream keeps a pointer to it: statics are destroyed
    // in reverse order, so the buffer outlives the stream.
    static NullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

std::size_t read_and_split(const std::string& path)
{
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    struct stat info {};
    ::fstat(fd, &info);
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so it repeats until the size is reached; at an
    // early end or an error, only the first `got` bytes are split.
    while (got < bytes.size()) {
        auto const n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::vector<std::string_view> lines;
    lines.reserve(bytes.size() / 8);
    std::string_view rest(bytes.data(), got);
    while (!rest.empty()) {
        auto const end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        // A final newline adds no empty line: "a\nb\n" counts 2, while "a\n\nb" counts 3.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return lines.size();
}

void raw_durable_write(const std::string& path, std::string_view bytes)
{
    std::string const temporary = path + ".raw";
    int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The flush comes before the rename, so that `path` does not come to name a file whose bytes
    // have yet to reach the disk.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        throw std::runtime_error("cannot write " + temporary);
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot rename " + temporary);
    // The rename changes the folder's entry, which the file's own flush does not cover.
    auto const slash = path.rfind('/');
    std::string const folder = slash == std::string::npos ? "." : path.substr(0, slash);
    int const folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        ::fsync(folder_fd);
        ::close(folder_fd);
    }
}

std::string save_text_with_days(int days, int progress)
{
    // The startup benchmark searches for the exact text "Push=46000.5" and replaces its 12
    // characters, so both must change together.
    std::string text = "[save1]\nProgress=" + std::to_string(progress) + "\nFirsttime=0\nCredit=12000\nPush=46000.5\n";
    text += "Total=" + std::to_string(days * 30) + "\nDay=" + std::to_string(days) + "\nNextworkout=46101.40625\n";
    std::string dates = "\n[Date]\n";
    std::string totals = "\n[Dailytotal]\n";
    for (int i = 0; i < days; ++i) {
        // Day i falls on the (i % 28 + 1)-th of a month of a year from 2000 on.
        dates += std::to_string(i) + "=" + std::to_string(i % 28 + 1) + "/" + std::to_string(i / 28 % 12 + 1) + "/"
            + std::to_string(2000 + i / 336) + "\n";
        // Day 400, for example, gives "400=9/3/2001" and "400=50".
        totals += std::to_string(i) + "=" + std::to_string(10 + i % 60) + "\n";
    }
    return text + dates + totals;
}

}

namespace korvane::bench {

void MedianReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (auto const& run : runs) {
        auto name = run.run_name.function_name;
        if (!run.run_name.args.empty())
            name += "/" + run.run_name.args;
        // Converts from the run's own unit: 2.5 ms becomes 2.5 * 1e9 / 1e3 = 2,500,000 ns.
        double const ns = run.GetAdjustedRealTime() * 1e9 / ::benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            m_medians[name] = ns;
        else if (run.run_type == Run::RT_Iteration) {
            Repetition repetition { ns, {} };
            for (auto const& [counter, value] : run.counters)
                repetition.counters[counter] = value.value;
            m_runs[name].push_back(std::move(repetition));
        }
    }
}

std::vector<MedianReporter::Repetition> MedianReporter::runs(const std::string& name) const
{
    auto found = m_runs.find(name);
    return found == m_runs.end() ? std::vector<Repetition>() : found->second;
}

double MedianReporter::median_ns(const std::string& name) const
{
    auto found = m_medians.find(name);
    return found == m_medians.end() ? 0.0 : found->second;
}

}
