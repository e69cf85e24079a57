// Any lines as the headless driver's commands: each is carried out or gets an
// "error:" line, and nothing crashes, hangs or trips a sanitizer.
#include "backends/headless/session.h"
#include "backends/headless/text_format.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

class NullBuffer final : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// One folder for the whole run, removed at exit; each input starts without a save file.
struct DataFolder {
    DataFolder()
    {
        auto pattern = (std::filesystem::temp_directory_path() / "korvane-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~DataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& data_dir()
{
    static DataFolder const folder;
    return folder.path;
}

// The longest run of digits in a line: an upper bound on the frames it may ask for.
long long frames_asked(std::string_view line)
{
    if (line.find("frames") == std::string_view::npos)
        return 1;
    size_t longest = 0;
    size_t run = 0;
    for (char c : line) {
        run = std::isdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    if (longest == 0)
        return 1;
    long long bound = 1;
    for (size_t i = 0; i < std::min<size_t>(longest, 6); ++i)
        bound *= 10;
    return bound - 1;
}

// Frames are the only slow command; an input may ask for this many in all.
constexpr long long frame_budget = 3000;

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::error_code ignored;
    std::filesystem::remove(data_dir() + "/savedata.ini", ignored);
    std::filesystem::remove(data_dir() + "/savedata.ini.tmp", ignored);

    NullBuffer buffer;
    std::ostream out(&buffer);
    korvane::HeadlessPlatform::Options options;
    options.data_dir = data_dir();
    options.start = *korvane::parse_time("2026-03-07 09:30:00");
    options.seed = 7;
    korvane::HeadlessSession session(out, options);

    std::string_view input(reinterpret_cast<const char*>(data), size);
    long long budget = frame_budget;
    while (!input.empty()) {
        size_t const end = std::min(input.find('\n'), input.size());
        std::string_view const line = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
        long long const cost = frames_asked(line);
        if (cost > budget)
            continue;
        budget -= cost;
        if (session.execute(line) == korvane::HeadlessSession::Outcome::Quit)
            break;
    }
    return 0;
}
