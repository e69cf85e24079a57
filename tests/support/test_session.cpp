/*
 * Runs the app inside the test process as a session that prints into m_out, or as a separate
 * process with its output caught in files. The constructor fills the folder and then starts the
 * session; run() feeds it a script line by line and returns only the new text. relaunch() swaps
 * the session but keeps the folder, so what the next launch finds comes from disk.
 */
#include "support/test_session.h"

#include "backends/headless/text_format.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>

namespace korvane::testing {

TestApp::TestApp() : TestApp(Options {}) { }

TestApp::TestApp(Options options)
    : m_options(std::move(options))
{
    if (m_options.save_file)
        write_file(save_path(), *m_options.save_file);
    if (m_options.prepare)
        m_options.prepare(m_folder);
    relaunch();
}

void TestApp::relaunch()
{
    // The old session ends before the new one opens the same folder, and before m_out is cleared,
    // so anything it prints while ending goes too.
    m_session.reset();
    m_out.str("");
    HeadlessPlatform::Options options;
    options.data_dir = m_folder.path();
    auto start = parse_time(m_options.start);
    if (!start)
        throw std::invalid_argument("bad start time");
    options.start = *start;
    options.system = m_options.system;
    options.seed = m_options.seed;
    m_session = std::make_unique<HeadlessSession>(m_out, options);
}

std::string TestApp::run(std::string_view script)
{
    auto const before = m_out.str().size();
    size_t start = 0;
    // With <=, an empty script and the end of one closed by a newline each execute one empty line.
    while (start <= script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string_view::npos)
            end = script.size();
        m_session->execute(script.substr(start, end - start));
        start = end + 1;
    }
    return m_out.str().substr(before);
}

std::string TestApp::screen() { return run("screen"); }

bool TestApp::save_exists() const { return std::filesystem::exists(save_path()); }

std::optional<std::string> TestApp::stored(const char* section, const char* key) const
{
    CSimpleIniA ini;
    ini.SetUnicode(true);
    ini.SetQuotes(true);
    auto contents = read_file(save_path());
    if (ini.LoadData(contents.data(), contents.size()) < 0)
        return std::nullopt;
    // The nullptr default tells a missing key from one stored with no text.
    char const* value = ini.GetValue(section, key, nullptr);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

ProcessResult run_korvane(const std::string& arguments, const std::string& script)
{
    TempFolder scratch;
    write_file(scratch.file("script.txt"), script);
    std::string const command = std::string(KORVANE_BINARY) + " " + arguments + " --script " + scratch.file("script.txt")
        + " >" + scratch.file("out.txt") + " 2>" + scratch.file("err.txt");
    int const raw = std::system(command.c_str());
    ProcessResult result;
    // Anything but a normal exit, a failed system() call included, becomes -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = read_file(scratch.file("out.txt"));
    result.err = read_file(scratch.file("err.txt"));
    return result;
}

std::string lines_starting(const std::string& text, std::initializer_list<std::string_view> prefixes)
{
    std::string result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        for (auto prefix : prefixes) {
            if (line.starts_with(prefix)) {
                // One match is enough, so a line that fits two prefixes is added once; a last line
                // without a newline gains one.
                result.append(line).append("\n");
                break;
            }
        }
        start = end + 1;
    }
    return result;
}

}
