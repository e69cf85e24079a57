/*
 * Builds the table of command-line options for the window, pairing each option's help text with a
 * callback that checks the value and stores it in a WindowOptions. A callback returns an empty
 * fault when it takes the value, or the message to show when it refuses it. The same table serves
 * parsing, where the caller supplies the WindowOptions, and help text, where a private one stands
 * in.
 */
#include "backends/desktop/window_options.h"

#include "runtime/number_text.h"

#include <limits>

namespace korvane {

// The callbacks keep a reference to `options`, so it must outlive the returned table.
std::vector<CommandLineOption> window_option_table(WindowOptions& options)
{
    auto const read_size = [&options](std::string_view value) -> OptionFault {
        size_t const x = value.find('x');
        // For 640x1000, find gives 3, so the width is read from "640" and the height from "1000".
        // Without an x both stay empty and the value is refused.
        auto w = x == std::string_view::npos ? std::nullopt : read_whole<int>(value.substr(0, x), 64, 10000);
        auto h = x == std::string_view::npos ? std::nullopt : read_whole<int>(value.substr(x + 1), 100, 10000);
        if (!w || !h)
            return "--window-size takes WIDTHxHEIGHT, e.g. 640x1000";
        // Stored only once both halves have passed, so a refused size leaves the earlier width and
        // height as they were.
        options.width = *w;
        options.height = *h;
        return std::nullopt;
    };
    auto const read_frames = [&options](std::string_view value) -> OptionFault {
        auto n = read_whole<long long>(value, 1, std::numeric_limits<long long>::max());
        if (!n)
            return "--quit-after-frames takes a whole number of at least 1";
        options.quit_after_frames = *n;
        return std::nullopt;
    };
    auto const read_delay = [&options](std::string_view value) -> OptionFault {
        auto seconds = read_real(value);
        if (!seconds || *seconds < 0 || *seconds > 1e6)
            return "--ad-delay takes a number of seconds";
        options.ad_delay_seconds = *seconds;
        return std::nullopt;
    };
    auto const read_coach = [&options](std::string_view value) -> OptionFault {
        // Assigned before the check, so a refused word leaves the setting empty.
        options.coach = coach_setting_from(value);
        if (!options.coach)
            return "--coach takes voice, chime or off";
        return std::nullopt;
    };
    return {
        folder_option("--data-dir", "keep the record in DIR instead of the user's data folder", options.data_dir),
        folder_option("--assets", "load the art from DIR instead of the installed art", options.assets),
        { .name = "--window-size", .value = "WxH", .description = "open the window W by H pixels instead of fitting the screen", .apply = read_size },
        { .name = "--quit-after-frames", .value = "N", .description = "close the window after N frames", .apply = read_frames },
        { .name = "--ad-delay",
            .value = "SECONDS",
            .description = "let the stand-in full-screen advert take SECONDS to load (default 3)",
            .apply = read_delay },
        { .name = "--report-timing",
            .description = "print how long the start took, once the first frame is shown",
            .apply = [&options](std::string_view) {
                options.report_timing = true;
                // The lambda names no return type, so this has to be an OptionFault; std::nullopt
                // would make it return nullopt_t.
                return OptionFault {};
            } },
        { .name = "--reminders",
            .value = "on|off",
            .description = "keep reminders on or off; off removes the data folder's reminder timer and autostart entry",
            .apply = [&options](std::string_view value) -> OptionFault {
                if (value != "on" && value != "off")
                    return "--reminders takes on or off";
                // Either word fills the optional; it stays empty only when the option was not
                // given, which keeps "off" distinct from unset.
                options.reminders = value == "on";
                return std::nullopt;
            } },
        { .name = "--coach",
            .value = "voice|chime|off",
            .description = "keep the coach's cues as voice and chime, the chime only, or off",
            .apply = read_coach },
    };
}

std::vector<CommandLineOption> window_options()
{
    // Static because the returned callbacks still refer to it after this function ends; every call
    // shares it.
    static WindowOptions described;
    return window_option_table(described);
}

}
