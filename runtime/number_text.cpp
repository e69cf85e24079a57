#include "runtime/number_text.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace korvane {

namespace {

std::string_view without_blanks(std::string_view text, Blanks blanks)
{
    if (blanks == Blanks::Rejected)
        return text;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The text without one leading '+', or nothing when a second sign follows it.
std::optional<std::string_view> without_plus(std::string_view text)
{
    if (text.empty() || text.front() != '+')
        return text;
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        return std::nullopt;
    return text;
}

template<typename T>
std::optional<T> read_integer(std::string_view text, Blanks blanks)
{
    auto const digits = without_plus(without_blanks(text, blanks));
    if (!digits || digits->empty())
        return std::nullopt;
    T value {};
    auto const end = digits->data() + digits->size();
    auto result = std::from_chars(digits->data(), end, value);
    if (result.ec != std::errc {} || result.ptr != end)
        return std::nullopt;
    return value;
}

// The next character of UTF-8 text, taken off its front; nothing when the
// bytes there are no character (a stray continuation byte, a cut sequence,
// an overlong form, a surrogate or a value beyond U+10FFFF).
std::optional<char32_t> take_character(std::string_view& text)
{
    auto const byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char const lead = byte(0);
    size_t const length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (length == 0 || text.size() < length)
        return std::nullopt;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        c = c << 6 | (byte(i) & 0x3F);
    }
    constexpr char32_t least[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (c < least[length] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
        return std::nullopt;
    text.remove_prefix(length);
    return c;
}

bool is_blank(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0; }

// The zero of each script whose digits the field reads; one to nine follow it.
constexpr std::array<char32_t, 19> zeros { U'0', 0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6,
    0x0D66, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x17E0, 0x1810, 0xFF10 };

// The script (its zero) and value of a decimal digit.
std::optional<std::pair<char32_t, int>> digit_of(char32_t c)
{
    for (char32_t zero : zeros) {
        if (c >= zero && c <= zero + 9)
            return std::pair { zero, static_cast<int>(c - zero) };
    }
    return std::nullopt;
}

}

TypedWhole read_typed_whole(std::string_view text)
{
    std::u32string characters;
    while (!text.empty()) {
        auto c = take_character(text);
        if (!c)
            return { Typed::NotWhole };
        characters += *c;
    }
    std::u32string_view rest = characters;
    while (!rest.empty() && is_blank(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && is_blank(rest.back()))
        rest.remove_suffix(1);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-' || rest.front() == 0x2212)) {
        negative = rest.front() != '+';
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return { Typed::Unfinished };

    constexpr std::int64_t beyond = std::int64_t { std::numeric_limits<std::int32_t>::max() } + 2;
    std::int64_t magnitude = 0;
    std::optional<char32_t> script;
    for (char32_t c : rest) {
        auto digit = digit_of(c);
        if (!digit || (script && *script != digit->first))
            return { Typed::NotWhole };
        script = digit->first;
        magnitude = std::min(beyond, magnitude * 10 + digit->second);
    }
    std::int64_t const value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::lowest() || value > std::numeric_limits<std::int32_t>::max())
        return { Typed::OutOfRange };
    return { Typed::Number, static_cast<std::int32_t>(value) };
}

std::optional<double> read_real(std::string_view text, Blanks blanks)
{
    auto const number = without_plus(without_blanks(text, blanks));
    if (!number || number->empty())
        return std::nullopt;
    double value = 0;
    auto const end = number->data() + number->size();
    auto result = fast_float::from_chars(number->data(), end, value);
    if (result.ec != std::errc {} || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    if (value == 0) {
        // A nonzero number too small for a double is out of range, not zero.
        auto const mantissa = number->substr(0, number->find_first_of("eE"));
        if (mantissa.find_first_of("123456789") != std::string_view::npos)
            return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> read_signed(std::string_view text, Blanks blanks) { return read_integer<std::int64_t>(text, blanks); }

std::optional<std::uint64_t> read_unsigned(std::string_view text, Blanks blanks) { return read_integer<std::uint64_t>(text, blanks); }

char* write_real(char* out, double value)
{
    if (!std::isfinite(value)) {
        std::string_view const text = std::signbit(value) ? (std::isnan(value) ? "-nan" : "-inf") : (std::isnan(value) ? "nan" : "inf");
        return std::copy(text.begin(), text.end(), out);
    }
    if (value == 0) {
        if (std::signbit(value))
            *out++ = '-';
        *out++ = '0';
        return out;
    }
    // fmt gives the shortest digits that read back as the value; the form
    // around them is chosen here as std::to_chars chooses it.
    char shortest[max_real_text + 8];
    char const* const shortest_end = fmt::format_to_n(shortest, sizeof shortest, "{}", value).out;
    char significant[max_real_text];
    int length = 0; // significant digits, from the first that is not 0
    int position = 0; // digits seen, zeros included
    int leading = 0; // zeros before the first significant digit
    int point = -1; // digits before the decimal point
    char const* at = shortest;
    if (*at == '-')
        ++at;
    for (; at < shortest_end && *at != 'e'; ++at) {
        if (*at == '.') {
            point = position;
            continue;
        }
        ++position;
        if (length == 0 && *at == '0')
            ++leading;
        else
            significant[length++] = *at;
    }
    if (point < 0)
        point = position;
    int exponent_shown = 0;
    if (at < shortest_end)
        std::from_chars(at + 1 + (at[1] == '+'), shortest_end, exponent_shown);
    while (length > 1 && significant[length - 1] == '0')
        --length;
    // value = d.ddd x 10^exponent with `length` significant digits
    int const exponent = point - leading - 1 + exponent_shown;

    int const exponent_digits = std::abs(exponent) >= 100 ? 3 : 2;
    int const scientific_size = length + (length > 1 ? 1 : 0) + 2 + exponent_digits;
    int const fixed_size = exponent >= length - 1 ? exponent + 1 : exponent >= 0 ? length + 1 : length + 1 - exponent;

    if (fixed_size > scientific_size) {
        if (value < 0)
            *out++ = '-';
        *out++ = significant[0];
        if (length > 1) {
            *out++ = '.';
            out = std::copy(significant + 1, significant + length, out);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        int const magnitude = std::abs(exponent);
        if (exponent_digits == 3)
            *out++ = static_cast<char>('0' + magnitude / 100);
        *out++ = static_cast<char>('0' + magnitude / 10 % 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
        return out;
    }
    if (exponent >= length - 1) // a whole number, with every digit it holds
        return fmt::format_to(out, "{:.0f}", value);
    if (value < 0)
        *out++ = '-';
    if (exponent >= 0) {
        out = std::copy(significant, significant + exponent + 1, out);
        *out++ = '.';
        return std::copy(significant + exponent + 1, significant + length, out);
    }
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exponent - 1, '0');
    return std::copy(significant, significant + length, out);
}

std::string real_text(double value)
{
    char buffer[max_real_text];
    return std::string(buffer, write_real(buffer, value));
}

}
