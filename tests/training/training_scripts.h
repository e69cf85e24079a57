#pragma once

#include "support/test_session.h"

#include <string>

// Driver scripts that walk a training day. Each reach_ script ends with the
// tap that creates the screen it names, in the frame of its creation; append
// `unlock` to let the screen's 15-frame input lock pass.
namespace korvane::testing {

inline const std::string unlock = "frames 15\n";

// A user who has answered the first-run question and stands at `code`;
// `more` adds keys of "save1" and further sections.
inline TestApp::Options at_code(const std::string& code, const std::string& more = "")
{
    TestApp::Options options;
    options.save_file = "[save1]\nFirsttime=0\nProgress=" + code + "\n" + more;
    return options;
}

// The overview is created at the end of this script's last frame.
inline std::string reach_overview() { return "frames 15\ntap 320 500\n"; }

inline std::string reach_set(int exercise)
{
    std::string script = reach_overview() + "tap 320 750\n";
    for (int i = 1; i < exercise; ++i)
        script += unlock + "tap 320 850\n" + unlock + "tap 320 850\n"; // done, then continue
    return script;
}

// The rest after `exercise` (1 or 2).
inline std::string reach_rest(int exercise) { return reach_set(exercise) + unlock + "tap 320 850\n"; }
inline std::string reach_guide(int exercise) { return reach_set(exercise) + unlock + "tap 320 750\n"; }
inline std::string reach_feedback() { return reach_set(3) + unlock + "tap 320 850\n"; }

// Taps on the feedback screen's answers.
inline constexpr int too_hard = 650;
inline constexpr int just_right = 750;
inline constexpr int too_easy = 850;
inline std::string reach_completion(int answer) { return reach_feedback() + unlock + "tap 320 " + std::to_string(answer) + "\n"; }

// The names of the controllers a trace created, in order, separated by blanks.
inline std::string created(const std::string& trace)
{
    std::string names;
    std::string const lines = lines_starting(trace, "create ");
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        names += lines.substr(start + 7, end - start - 7) + " ";
        start = end + 1;
    }
    if (!names.empty())
        names.pop_back();
    return names;
}

inline bool has_line(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

}
