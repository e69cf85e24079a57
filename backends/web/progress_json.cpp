#include "backends/web/progress_json.h"

#include "backends/stand_ins/graph_json.h"

namespace korvane {

std::string progress_json(const TrainingRecord& record, const ProgressFigures& figures)
{
    std::string out;
    // About 24 bytes a day: one allocation for a long record.
    out.reserve(64 + record.days.size() * 24);
    out += "{\"total\":";
    out += std::to_string(record.total);
    out += ",\"streak\":";
    out += std::to_string(figures.streak);
    out += ",\"best\":";
    out += figures.best ? std::to_string(*figures.best) : "null";
    out += ",\"days\":[";
    for (auto const& day : record.days) {
        if (&day != record.days.data())
            out += ',';
        out += '[';
        out += std::to_string(day.index);
        out += ',';
        append_json_string(out, day.date);
        out += ',';
        out += std::to_string(day.reps);
        out += ']';
    }
    out += "]}";
    return out;
}

}
