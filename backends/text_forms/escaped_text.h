#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// How a text format writes the characters it cannot hold as they are: each
// character of `from` as a backslash and the letter at the same place in `to`.
struct EscapeRules {
    enum class OtherControls { AsTheyAre, AsUnicode };

    std::string_view from;
    std::string_view to;
    // The control characters below 0x20 that `from` leaves out: as they are, or as \u00XX.
    OtherControls other_controls { OtherControls::AsTheyAre };
};

void append_escaped(std::string& out, std::string_view text, const EscapeRules&);
// What append_escaped wrote, read back; nothing when a backslash is not followed by a letter of `to`.
std::optional<std::string> unescaped(std::string_view text, const EscapeRules&);

}
