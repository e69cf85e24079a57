#include "backends/text_forms/driver_text.h"
#include "screen_paths.h"
#include "support/case_name.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace korvane::testing {
namespace {

// A target as the driver's `targets` prints it.
struct ListedTarget {
    std::string name; // the image, or the caption in quotes
    double x { 0 };
    double y { 0 };
    double top { 0 }, bottom { 0 }, left { 0 }, right { 0 };
    bool top_inside { false };
    bool held { false };
};

std::string field(const std::string& line, const std::string& key)
{
    auto const at = line.find(' ' + key + '=');
    if (at == std::string::npos)
        return {};
    auto const start = at + key.size() + 2;
    if (line[start] == '"')
        return line.substr(start, line.find('"', start + 1) - start + 1);
    return line.substr(start, line.find(' ', start) - start);
}

std::vector<ListedTarget> parse_targets(const std::string& text)
{
    std::vector<ListedTarget> targets;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("target "))
            continue;
        ListedTarget target;
        target.name = field(line, "image").empty() ? field(line, "text") : field(line, "image");
        target.x = std::strtod(field(line, "x").c_str(), nullptr);
        target.y = std::strtod(field(line, "y").c_str(), nullptr);
        std::istringstream band(field(line, "band"));
        std::string side;
        for (double* bound : { &target.top, &target.bottom, &target.left, &target.right }) {
            std::getline(band, side, ',');
            *bound = std::strtod(side.c_str(), nullptr); // takes "inf" and "-inf"
        }
        target.top_inside = field(line, "top") == "inside";
        target.held = field(line, "lock") == "held";
        targets.push_back(target);
    }
    return targets;
}

struct ScreenCase {
    std::string_view screen;
    std::string save_file;
    // Ends in the frame after the one that created the screen.
    std::string reach;
    // Targets whose tap changes nothing at this state (a choice already made).
    std::vector<std::string> inert {};
    bool locked { true };
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.screen; }

using namespace paths;

std::vector<ScreenCase> const screens = {
    { "start_control", "", "frames 1\n" },
    { "training_control", at_code("111"), overview, {}, false },
    { "training_control_2", at_code("111"), set_1 },
    { "1_tutorial_control", at_code("111"), set_1 + "frames 15\ntap 320 750\nframes 1\n" },
    { "training_control_3", at_code("111"), rest_1 },
    // At a middle stage each answer leads to a code of its own.
    { "training_control_4", at_code("122"), feedback },
    { "training_control_5", at_code("111"), feedback + "frames 15\ntap 320 850\nframes 1\n" },
    { "training_control_6", at_code("233"), feedback + "frames 15\ntap 320 850\nframes 1\n" },
    { "training_control_7", at_code("833"), feedback + "frames 15\ntap 320 850\nframes 1\n" },
    { "record_control", "", record_1 },
    { "record_control2", "", record_1 + "frames 15\ntap 510 630\nframes 1\n" },
    { "record_control3", "", record_1 + "frames 15\ntap 510 630\nframes 15\ntap 510 670\nframes 1\n" },
    { "record_control4", "", record_1 + "frames 15\ntap 510 630\nframes 15\ntap 510 670\nframes 15\ntap 510 670\nframes 1\n" },
    { "setting_control at 121", at_code("121"), settings, { "spr_1", "spr_easy" }, false },
    { "setting_control at 833", at_code("833"), settings, { "spr_8", "spr_hard" }, false },
    { "reset_control", at_code("121"), settings + "tap 320 750\nframes 1\n" },
    { "prize", at_code("121"), "frames 15\ntap 320 570\nframes 1\n", {}, false },
    { "prize2 before the pick", at_code("121"), "frames 15\ntap 320 570\nframes 1\ntap 320 700\nframes 1\n", {}, false },
    { "prize2 after the pick", at_code("121"), "frames 15\ntap 320 570\nframes 1\ntap 320 700\nframes 1\ntap 1 1\n", {}, false },
};

