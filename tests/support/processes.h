#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace korvane::testing {

// A shell command's exit status (as pclose gives it, -1 when it could not start) and its output.
struct CommandOutput {
    int status { -1 };
    std::string out;
};

inline CommandOutput run_command(const std::string& command)
{
    CommandOutput result;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            result.out.append(buffer, n);
        result.status = ::pclose(pipe);
    }
    return result;
}

// Words as posix_spawn takes them, for its arguments or its environment: an array of the
// words' characters ended by a null pointer, valid as long as this lives.
class SpawnWords {
public:
    explicit SpawnWords(std::vector<std::string> words) : m_words(std::move(words))
    {
        for (auto& word : m_words)
            m_pointers.push_back(word.data());
        m_pointers.push_back(nullptr);
    }
    SpawnWords(const SpawnWords&) = delete;
    SpawnWords& operator=(const SpawnWords&) = delete;

    char* const* get() const { return m_pointers.data(); }

private:
    std::vector<std::string> m_words;
    std::vector<char*> m_pointers;
};

}
