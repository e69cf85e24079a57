#pragma once

#include "platform/headless/session.h"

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
    // Forwards every character and notes the lines the banner shows in.
    class Watch final : public std::streambuf {
    public:
        explicit Watch(std::streambuf* target) : m_target(target) { }
        bool banner() const { return m_banner; }

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override { return m_target->pubsync(); }

    private:
        void note(char c);
        std::streambuf* m_target;
        std::string m_line;
        bool m_banner { false };
    };

    int claim(int argc, char** argv, int index);
    int render(HeadlessSession&);

    Watch m_watch;
    std::ostream m_out;
    std::string m_file;
    std::string m_assets;
};

}
