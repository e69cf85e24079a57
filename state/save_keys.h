#pragma once

// The sections and keys of "savedata.ini", named once: a misspelt name would
// silently read a default and write a new key.
namespace korvane::saved {

// The app's values.
inline constexpr char save1[] = "save1";
// The day entries, keyed by day index: the date text, and the repetitions done that day.
inline constexpr char date[] = "Date";
inline constexpr char dailytotal[] = "Dailytotal";

// The keys of save1.
inline constexpr char firsttime[] = "Firsttime";
inline constexpr char progress[] = "Progress";
inline constexpr char total[] = "Total";
inline constexpr char day[] = "Day";
inline constexpr char nextworkout[] = "Nextworkout";
inline constexpr char credit[] = "Credit";
inline constexpr char push[] = "Push";

}
