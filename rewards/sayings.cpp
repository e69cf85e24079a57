#include "rewards/sayings.h"

#include <array>

namespace korvane {

namespace {

// Single lines of plain text: the notification shows them as they are.
constexpr std::array<std::string_view, saying_count> sayings {
    "Every plank today builds a stronger you tomorrow.",
    "Small efforts, repeated daily, become real strength.",
    "A steady core carries a steady mind.",
    "Show up today, even if it is only for a minute.",
    "Hard work quietly turns into confidence.",
    "The minute you hold is the minute you grow.",
    "Nobody else can hold your plank for you.",
    "Your future self is counting on today’s effort.",
    "Keep your promise to yourself and train today.",
    "Patience and practice lay a solid foundation.",
    "Character is built one honest rep at a time.",
    "Your mat is waiting, so let’s make today count!",
    "Tired muscles today mean stronger ones soon.",
    "Discipline is simply doing it on the dull days.",
    "Progress favours the person who keeps coming back.",
    "Don’t wait to feel ready, let the habit carry you.",
};

}

std::span<const std::string_view, saying_count> motivational_sayings() { return sayings; }

std::string_view motivational_saying(std::size_t i) { return sayings[i % saying_count]; }

}
