/*
 * Checks the number writer and readers in two ways: against tables written by hand and against the
 * standard library on random input. Doubles go through real_text and read_real, integers through
 * read_whole, and text typed by the user through read_typed_whole. The two helpers at the top wrap
 * std::to_chars and std::from_chars as references; the tables for doubles are run through them
 * too, so a mistake in a table shows up apart from one in the function under test. The random
 * tests use fixed seeds, so a run can be repeated.
 */
#include "runtime/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace korvane {
namespace {

// The text the save file and the driver have always stored: std::to_chars's shortest form.
std::string standard_text(double value)
{
    // The shortest form of a double takes at most 24 characters, as -1.2345678901234568e-300 does,
    // so to_chars cannot run out of room here.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no closing NUL, so the length must come from the end pointer it gives back.
    return std::string(buffer, result.ptr);
}

// The reading rule the save file has always had, on the standard library's reader.
std::optional<double> standard_read(std::string_view text)
{
    // from_chars refuses a leading plus, so one is dropped first. It stays when another sign
    // follows: without that test "+-1" would become "-1" and read as a number.
    if (!text.empty() && text.front() == '+' && !(text.size() > 1 && (text[1] == '-' || text[1] == '+')))
        text.remove_prefix(1);
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so "12abc"
    // gives 12 until the end pointer is compared. It also reads "nan" and "inf", which isfinite
    // turns away.
    if (text.empty() || result.ec != std::errc {} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct WriteCase {
    double value;
    const char* text;
};

TEST(RealText, WritesTheStoredForms)
{
    // The shorter of the fixed and the exponent form is written, and the fixed one on a tie: 10000
    // and 1e+04 both take five characters, so 10000 stays, while 100000 takes six against five for
    // 1e+05. A large whole number in fixed form shows its exact digits, as 12345678901234567168
    // does.
    for (auto const& [value, text] : std::initializer_list<WriteCase> {
             { 0.0, "0" },
             { -0.0, "-0" },
             { 4, "4" },
             { 1000, "1000" },
             { 10000, "10000" },
             { 100000, "1e+05" },
             { 123000, "123000" },
             { 1e15, "1e+15" },
             { 1e16, "1e+16" },
             { 9007199254740992.0, "9007199254740992" },
             { 123456789012345680.0, "123456789012345680" },
             { 12345678901234567168.0, "12345678901234567168" },
             { 1e21, "1e+21" },
             { 1.5e300, "1.5e+300" },
             { -2.5, "-2.5" },
             { 0.5, "0.5" },
             { 0.1, "0.1" },
             { 1.0 / 3, "0.3333333333333333" },
             { 0.001, "0.001" },
             { 0.0001, "1e-04" },
             { 0.00012, "0.00012" },
             { 0.00012345678901234567, "0.00012345678901234567" },
             { 1.2345e-7, "1.2345e-07" },
             { 5e-324, "5e-324" },
             { 2.2250738585072014e-308, "2.2250738585072014e-308" },
             { 1.7976931348623157e308, "1.7976931348623157e+308" },
             { -1.2345678901234568e-300, "-1.2345678901234568e-300" },
             { 46066.41234567901, "46066.41234567901" },
             { 46088.39618055556, "46088.39618055556" },
         }) {
        EXPECT_EQ(real_text(value), text);
        EXPECT_EQ(standard_text(value), text) << "the table itself is wrong";
        // The longest text in the table has 24 characters, so max_real_text cannot be lower than
        // that.
        EXPECT_LE(std::string_view(text).size(), max_real_text);
    }
}

// Every kind of double the app stores: counts, datetimes (days and a fraction
// of whole seconds), short decimals, whole numbers of every size, and any bits.
TEST(RealText, MatchesTheStandardLibraryAndReadsBackOnRandomValues)
{
    std::mt19937_64 random(20261223);
    // A failed ASSERT leaves only this lambda, so the loops below go on with their next value.
    auto check = [](double value) {
        std::string const text = real_text(value);
        ASSERT_EQ(text, standard_text(value)) << "bits " << std::bit_cast<std::uint64_t>(value);
        auto back = read_real(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Bits are compared because 0.0 == -0.0 holds, which would hide a lost minus sign.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(value)) << text;
    };
    for (int i = 0; i < 100'000; ++i) {
        std::uint64_t const bits = random();
        double const any = std::bit_cast<double>(bits);
        // Random bits can also form an infinity or a NaN, which read_real refuses, so these would
        // fail the way back.
        if (std::isfinite(any)) {
            check(any);
        }
        // The random shift spreads the values over all sizes; unshifted, nearly all would be huge.
        // Shifts near 63 often leave 0, and 0 times -1 gives -0.0, so negative zero is tried as
        // well.
        check(static_cast<double>(static_cast<std::int64_t>(random() >> (random() % 64))) * (i % 2 ? 1 : -1));
        // Noon is 43200 of 86400 seconds and adds exactly 0.5, but a fraction such as one second
        // is not exact in binary and needs many digits.
        check(36000 + static_cast<double>(random() % 40000) + static_cast<double>(random() % 86400) / 86400.0);
        // For example, 12345 over 10 to the power 3 gives 12.345.
        check(static_cast<double>(random() % 100000) / std::pow(10.0, static_cast<double>(random() % 12)));
        // The exponent runs from -1084 to 1005. The low end reaches subnormal numbers and zero;
        // the high end stays finite, as 1023 times 2^1005 is below 2^1015.
        check(std::ldexp(static_cast<double>(random() % 1024), static_cast<int>(random() % 2090) - 1084));
    }
    for (int exponent = -324; exponent <= 308; ++exponent) {
        double const power = std::pow(10.0, exponent);
        // The digits and the exponent change at a power of ten, so its two nearest neighbours are
        // tried with it. At -324 the power itself rounds to 0, and at 308 three times the power
        // overflows; the test below skips both.
        for (double value : { power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power), 3 * power, 9.5 * power })
            if (value != 0 && std::isfinite(value)) {
                check(value);
            }
    }
}

// An empty value means that the text must be refused.
struct ReadCase {
    const char* text;
    std::optional<double> value;
};

TEST(ReadReal, ReadsDecimalNumbersOnly)
{
    // A number too large or too small for a double is refused, not rounded: 1e999 does not become
    // infinity, nor 1e-400 zero. "0e999999" is a true zero whatever its exponent, so it is taken.
    for (auto const& [text, value] : std::initializer_list<ReadCase> {
             { "12", 12 },
             { "+12", 12 },
             { "-12.5", -12.5 },
             { "1e+05", 100000 },
             { "1.5E3", 1500 },
             { ".5", 0.5 },
             { "5.", 5 },
             { "-0", -0.0 },
             { "00012", 12 },
             { "0e999999", 0 },
             { "4e-320", 4e-320 },
             { "1.7976931348623157e308", 1.7976931348623157e308 },
             { "", std::nullopt },
             { "+", std::nullopt },
             { "-", std::nullopt },
             { ".", std::nullopt },
             { "+-1", std::nullopt },
             { "++1", std::nullopt },
             { "--1", std::nullopt },
             { "1e", std::nullopt },
             { "1.5.2", std::nullopt },
             { "12abc", std::nullopt },
             { "0x10", std::nullopt },
             { "1,5", std::nullopt },
             { " 1", std::nullopt },
             { "1 ", std::nullopt },
             { "nan", std::nullopt },
             { "inf", std::nullopt },
             { "-Infinity", std::nullopt },
             { "1e999", std::nullopt },
             { "1.7976931348623159e308", std::nullopt },
             { "1e-400", std::nullopt },
             { "-2e-324", std::nullopt },
         }) {
        EXPECT_EQ(read_real(text), value) << '"' << text << '"';
        EXPECT_EQ(standard_read(text), value) << "the table itself is wrong for \"" << text << '"';
    }
}

TEST(ReadReal, IgnoresBlanksOnlyWhereAsked)
{
    // Spaces and tabs are dropped at both ends, but a carriage return only at the right end, where
    // a line from a file with CRLF line ends leaves one. So "\r12" is refused.
    EXPECT_EQ(read_real(" \t12.5 \t\r", Blanks::Ignored), 12.5);
    EXPECT_EQ(read_real(" \t12.5 \t\r", Blanks::Rejected), std::nullopt);
    EXPECT_EQ(read_real("1 2", Blanks::Ignored), std::nullopt);
    EXPECT_EQ(read_real(" \t ", Blanks::Ignored), std::nullopt);
    EXPECT_EQ(read_real("\r12", Blanks::Ignored), std::nullopt);
}

TEST(ReadReal, AgreesWithTheStandardLibraryOnRandomTexts)
{
    std::mt19937_64 random(7);
    // Of the 35 characters 25 are digits, so numbers come up often, while the signs, points and
    // letters among them make many near misses.
    std::string_view const alphabet = "0123456789012345678900000.eE+-+-xa ";
    for (int i = 0; i < 100'000; ++i) {
        std::string text;
        for (size_t length = random() % 12; length > 0; --length)
            text += alphabet[random() % alphabet.size()];
        auto const expected = standard_read(text);
        auto const read = read_real(text);
        ASSERT_EQ(read.has_value(), expected.has_value()) << '"' << text << '"';
        if (read) {
            // Compared by bits, so that "-0" must read as -0.0 and not merely as something equal
            // to it.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(*expected)) << '"' << text << '"';
        }
    }
}

TEST(ReadWhole, ReadsSignedDigitsWithinTheRange)
{
    EXPECT_EQ(read_whole<long long>("42"), 42);
    EXPECT_EQ(read_whole<long long>("+42"), 42);
    EXPECT_EQ(read_whole<long long>("-42"), -42);
    EXPECT_EQ(read_whole<long long>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(read_whole<long long>("9223372036854775808"), std::nullopt);
    EXPECT_EQ(read_whole<int>("2147483648"), std::nullopt);
    EXPECT_EQ(read_whole<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(read_whole<std::uint64_t>("-1"), std::nullopt);
    // For an unsigned type the minus sign itself is refused, even where the value would be 0.
    EXPECT_EQ(read_whole<std::uint64_t>("-0"), std::nullopt);
    // Both limits belong to the range: 5 is taken, while 7 and -1 read as nothing and are not
    // moved to the nearest limit.
    EXPECT_EQ(read_whole<long long>("7", 0, 5), std::nullopt);
    EXPECT_EQ(read_whole<long long>("-1", 0, 5), std::nullopt);
    EXPECT_EQ(read_whole<long long>("5", 0, 5), 5);
    // "1.0" and "1e3" have whole values and read_real takes such forms, but here only a sign and
    // digits count.
    for (auto const* text : { "", "+", "-", "+-1", "--1", "1.0", "1e3", "0x10", "12a", " 1", "1 " })
        EXPECT_EQ(read_whole<long long>(text), std::nullopt) << '"' << text << '"';
    EXPECT_EQ(read_whole<int>(" 12\r", Blanks::Ignored), 12);
}

TEST(ReadTypedWhole, TakesWholeNumbersAsTypedOrPastedAndSaysWhyNotOtherwise)
{
    struct Case {
        std::string_view text;
        Typed typed;
        // Compared only in the rows that expect a number.
        std::int32_t value = 0;
    };
    constexpr auto whole = Typed::Number;
    constexpr auto refused = Typed::NotWhole;
    constexpr auto unfinished = Typed::Unfinished;
    constexpr auto beyond = Typed::OutOfRange;
    // Leading zeros do not count towards the range, so a long row of them before 2147483647 is
    // still in range. Blanks or a minus alone are unfinished, since digits may yet follow.
    Case const cases[] = {
        { "42", whole, 42 },
        { " 42 ", whole, 42 },
        { "\t42\u00A0", whole, 42 },
        { "+7", whole, 7 },
        { "-7", whole, -7 },
        { "\u22127", whole, -7 },
        { "007", whole, 7 },
        { "-0", whole, 0 },
        { "٤٢", whole, 42 },
        { "۴۲", whole, 42 },
        { "४२", whole, 42 },
        { "４２", whole, 42 },
        { "\u2212٤٢", whole, -42 },
        { "2147483647", whole, 2147483647 },
        { "-2147483648", whole, -2147483647 - 1 },
        { "00000000002147483647", whole, 2147483647 },
        { "2147483648", beyond },
        { "-2147483649", beyond },
        { "99999999999999999999999", beyond },
        { "12345678901234567890", beyond },
        { "٣٠٠٠٠٠٠٠٠٠", beyond },
        { "", unfinished },
        { " \u00A0", unfinished },
        { "-", unfinished },
        { " \u2212 ", unfinished },
        { "10.5", refused },
        { "9,5", refused },
        { "1e3", refused },
        { "1 000", refused },
        { "1\u00A0000", refused },
        { "1,000", refused },
        { "1.000", refused },
        { "0x10", refused },
        { "٤2", refused }, // the digits of one number are of one script
        { "4٢", refused },
        { "- 7", refused },
        { "+-7", refused },
        { "--7", refused },
        { "7-", refused },
        { "12a", refused },
        { "42\n", refused }, // a line break is not a blank the field takes
        { "\xC2", refused }, // a character cut short
        { "\xC0\xB4", refused }, // an overlong '4'
        { "\xED\xA0\x80", refused }, // a surrogate
        { "\xB4", refused },
    };
    for (auto const& c : cases) {
        TypedWhole const read = read_typed_whole(c.text);
        EXPECT_EQ(read.typed, c.typed) << '"' << c.text << '"';
        if (c.typed == whole) {
            EXPECT_EQ(read.value, c.value) << '"' << c.text << '"';
        }
        // Unfinished text is no number, yet it does not count as refused.
        EXPECT_EQ(read.refused(), c.typed == refused || c.typed == beyond) << '"' << c.text << '"';
        // What the page's and the window's question say under the field.
        std::string_view const says = c.typed == whole ? "" : c.typed == beyond ? "That number is too large"
            : c.typed == unfinished                                           ? "Type a whole number"
                                                                              : "Whole numbers only";
        // Unfinished text gets a message all the same; only a good number leaves it empty.
        EXPECT_EQ(typed_whole_message(read), says) << '"' << c.text << '"';
    }
}

}
}
