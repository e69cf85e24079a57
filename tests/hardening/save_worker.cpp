// Runs the save file workload in a folder until it is killed, or for a given
// number of accesses. After loading it prints the number of the last access
// the file holds, and after each access the number of that access, one a line.
#include "save_workload.h"

#include "backends/posix/posix_file_store.h"
#include "platform/system.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

class StderrLog final : public korvane::System {
public:
    korvane::OperatingSystem operating_system() const override { return korvane::OperatingSystem::Other; }
    void keep_awake() override { }
    void play_sound(std::string_view) override { }
    void open_link(std::string_view) override { }
    void log(std::string_view line) override { std::cerr << "save worker: " << line << '\n'; }
};

void report(std::int64_t n)
{
    char line[32];
    auto end = std::to_chars(line, line + sizeof line - 1, n).ptr;
    *end++ = '\n';
    // One write below the pipe's atomic size: a reader never sees half a number.
    if (::write(STDOUT_FILENO, line, static_cast<size_t>(end - line)) < 0)
        std::_Exit(3);
}

}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: korvane_save_worker FOLDER SEED [ACCESSES]\n";
        return 2;
    }
    std::uint64_t const seed = std::stoull(argv[2]);
    std::int64_t const limit = argc > 3 ? std::stoll(argv[3]) : -1;

    korvane::PosixFileStore files(argv[1]);
    // As the app does at start: the folder is its own, and what a killed run left is removed.
    if (auto claim = files.claim(); claim.is_error() || claim.value() != korvane::FolderClaim::Held) {
        std::cerr << "save worker: the folder is not free\n";
        return 1;
    }
    StderrLog log;
    korvane::SaveFile save(files, log);
    std::int64_t n = 0;
    korvane::Whole credit = 0;
    {
        auto file = save.open();
        n = file.read_whole(korvane::testing::workload_section, korvane::testing::workload_counter, 0);
        credit = file.read_whole("save1", "Credit", 0);
    }
    report(n);
    for (std::int64_t done = 0; limit < 0 || done < limit; ++done) {
        ++n;
        {
            auto file = save.open();
            korvane::testing::run_workload_access(file, seed, n, credit);
        }
        report(n);
    }
    return 0;
}
