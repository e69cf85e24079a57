// Any bytes as "savedata.ini": every read the app makes must work, a changing
// access must keep every value the file held, and a launch that records a day
// loses no stored day: a file read whole keeps every entry and gets the new
// day under an index of its own; a file that cannot be read stays as it was.
#include "memory_file_store.h"

#include "state/datetime.h"
#include "state/day_record.h"
#include "state/ini_text.h"
#include "state/save_file.h"
#include "state/save_keys.h"
#include "support/ini_reference.h"
#include "support/recording_system.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace korvane;

// Keeps a value the reads produce, so that the reads are not optimised away.
volatile Whole sink = 0;
void sink_value(Whole value) { sink = static_cast<Whole>(static_cast<std::uint64_t>(sink) + static_cast<std::uint64_t>(value)); }

// Every read the app makes: the single values with their defaults, and the
// 35 newest day entries the record pages list.
void read_like_the_app(SaveFile& save)
{
    auto file = save.open();
    for (char const* key : { saved::total, saved::day, saved::credit })
        sink_value(file.read_count(saved::save1, key, 0));
    sink_value(file.read_code(saved::save1, saved::progress, 111));
    sink_value(file.read_code(saved::save1, saved::firsttime, 1));
    for (char const* key : { saved::nextworkout, saved::push })
        sink_value(to_local_time(file.read_number(saved::save1, key, 46000.5)).year);
    Whole const day = file.read_whole(saved::save1, saved::day, 0);
    for (Whole row = 0; row < 35; ++row) {
        sink_value(static_cast<Whole>(file.read_text(saved::date, day - 1 - row, "None").size()));
        sink_value(file.read_whole(saved::dailytotal, day - 1 - row, 0));
    }
}

// The keys the app reads, with what the file holds under each (missing ones left out).
using Stored = std::map<std::pair<std::string, std::string>, std::string>;

constexpr std::string_view missing = "\x01missing";

Stored stored_values(SaveFile& save)
{
    Stored values;
    auto file = save.open();
    auto keep = [&](const char* section, const std::string& key) {
        auto const text = file.read_text(section, key.c_str(), missing);
        if (text != missing)
            values[{ section, key }] = std::string(text);
    };
    for (char const* key : { saved::progress, saved::total, saved::day, saved::firsttime, saved::credit, saved::nextworkout, saved::push })
        keep(saved::save1, key);
    Whole const day = file.read_whole(saved::save1, saved::day, 0);
    for (Whole row = 0; row < 35; ++row) {
        keep(saved::date, std::to_string(day - 1 - row));
        keep(saved::dailytotal, std::to_string(day - 1 - row));
    }
    return values;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "save file fuzz: %s\n", what);
    std::abort();
}

// Every day entry the app reads, by section and index.
using Days = std::map<std::pair<std::string, Whole>, std::string>;

Days stored_days(SaveFile& save)
{
    Days days;
    auto file = save.open();
    for (char const* section : { "Date", "Dailytotal" }) {
        for (Whole index : file.indices(section))
            days[{ section, index }] = std::string(file.read_text(section, index, ""));
    }
    return days;
}

bool logged_unreadable(const testing::RecordingSystem& system)
{
    for (auto const& line : system.lines) {
        if (line.find("cannot be read") != std::string::npos)
            return true;
    }
    return false;
}

// A launch: the reward controller stores "Push", then the feedback screen records a day.
void launch_and_record_a_day(const std::string& input)
{
    fuzzing::MemoryFileStore files;
    files.put("savedata.ini", input);
    testing::RecordingSystem system;
    Days before;
    {
        SaveFile save(files, system);
        before = stored_days(save);
    }
    bool const unreadable = logged_unreadable(system);

    AppState state;
    state.dailytotal = 10;
    {
        SaveFile save(files, system);
        read_like_the_app(save);
        {
            auto file = save.open();
            file.write_number("save1", "Push", 46089.5);
        }
        auto file = save.open();
        record_day(file, state, LocalTime { 2026, 6, 9, 10, 0, 0 });
    }
    if (unreadable) {
        if (*files.get("savedata.ini") != input)
            fail("a file that could not be read was written");
        return;
    }
    SaveFile relaunched(files, system);
    Days const after = stored_days(relaunched);
    for (auto const& [where, value] : before) {
        auto const found = after.find(where);
        if (found == after.end() || found->second != value) {
            std::fprintf(stderr, "save file fuzz: %s %lld held \"%s\", now %s\n", where.first.c_str(), static_cast<long long>(where.second),
                value.c_str(), found == after.end() ? "nothing" : ("\"" + found->second + "\"").c_str());
            fail("a stored day was lost or changed by a launch");
        }
    }
    if (before.contains({ "Date", state.daysfollowed }) || before.contains({ "Dailytotal", state.daysfollowed }))
        fail("the new day was filed under an index already written");
    auto const today = after.find({ "Date", state.daysfollowed });
    if (today == after.end() || today->second != "9/6/2026")
        fail("the new day was not recorded");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string const input(reinterpret_cast<const char*>(data), size);
    launch_and_record_a_day(input);

    fuzzing::MemoryFileStore files;
    files.put("savedata.ini", input);
    testing::RecordingSystem system;

    SaveFile save(files, system);
    read_like_the_app(save);
    Stored const before = stored_values(save);
    if (stored_values(save) != before)
        fail("two reads of an unchanged file differ");

    // A set done, as the set screen writes it, and a key of a section of its own.
    Whole total = 0;
    {
        auto file = save.open();
        total = file.read_whole(saved::save1, saved::total, 0);
        file.write_number(saved::save1, saved::total, static_cast<double>(total + 4));
        file.write_text("notes", "Fuzz", "9/6/2026");
    }
    if (logged_unreadable(system)) {
        if (*files.get("savedata.ini") != input)
            fail("a file that could not be read was written");
        return 0;
    }

    // A new launch reads what was written, and every value the file held as it was.
    SaveFile relaunched(files, system);
    read_like_the_app(relaunched);
    auto file = relaunched.open();
    if (std::llabs(total) < (Whole(1) << 52) && file.read_whole(saved::save1, saved::total, 0) != total + 4)
        fail("the written total does not read back");
    if (file.read_text("notes", "Fuzz", "") != "9/6/2026")
        fail("the written text does not read back");
    for (auto const& [where, value] : before) {
        if (where.second != saved::total && file.read_text(where.first.c_str(), where.second.c_str(), missing) != value)
            fail("a stored value was lost or changed by the write of another key");
    }

    // The save file's writer gives the bytes SimpleIni's own would, before and after a write.
    CSimpleIniA ini;
    korvane::testing::load_as_the_save_file(ini, input);
    IniDocument document;
    document.load(input);
    auto const set = [&](const char* section, const char* key, const char* value) {
        ini.SetValue(section, key, value);
        document.set(section, key, value);
    };
    for (int pass = 0; pass < 3; ++pass) {
        std::string written;
        std::string const saved = korvane::testing::reference_text(ini);
        append_ini_text(document, written);
        if (written != saved)
            fail("the save file's text differs from SimpleIni's");
        set("save1", "Total", pass == 0 ? " 4" : "5");
        set("notes", "Fuzz", "9/6/2026");
        set("Date", std::to_string(pass).c_str(), "10/6/2026");
    }
    return 0;
}
