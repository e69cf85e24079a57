// A file the app wrote is plain INI text: Python's configparser, another
// reader the user may edit it with, reads every section, key and value the
// app holds.
#include "backends/posix/posix_file_store.h"
#include "state/ini_document.h"
#include "state/save_file.h"
#include "state/save_keys.h"
#include "support/recording_system.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace korvane::testing {
namespace {

// Each section and key as configparser reads the file, one "section/key=value" a line.
std::vector<std::string> read_by_configparser(const std::string& path)
{
    // strict=False lets a repeated section or key pass instead of raising an error, optionxform =
    // str keeps the case of the keys, which configparser would otherwise lower, and switching
    // interpolation off leaves percent signs as they are.
    std::string const command = "python3 -c '"
                                "import configparser, sys\n"
                                "p = configparser.ConfigParser(interpolation=None, strict=False)\n"
                                "p.optionxform = str\n"
                                "p.read(sys.argv[1], encoding=\"utf-8\")\n"
                                "for s in p.sections():\n"
                                "    for k, v in p.items(s, raw=True):\n"
                                "        print(s + \"/\" + k + \"=\" + v)\n"
                                "' "
        + path;
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    // An empty list cannot pass for a good result, as the test expects six entries.
    if (!pipe)
        return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    // A script that stops halfway may have printed some lines already; the extra entry makes the
    // comparison fail in that case too.
    if (::pclose(pipe) != 0)
        lines.push_back("configparser failed");
    return lines;
}

TEST(SaveFileInterop, AFileTheAppWroteReadsTheSameInPythonsConfigparser)
{
    if (std::system("python3 -c 'import configparser' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3 with configparser is not installed";
    TempFolder folder;
    write_file(folder.file("savedata.ini"), "; kept by hand\n[save1]\nProgress=233\ntotal = 40\n\n[Date]\n0=1/1/2026\n");
    RecordingSystem system;
    PosixFileStore files(folder.path());
    {
        // The access and the save file both end with this block, so the changes are on disk before
        // the file is read below.
        SaveFile save(files, system);
        auto file = save.open();
        file.write_number(saved::save1, saved::total, 44);
        file.write_number(saved::save1, saved::push, 46089.50034722222);
        file.write_text(saved::date, 1, "2/1/2026");
        file.write_number(saved::dailytotal, 1, 12);
    }
    std::string const text = read_file(folder.file("savedata.ini"));
    // Parsed afresh from the bytes on disk, so that both readers start from the same text. The
    // lists are compared in order.
    IniDocument document;
    document.load(text);
    std::vector<std::string> held;
    for (auto const& section : document.sections()) {
        auto const name = std::string(document.text(section.name));
        document.for_each_key(name, [&](std::string_view key, std::string_view value) {
            held.push_back(name + "/" + std::string(key) + "=" + std::string(value));
        });
    }
    EXPECT_EQ(read_by_configparser(folder.file("savedata.ini")), held) << text;
    // Three in save1, two in Date and one in Dailytotal: writing the total changes the key already
    // there instead of adding a seventh.
    EXPECT_EQ(held.size(), 6u);
}

}
}
