/*
 * Builds the coach's speech from one table of phrases. A phrase is walked as fixed parts and
 * slots; make_cue turns these into an ordered list of clip names, cue_text into readable text, and
 * voice_clips lists the clips the phrases draw on. Clip names come from clip_name in both make_cue
 * and voice_clips, so the names asked for match the names listed.
 */
#include "training/cue_phrases.h"

#include "training/tutorial_control_1.h"
#include "training/tutorial_control_2.h"
#include "training/tutorial_control_3.h"

#include <array>
#include <cctype>

namespace korvane {

namespace {

constexpr std::string_view exercise_slot = "{exercise}";
constexpr std::string_view number_slot = "{number}";

// The index is the number itself, so the order must stay.
constexpr std::array<std::string_view, 20> small_numbers = { "zero", "one", "two", "three", "four", "five", "six",
    "seven", "eight", "nine", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
    "eighteen", "nineteen" };
// Indexed by the tens digit; 0 and 1 are blank because numbers below 20 come from small_numbers.
constexpr std::array<std::string_view, 10> tens = { "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy",
    "eighty", "ninety" };
constexpr std::string_view hundred = "hundred";

const CuePhrase& phrase_of(CueKind kind)
{
    for (auto const& phrase : cue_phrases) {
        if (phrase.kind == kind)
            return phrase;
    }
    // A kind without a row in the table gets the first phrase.
    return cue_phrases[0];
}

// What a fixed part of a phrase says: its letters and inner blanks, without the punctuation.
std::string spoken(std::string_view part)
{
    std::string words;
    for (char c : part) {
        // A blank is kept only after a letter or digit, so ", " comes out empty and "Next: "
        // becomes "Next" once the trailing blank is cut.
        if (std::isalnum(static_cast<unsigned char>(c)) || (c == ' ' && !words.empty() && words.back() != ' '))
            words += c;
    }
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return words;
}

// The clip's name for spoken words: "Last set" is last_set.
std::string clip_name(std::string_view words)
{
    std::string name;
    for (char c : words)
        name += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void add_number_words(std::vector<std::string>& words, int number)
{
    // The app's numbers are counts and rests, under a thousand; larger ones digit by digit.
    if (number < 0 || number > 999) {
        // The sign is dropped, and 1250 becomes one, two, five, zero. Widening before the negation
        // keeps the lowest int from overflowing.
        for (char digit : std::to_string(number < 0 ? -static_cast<long long>(number) : number))
            words.emplace_back(small_numbers[static_cast<size_t>(digit - '0')]);
        return;
    }
    // Each step takes off its leading part and stops at a remainder of 0: 342 gives three,
    // hundred, forty, two, and 300 ends at hundred with no zero after it.
    if (number >= 100) {
        words.emplace_back(small_numbers[static_cast<size_t>(number / 100)]);
        words.emplace_back(hundred);
        number %= 100;
        if (number == 0)
            return;
    }
    if (number >= 20) {
        words.emplace_back(tens[static_cast<size_t>(number / 10)]);
        number %= 10;
        if (number == 0)
            return;
    }
    // Here number is 1 to 19, or 0 when the whole number was 0, the one case that says zero.
    words.emplace_back(small_numbers[static_cast<size_t>(number)]);
}

// Calls fixed(part) for each fixed part of a phrase and slot(name) for each slot, in order.
template<typename Fixed, typename Slot>
void walk(std::string_view text, Fixed&& fixed, Slot&& slot)
{
    while (!text.empty()) {
        size_t const open = text.find('{');
        if (open == std::string_view::npos) {
            fixed(text);
            return;
        }
        if (open > 0)
            fixed(text.substr(0, open));
        // Every '{' in a phrase needs its '}': without one, close + 1 wraps to 0 and the text
        // never gets shorter.
        size_t const close = text.find('}', open);
        slot(text.substr(open, close - open + 1));
        text = text.substr(close + 1);
    }
}

}

std::string_view exercise_name(Whole set)
{
    switch (set) {
    case 1:
        return tutorial_control_1::title;
    case 2:
        return tutorial_control_2::title;
    case 3:
        return tutorial_control_3::title;
    default:
        return {};
    }
}

// NextSet with "Plank Leg Raise" and 12 lists next, plank_leg_raise, twelve, times; the comma
// between the slots adds no clip. An empty exercise adds none either.
Cue make_cue(CueKind kind, std::string_view exercise, int number)
{
    auto const& phrase = phrase_of(kind);
    Cue cue { kind, std::string(exercise), number, phrase.chime, {} };
    walk(
        phrase.text,
        [&](std::string_view part) {
            if (auto words = spoken(part); !words.empty())
                cue.words.push_back(clip_name(words));
        },
        [&](std::string_view slot) {
            if (slot == exercise_slot && !exercise.empty())
                cue.words.push_back(clip_name(exercise));
            else if (slot == number_slot)
                add_number_words(cue.words, number);
        });
    return cue;
}

// Unlike the clip list, this keeps the punctuation and writes the number in digits.
std::string cue_text(const Cue& cue)
{
    std::string text;
    walk(
        phrase_of(cue.kind).text, [&](std::string_view part) { text += part; },
        [&](std::string_view slot) { text += slot == exercise_slot ? cue.exercise : std::to_string(cue.number); });
    return text;
}

std::vector<VoiceClip> voice_clips()
{
    std::vector<VoiceClip> clips;
    auto add = [&](std::string words) {
        auto name = clip_name(words);
        // Phrases share words, such as "times" in three of them, and each name is listed once.
        for (auto const& clip : clips) {
            if (clip.name == name)
                return;
        }
        clips.push_back({ std::move(name), std::move(words) });
    };
    for (auto const& phrase : cue_phrases)
        walk(phrase.text, [&](std::string_view part) { if (auto words = spoken(part); !words.empty()) add(words); }, [](std::string_view) { });
    for (Whole set = 1; set <= 3; ++set)
        add(std::string(exercise_name(set)));
    for (auto number : small_numbers)
        add(std::string(number));
    for (auto number : tens) {
        if (!number.empty())
            add(std::string(number));
    }
    add(std::string(hundred));
    return clips;
}

}
