#pragma once

#include "platform/cues.h"
#include "state/app_state.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Every phrase the coach says, one for each kind of cue. `{exercise}` is the
// set's exercise and `{number}` the cue's number, spoken from number words.
struct CuePhrase {
    CueKind kind;
    bool chime;
    std::string_view text;
};

inline constexpr CuePhrase cue_phrases[] = {
    { CueKind::FirstSet, false, "{exercise}, {number} times" },
    { CueKind::Rest, false, "Rest, {number} seconds" },
    { CueKind::Count, false, "{number}" },
    { CueKind::NextSet, true, "Next: {exercise}, {number} times" },
    { CueKind::LastSet, true, "Last set: {exercise}, {number} times" },
    { CueKind::Done, false, "Well done" },
};

// The name of exercise 1, 2 or 3, as its guide titles it; empty for any other.
std::string_view exercise_name(Whole set);

// The cue of a kind, its phrase filled in and its clips listed.
Cue make_cue(CueKind, std::string_view exercise = {}, int number = 0);
// The phrase as said: "Next: Plank Leg Raise, 12 times".
std::string cue_text(const Cue&);

// One clip of the voice: its name (the file's, without extension) and what it says.
struct VoiceClip {
    std::string name;
    std::string words;
};
// Every clip the phrases are spoken from: their fixed words, the exercises and the number words.
std::vector<VoiceClip> voice_clips();

}
