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

// What a person typed or pasted into a field that takes a whole number, as
// UTF-8: blanks (space, tab, no-break space) around it, an optional '+', '-'
// or U+2212 MINUS SIGN, then the decimal digits of one script (ASCII,
// Arabic-Indic, Devanagari, full-width and the other common ones). Nothing
// may stand between the digits: "1 000", "1,000", "10.5" and "1e3" are not
// whole numbers, nor are digits of two scripts together (an Arabic-Indic 4 before an ASCII 2).
enum class Typed {
    Number,
    Unfinished, // nothing but blanks, or a sign alone: no number yet, nor a wrong one
    NotWhole,
    OutOfRange, // beyond a 32-bit int
};

struct TypedWhole {
    Typed typed { Typed::Unfinished };
    std::int32_t value { 0 }; // when typed is Typed::Number

    bool whole() const { return typed == Typed::Number; }
    // Whether the field should say so: it holds something that cannot become a whole number as it is.
    bool refused() const { return typed == Typed::NotWhole || typed == Typed::OutOfRange; }
    bool operator==(const TypedWhole&) const = default;
};

TypedWhole read_typed_whole(std::string_view);

// What a field says under it, by what read_typed_whole made of its text:
// nothing under a number, and beside the OK that a field without one disables.
inline constexpr std::string_view not_whole_text = "Whole numbers only";
inline constexpr std::string_view too_large_text = "That number is too large";
inline constexpr std::string_view unfinished_text = "Type a whole number";
constexpr std::string_view typed_whole_message(const TypedWhole& typed)
{
    switch (typed.typed) {
    case Typed::Number:
        return {};
    case Typed::Unfinished:
        return unfinished_text;
    case Typed::NotWhole:
        return not_whole_text;
    case Typed::OutOfRange:
        return too_large_text;
    }
    return {};
}

}
