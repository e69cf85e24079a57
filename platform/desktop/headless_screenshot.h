#pragma once

#include "platform/headless/session.h"

#include <map>
#include <ostream>
#include <streambuf>
#include <string>

namespace korvane {

// `korvane --headless --screenshot FILE [--assets DIR]`: after the script,
// the last frame drawn goes into a PNG, drawn as the window draws it.
class HeadlessScreenshot {
public:
    explicit HeadlessScreenshot(std::ostream& out);

    // The driver's output: passed through, watched for the banner being added.
    std::ostream& out() { return m_out; }
    DriverHooks hooks();

private:
    // Forwards every character, and notes from the driver's lines whether the
    // banner shows and what each question asks.
    class Watch final : public std::streambuf {
    public:
        struct Question {
            std::string prompt;
            long long preset { 0 };
        };
        explicit Watch(std::streambuf* target) : m_target(target) { }
        bool banner() const { return m_banner; }
        const Question* question(int id) const;

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override { return m_target->pubsync(); }

    private:
        void note(char c);
        void read_line();
        std::streambuf* m_target;
        std::string m_line;
        bool m_banner { false };
        std::map<int, Question> m_questions;
    };

    int claim(int argc, char** argv, int index);
    int render(HeadlessSession&);

    Watch m_watch;
    std::ostream m_out;
    std::string m_file;
    std::string m_assets;
};

}
