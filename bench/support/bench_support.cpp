#include "support/bench_support.h"

#include <streambuf>

namespace korvane::bench {

std::ostream& null_stream()
{
    struct NullBuffer final : std::streambuf {
        int overflow(int c) override { return c; }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    };
    static NullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

std::string save_text_with_days(int days, int progress)
{
    std::string text = "[save1]\nProgress=" + std::to_string(progress) + "\nFirsttime=0\nCredit=12000\nPush=46000.5\n";
    text += "Total=" + std::to_string(days * 30) + "\nDay=" + std::to_string(days) + "\nNextworkout=46101.40625\n";
    std::string dates = "\n[Date]\n";
    std::string totals = "\n[Dailytotal]\n";
    for (int i = 0; i < days; ++i) {
        // Day i falls on the (i % 28 + 1)-th of a month of a year from 2000 on.
        dates += std::to_string(i) + "=" + std::to_string(i % 28 + 1) + "/" + std::to_string(i / 28 % 12 + 1) + "/"
            + std::to_string(2000 + i / 336) + "\n";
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
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        {
            auto name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            m_medians[name] = run.GetAdjustedRealTime() * 1e9 / ::benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
}

double MedianReporter::median_ns(const std::string& name) const
{
    auto found = m_medians.find(name);
    return found == m_medians.end() ? 0.0 : found->second;
}

}
