// A long run of a random user over every scene; what must always hold is
// checked after every step. KORVANE_SOAK_FRAMES and KORVANE_SOAK_SEED choose
// the length and the user (`make soak FRAMES=N`).
#include "soak_user.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

namespace korvane::testing {
namespace {

std::uint64_t setting(const char* name, std::uint64_t fallback)
{
    char const* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

TEST(Soak, ARandomUserAcrossEverySceneNeverBreaksWhatMustHold)
{
    std::uint64_t const frames = setting("KORVANE_SOAK_FRAMES", 100'000);
    std::uint64_t const seed = setting("KORVANE_SOAK_SEED", 1);
    SoakUser user(seed);

    auto const started = std::chrono::steady_clock::now();
    std::size_t heap_after_warm_up = 0;
    long long days_at_warm_up = 0;
    std::uint64_t const warm_up = frames / 5;
    long long steps = 0;
    while (user.frames() < frames) {
        user.step();
        ++steps;
        auto const fault = user.check();
        ASSERT_EQ(fault, "") << "seed " << seed << ", step " << steps << ", frame " << user.frames() << "; the last actions:\n"
                             << user.recent_actions();
        if (heap_after_warm_up == 0 && user.frames() >= warm_up) {
            heap_after_warm_up = live_heap_bytes();
            days_at_warm_up = user.coverage().days_recorded;
        }
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The heap may hold more for the days stored since, and nothing that grows with the frames.
    auto const& seen = user.coverage();
    long long const days_since = seen.days_recorded - days_at_warm_up;
    double const growth = static_cast<double>(live_heap_bytes()) - static_cast<double>(heap_after_warm_up);
    EXPECT_LT(growth, 256.0 * 1024 + 2048.0 * static_cast<double>(days_since))
        << "the heap grew by " << growth << " bytes over " << frames - warm_up << " frames";

    for (auto scene : { "rm_start", "rm_training", "rm_prize", "rm_record", "rm_setting" })
        EXPECT_TRUE(seen.scenes.contains(scene)) << "the user never reached " << scene;
    EXPECT_GT(seen.relaunches, 0);
    EXPECT_GT(seen.clock_moves, 0);
    if (frames >= 100'000) {
        // A run this long goes through whole training days, draws, bonuses and an erase.
        EXPECT_GT(seen.days_recorded, 0);
        EXPECT_GT(seen.completions, 0);
        EXPECT_GT(seen.draws, 0);
        EXPECT_GT(seen.bonuses, 0);
        EXPECT_GT(seen.erases, 0);
    }

    std::cout << "soak: " << user.frames() << " frames, " << steps << " steps in " << seconds << " s; " << seen.days_recorded
              << " days recorded, " << seen.sets_confirmed << " sets, " << seen.completions << " completions, " << seen.draws
              << " draws, " << seen.bonuses << " bonuses, " << seen.erases << " erases, " << seen.relaunches << " relaunches, "
              << seen.questions_answered << " answers, " << seen.messages_closed << " boxes closed; heap growth after warm-up "
              << growth << " bytes\nsoak: controllers seen:";
    for (auto const& [name, count] : seen.controllers)
        std::cout << ' ' << name << '=' << count;
    std::cout << '\n';
}

}
}
