#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace korvane {

// The one reader and writer of numbers as text, for the save file, the
// driver, the desktop's files and options, on every target (the WebAssembly
// build's library has no floating-point std::from_chars or std::to_chars).

// Whether blanks may stand around a number: spaces and tabs on either side,
// and the carriage return that a line of a CRLF file leaves at its end.
enum class Blanks { Rejected, Ignored };

// The longest text write_real gives, "-1.2345678901234567e-308".
inline constexpr std::size_t max_real_text = 24;

// The shortest text that reads back as the same double, in the form
// std::to_chars gives: fixed or exponent, whichever is shorter, fixed on a tie
// ("1000", "1e+05", "0.001", "1e-04", "46066.41234567", "-0"); a whole number
// written in fixed form has all its digits ("12345678901234567168").
// NaN and infinities, which no reader takes, are "nan", "-nan", "inf" and "-inf".
// Writes at most max_real_text characters and returns the end.
char* write_real(char* out, double);
std::string real_text(double);

// A decimal number: an optional '+' or '-', digits with an optional '.' and
// fraction, and an optional exponent ("-1.5e3", ".5", "5."). Text, trailing
// characters, NaN, infinities, hex and values beyond a double's range (too
// large, or so small that they would read as 0) are not numbers.
std::optional<double> read_real(std::string_view, Blanks = Blanks::Rejected);

// A whole number: an optional '+' or '-' (a '-' only for signed types) and
// decimal digits only, within [low, high]; no fraction or exponent.
std::optional<std::int64_t> read_signed(std::string_view, Blanks);
std::optional<std::uint64_t> read_unsigned(std::string_view, Blanks);

template<std::integral T>
std::optional<T> read_whole(std::string_view text, T low, T high, Blanks blanks = Blanks::Rejected)
{
    if constexpr (std::is_signed_v<T>) {
        auto value = read_signed(text, blanks);
        if (!value || *value < static_cast<std::int64_t>(low) || *value > static_cast<std::int64_t>(high))
            return std::nullopt;
        return static_cast<T>(*value);
    } else {
        auto value = read_unsigned(text, blanks);
        if (!value || *value < static_cast<std::uint64_t>(low) || *value > static_cast<std::uint64_t>(high))
            return std::nullopt;
        return static_cast<T>(*value);
    }
}

template<std::integral T>
std::optional<T> read_whole(std::string_view text, Blanks blanks = Blanks::Rejected)
{
    return read_whole<T>(text, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max(), blanks);
}

}
