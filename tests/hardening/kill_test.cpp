// A process running the save file is killed at random moments; after every
// kill the file must hold exactly what it held before or after the access
// that was under way, and the folder nothing but the file, the lock and at
// most one temporary file, of the access the kill fell in.
#include "save_workload.h"
#include "support/processes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace korvane::testing {
namespace {

class Worker {
public:
    Worker(const std::string& folder, std::uint64_t seed, std::int64_t accesses = -1)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> words { KORVANE_SAVE_WORKER, folder, std::to_string(seed) };
        if (accesses >= 0)
            words.push_back(std::to_string(accesses));
        SpawnWords const argv(std::move(words));
        int const spawned = posix_spawn(&m_pid, KORVANE_SAVE_WORKER, &actions, nullptr, argv.get(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
        if (spawned != 0)
            throw std::runtime_error("cannot start the save worker");
    }
    ~Worker()
    {
        if (m_pid > 0)
            kill_now();
        ::close(m_out);
    }

    // Blocks until the worker has reported `count` lines; false at the end of its output.
    bool wait_for_lines(long count)
    {
        while (std::count(m_buffer.begin(), m_buffer.end(), '\n') < count) {
            if (!read_some())
                return false;
        }
        return true;
    }
    void kill_now()
    {
        ::kill(m_pid, SIGKILL);
        wait();
    }
    int wait()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }
    // The last number the worker reported, reading everything it wrote.
    std::int64_t last_reported()
    {
        while (read_some()) { }
        std::int64_t last = -1;
        size_t start = 0;
        for (size_t end; (end = m_buffer.find('\n', start)) != std::string::npos; start = end + 1)
            last = std::stoll(m_buffer.substr(start, end - start));
        return last;
    }

private:
    bool read_some()
    {
        char chunk[4096];
        ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        m_buffer.append(chunk, static_cast<size_t>(n));
        return true;
    }

    pid_t m_pid { -1 };
    int m_out { -1 };
    std::string m_buffer;
};

std::set<std::string> folder_entries(const std::string& folder)
{
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::regex const temporary_name(R"(savedata\.ini\.tmp\.[A-Za-z0-9]{6})");

std::int64_t access_number(const ModelFile::Values& values)
{
    auto found = values.find({ workload_section, workload_counter });
    return found == values.end() ? 0 : static_cast<std::int64_t>(parse_number(found->second).value_or(-1));
}

TEST(KillTest, AKillAtAnyMomentLeavesTheFileOfBeforeOrAfterTheAccessUnderWay)
{
    constexpr std::uint64_t seed = 20261222;
    constexpr int kills = 220;
    TempFolder folder;
    std::string const save_path = folder.file("savedata.ini");
    std::string const hand_edited = "; kept by hand\n[extra]\nkeep = me\n";
    write_file(save_path, hand_edited);

    // The model replays the workload up to the access the file holds.
    ModelFile model;
    model.values()[{ "extra", "keep" }] = "me";
    Whole model_credit = 0;
    std::int64_t model_at = 0;

    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> delay_us(0, 6000);
    int kills_with_temporary = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        std::int64_t reported = model_at;
        {
            Worker worker(folder.path(), seed);
            // Loaded and one access done: the kill falls at a random moment of the accesses after it.
            ASSERT_TRUE(worker.wait_for_lines(2)) << "the worker did not start";
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
            worker.kill_now();
            reported = worker.last_reported();
        }

        // Each start removes what the killed run before it left.
        int temporaries = 0;
        for (auto const& name : folder_entries(folder.path())) {
            bool const temporary = std::regex_match(name, temporary_name);
            temporaries += temporary;
            EXPECT_TRUE(name == "savedata.ini" || name == "korvane.lock" || temporary) << "left in the folder: " << name;
        }
        EXPECT_LE(temporaries, 1);
        kills_with_temporary += temporaries > 0;

        auto const text = read_file(save_path);
        auto parsed = parse_save_text(text);
        ASSERT_TRUE(parsed) << "savedata.ini does not parse";
        std::int64_t const held = access_number(*parsed);
        ASSERT_TRUE(held == reported || held == reported + 1)
            << "the file holds access " << held << ", the worker had finished " << reported;
        ASSERT_GE(held, model_at) << "a finished access was lost";
        while (model_at < held)
            run_workload_access(model, seed, ++model_at, model_credit);
        ASSERT_EQ(*parsed, model.values()) << "the file is not the one of access " << held;
        ASSERT_NE(text.find("; kept by hand"), std::string::npos);
    }

    EXPECT_GT(kills_with_temporary, 0) << "some kills should fall while a new file is being written";

    // The next access that completes takes the temporary file's place.
    Worker finisher(folder.path(), seed, 1);
    int const status = finisher.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(folder_entries(folder.path()), (std::set<std::string> { "korvane.lock", "savedata.ini" }));
    RecordProperty("accesses", std::to_string(model_at));
    RecordProperty("kills_with_temporary", std::to_string(kills_with_temporary));
}

}
}
