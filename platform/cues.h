#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// What the coach says at one moment of a training day.
enum class CueKind { FirstSet, Rest, Count, NextSet, LastSet, Done };

struct Cue {
    CueKind kind;
    // The set's exercise, for the set cues; empty otherwise.
    std::string exercise;
    // The set's count, the rest's seconds or the count-in's number; 0 for Done.
    int number { 0 };
    // A chime comes before the words.
    bool chime { false };
    // The voice's clips, in the order spoken (see training/cue_phrases.h).
    std::vector<std::string> words;
    // The frame it belongs to.
    std::uint64_t frame { 0 };
};

// Plays the coach's cues: each is sent in the frame it belongs to. A platform
// that runs frames to catch up plays only the cue of the frame it shows.
class Cues {
public:
    virtual ~Cues() = default;
    virtual void cue(const Cue&) = 0;
};

}
