// Prints every clip of the coach's voice, one a line: its name, a tab, and
// the words it says. The build speaks them (tools/voice/make_voice.py).
#include "training/cue_phrases.h"

#include <iostream>

int main()
{
    for (auto const& clip : korvane::voice_clips())
        std::cout << clip.name << '\t' << clip.words << '\n';
    return 0;
}
