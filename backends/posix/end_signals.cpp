/*
 * Turns the first SIGTERM, SIGHUP or SIGINT into a flag that a loop can look at and a byte in a
 * pipe that poll() can wait on. Both are file-level state, as a signal handler is given no object
 * to work on. The pipe is made before the handlers go in and closed after they are taken out, so a
 * handler never writes to a closed descriptor.
 */
#include "backends/posix/end_signals.h"

#include <cassert>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace korvane {

namespace {

constexpr int end_signals[] = { SIGTERM, SIGHUP, SIGINT };

volatile std::sig_atomic_t received_signal = 0;
int wake_pipe[2] = { -1, -1 };
struct sigaction before[std::size(end_signals)];
bool installed = false;

extern "C" void record_end_signal(int signal)
{
    // The write below may change errno under the code that was interrupted.
    int const saved = errno;
    if (received_signal == 0)
        received_signal = signal;
    if (wake_pipe[1] >= 0)
        (void)!::write(wake_pipe[1], "", 1);
    errno = saved;
}

}

EndSignals::EndSignals()
{
    assert(!installed && "one EndSignals at a time");
    installed = true;
    received_signal = 0;
    // Non-blocking, so that a full pipe fails the handler's write instead of hanging it.
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_pipe[0] = wake_pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = record_end_signal;
    sigemptyset(&action.sa_mask);
    // Calls the signal cuts short start again; a wait that must see it polls the pipe.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(end_signals); ++i) {
        // A signal the app was started to ignore (nohup's SIGHUP, a background job's SIGINT) stays ignored.
        if (::sigaction(end_signals[i], nullptr, &before[i]) == 0 && before[i].sa_handler != SIG_IGN)
            ::sigaction(end_signals[i], &action, nullptr);
    }
}

EndSignals::~EndSignals()
{
    for (size_t i = 0; i < std::size(end_signals); ++i)
        ::sigaction(end_signals[i], &before[i], nullptr);
    for (int& fd : wake_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    installed = false;
}

int EndSignals::received() { return received_signal; }

int EndSignals::wake_fd() { return wake_pipe[0]; }

// SIGTERM, number 15, gives 143.
int end_status(int signal) { return signal == 0 ? 0 : 128 + signal; }

}
