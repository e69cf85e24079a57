#pragma once

namespace korvane {

// SIGTERM, SIGHUP and SIGINT end a native app as its quit does, so that what it
// could not store is rescued. The handler only records the signal: a flag, and
// a byte down a pipe that wakes a wait on it with poll(). The frame loop looks
// at the flag and ends in order.
class EndSignals {
public:
    // Installs the handlers, but for a signal ignored when the app started,
    // which stays ignored; the ones before are put back when it goes. One at a time.
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // The first of the signals that came, or 0.
    static int received();
    // Readable once a signal came; -1 when no pipe could be made, and then only the flag says it.
    static int wake_fd();
};

// The status a native app exits with when nothing was rescued: 128 + the
// signal's number after one of the signals, else 0.
int end_status(int signal);

}
