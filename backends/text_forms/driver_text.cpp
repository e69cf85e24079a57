/*
 * Turns draw lists and app state into plain lines of key=value text, one line for each command,
 * target or field. Texts pass through quoted, so a line break inside one cannot split its line,
 * and coordinates pass through number_text, so equal values print alike.
 */
#include "backends/text_forms/driver_text.h"

#include "runtime/number_text.h"
#include "backends/text_forms/escaped_text.h"
#include "state/app_state.h"

#include <type_traits>

namespace korvane {

std::string quoted(std::string_view text)
{
    // Control characters outside this list are written as they are, since the rules keep the
    // default for the others.
    static constexpr EscapeRules rules { "\r\n\t\"\\", "rnt\"\\" };
    std::string out = "\"";
    append_escaped(out, text, rules);
    out += '"';
    return out;
}

std::string number_text(double value)
{
    // Negative zero compares equal to zero, so it takes this branch and loses its sign.
    if (value == 0)
        return "0"; // also for -0
    return real_text(value);
}

std::string screen_text(const DrawList& list)
{
    std::string out;
    for (auto const& command : list.commands()) {
        if (command.kind == DrawCommand::Kind::Text) {
            out += "text font=" + std::to_string(command.font) + " x=" + number_text(command.x) + " y=" + number_text(command.y)
                + " align=" + (command.align == Align::Center ? "center" : "left") + " colour=" + std::to_string(command.colour.r)
                + ',' + std::to_string(command.colour.g) + ',' + std::to_string(command.colour.b) + ' ' + quoted(list.text(command))
                + '\n';
        } else {
            // The image name is written without quotes, unlike texts. The animated_frame marker
            // prints as a word rather than as its number.
            out += "image " + std::string(command.image) + " frame="
                + (command.frame == animated_frame ? std::string("animated") : std::to_string(command.frame))
                + " x=" + number_text(command.x) + " y=" + number_text(command.y) + '\n';
        }
    }
    return out;
}

std::string targets_text(const DrawList& list)
{
    std::string out;
    for (auto const& target : list.targets()) {
        out += "target ";
        // A target with a caption is named by it; the image serves only when the caption is empty.
        out += target.caption.empty() ? "image=" + std::string(target.image) : "text=" + quoted(target.caption);
        Band const& band = target.band;
        out += " x=" + number_text(target.x) + " y=" + number_text(target.y) + " band=" + number_text(band.top) + ','
            + number_text(band.bottom) + ',' + number_text(band.left) + ',' + number_text(band.right)
            + " top=" + (band.top_bound == Band::Top::Inside ? "inside" : "outside")
            + " lock=" + (target.lock == TargetLock::Open ? "open" : "held")
            + " role=" + (target.role == TargetRole::WayBack ? "back" : "control") + '\n';
    }
    return out;
}

std::string state_text(const AppState& state)
{
    std::string out;
    // The lines follow the order in which for_each_field visits the fields, so a change there
    // changes this output.
    for_each_field(state, [&out](std::string_view name, const auto& value) {
        using T = std::decay_t<decltype(value)>;
        out += name;
        out += '=';
        // The choice is made at compile time because a string could not be cast to double. The
        // other fields go through double, which holds whole numbers exactly up to 2^53.
        if constexpr (std::is_same_v<T, std::string>)
            out += quoted(value);
        else
            out += number_text(static_cast<double>(value));
        out += '\n';
    });
    return out;
}

}
