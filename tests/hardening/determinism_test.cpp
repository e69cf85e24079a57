// The app does the same for the same input: one seeded user, run twice, makes
// it print the same and store the same file. The run of one seed is pinned by
// a hash of its transcript, so that any change to what the app does, draws,
// prints or stores (down to how it writes a number) fails here. When a change
// is meant, compare the transcripts before and after it (KORVANE_SOAK_TRANSCRIPT=FILE
// writes this one) and pin the new hash.
#include "soak_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace korvane::testing {
namespace {

constexpr std::uint64_t pinned_seed = 1;
constexpr std::uint64_t pinned_frames = 30'000;
constexpr std::string_view pinned_hash = "79ad4f609d8c16ec";

// What the app printed and drew for a seeded user's run, and its save file at the end.
std::string transcript(std::uint64_t seed, std::uint64_t frames)
{
    SoakUser user(seed, SoakUser::Transcript::Kept);
    while (user.frames() < frames)
        user.step();
    return user.transcript() + "> savedata.ini\n" + user.save_file();
}

// FNV-1a, 64 bits, in hexadecimal: the same for the same bytes on every platform.
std::string fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

// The first line where two transcripts part, with its number.
std::string first_difference(std::string_view a, std::string_view b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    size_t const start = at == 0 ? std::string_view::npos : a.rfind('\n', at - 1);
    size_t const from = start == std::string_view::npos ? 0 : start + 1;
    auto line = [from](std::string_view text) { return std::string(text.substr(from, text.find('\n', from) - from)); };
    auto const number = std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(from), '\n') + 1;
    return "line " + std::to_string(number) + ": \"" + line(a) + "\" against \"" + line(b) + "\"";
}

TEST(Determinism, TheSameSeedMakesTheSameRunTwice)
{
    auto const first = transcript(pinned_seed, pinned_frames);
    auto const second = transcript(pinned_seed, pinned_frames);
    EXPECT_TRUE(first == second) << first_difference(first, second);
}

TEST(Determinism, TheRunOfOneSeedIsPinned)
{
    auto const text = transcript(pinned_seed, pinned_frames);
    if (char const* path = std::getenv("KORVANE_SOAK_TRANSCRIPT"); path && *path)
        std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(fnv1a(text), pinned_hash) << "seed " << pinned_seed << ", " << pinned_frames << " frames: the transcript of " << text.size()
                                        << " bytes changed";
}

}
}
