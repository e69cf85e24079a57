// Any bytes as "savedata.ini": every read the app makes must work, and a
// changing access must keep every value the file held.
#include "memory_file_store.h"

#include "platform/system.h"
#include "state/save_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace korvane;

class QuietSystem final : public System {
public:
    OperatingSystem operating_system() const override { return OperatingSystem::Other; }
    void keep_awake() override { }
    void play_sound(std::string_view) override { }
    void open_link(std::string_view) override { }
    void log(std::string_view) override { }
};

// What the app reads from the file: the single values with their defaults,
// and the 35 newest day entries the record pages list.
struct Reading {
    std::vector<double> numbers;
    std::vector<Whole> wholes;
    std::vector<std::string> texts;
    Whole day { 0 };

    bool operator==(const Reading&) const = default;
};

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

Reading read_like_the_app(SaveFile& save)
{
    Reading reading;
    auto file = save.open();
    for (char const* key : { "Progress", "Total", "Day", "Firsttime", "Credit" })
        reading.wholes.push_back(file.read_whole("save1", key, key[0] == 'P' ? 111 : key[0] == 'F' ? 1 : 0));
    for (char const* key : { "Nextworkout", "Push" })
        reading.numbers.push_back(file.read_number("save1", key, 46000.5));
    reading.day = file.read_whole("save1", "Day", 0);
    for (Whole row = 0; row < 35; ++row) {
        Whole const index = reading.day - 1 - row;
        reading.texts.emplace_back(file.read_text("Date", index, "None"));
        reading.wholes.push_back(file.read_whole("Dailytotal", index, 0));
    }
    return reading;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "save file fuzz: %s\n", what);
    std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzzing::MemoryFileStore files;
    files.put("savedata.ini", std::string(reinterpret_cast<const char*>(data), size));
    QuietSystem system;

    SaveFile save(files, system);
    Reading const before = read_like_the_app(save);
    if (!(read_like_the_app(save) == before))
        fail("two reads of an unchanged file differ");

    // A set done and a day recorded, as the training screens write them.
    Whole const total = before.wholes[1];
    {
        auto file = save.open();
        file.write_number("save1", "Total", static_cast<double>(total + 4));
        file.write_text("notes", "Fuzz", "9/6/2026");
    }

    // A new launch reads what was written, and everything else as it was.
    SaveFile relaunched(files, system);
    Reading after = read_like_the_app(relaunched);
    if (after.wholes[1] != total + 4 && std::llabs(total) < (Whole(1) << 52))
        fail("the written total does not read back");
    after.wholes[1] = total;
    for (size_t i = 0; i < before.numbers.size(); ++i) {
        if (!same(before.numbers[i], after.numbers[i]))
            fail("a number changed on the write of another key");
    }
    after.numbers = before.numbers;
    if (!(after == before))
        fail("a value changed on the write of another key");
    {
        auto file = relaunched.open();
        if (file.read_text("notes", "Fuzz", "") != "9/6/2026")
            fail("the written text does not read back");
    }
    return 0;
}