class ScreenTargets : public ::testing::TestWithParam<ScreenCase> {
protected:
    static TestApp::Options options()
    {
        TestApp::Options options;
        if (!GetParam().save_file.empty())
            options.save_file = GetParam().save_file;
        return options;
    }

    // Everything a tap at `at` leads to: what is printed over the next frames, the values and the file.
    // With no point, a frame with no tap.
    std::string after_tap(std::optional<Point> at, std::string_view wait) const
    {
        TestApp app(options());
        app.run(GetParam().reach);
        app.run(wait);
        std::string const tap = at ? "tap " + number_text(at->x) + ' ' + number_text(at->y) : "frames 1";
        std::string out = app.run(tap + "\nframes 2\nstate\nscreen");
        std::ifstream file(app.save_path());
        return out + std::string(std::istreambuf_iterator<char>(file), {});
    }
};

// Far from every band but one that takes the whole screen, where no tap at all is the idle case.
constexpr Point far_off { -1e6, -1e6 };

std::optional<Point> nowhere(const std::vector<ListedTarget>& targets)
{
    bool const everywhere = std::ranges::any_of(targets, [](auto const& t) { return t.top == -INFINITY && t.left == -INFINITY; });
    return everywhere ? std::nullopt : std::optional(far_off);
}

TEST_P(ScreenTargets, WhileHeldNoTargetActsAndOnceOpenEachActsWithinItsBandsStrictBounds)
{
    TestApp app(options());
    app.run(GetParam().reach);
    EXPECT_NE(app.output().find("create " + std::string(GetParam().screen.substr(0, GetParam().screen.find(' ')))), std::string::npos)
        << app.output();
    auto const first = parse_targets(app.run("targets"));
    ASSERT_FALSE(first.empty());
    if (GetParam().locked) {
        std::string const idle = after_tap(nowhere(first), "");
        for (auto const& target : first) {
            EXPECT_TRUE(target.held) << target.name;
            EXPECT_EQ(after_tap(Point { target.x, target.y }, ""), idle) << target.name << " acts while held";
        }
    }

    std::string const wait = "frames 15\n";
    auto const targets = parse_targets(app.run(wait + "targets"));
    ASSERT_EQ(targets.size(), first.size());
    std::string const idle = after_tap(nowhere(targets), wait);
    for (auto const& target : targets) {
        SCOPED_TRACE(target.name);
        EXPECT_FALSE(target.held);
        std::string const acted = after_tap(Point { target.x, target.y }, wait);
        bool const inert = std::ranges::count(GetParam().inert, target.name) > 0;
        if (inert)
            continue;
        EXPECT_NE(acted, idle) << "a tap where it is drawn does nothing";

        // Each finite bound, probed half a unit inside, on it, and half a unit outside.
        double const middle_y = std::isfinite(target.top) && std::isfinite(target.bottom) ? (target.top + target.bottom) / 2 : target.y;
        struct Side {
            double bound;
            bool horizontal;
            double inward;
            bool holds_bound;
        };
        for (auto const& side : { Side { target.top, true, 1, target.top_inside }, Side { target.bottom, true, -1, false },
                 Side { target.left, false, 1, false }, Side { target.right, false, -1, false } }) {
            if (!std::isfinite(side.bound))
                continue;
            for (double const step : { 0.5, 0.0, -0.5 }) {
                double const along = side.bound + side.inward * step;
                Point const at = side.horizontal ? Point { target.x, along } : Point { along, middle_y };
                bool const acts = step > 0 || (step == 0 && side.holds_bound);
                if (acts)
                    EXPECT_EQ(after_tap(at, wait), acted) << "a tap at " << at.x << ',' << at.y << " is not the target's";
                else
                    EXPECT_NE(after_tap(at, wait), acted) << "a tap at " << at.x << ',' << at.y << " acts on the target";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenTargets, ::testing::ValuesIn(screens), PrintedName {});

}
}
