#pragma once

#include "runtime/draw_list.h"

namespace korvane {

class Controller;

// Most screens ignore taps for their first 15 frames, half a second at 30
// frames per second. The lock closes when the screen is created and opens in
// the handler of its alarm; every new screen starts its own.
class InputLock {
public:
    static constexpr int frames = 15;

    explicit InputLock(int alarm = 0) : m_alarm(alarm) { }

    // Closes the lock and arms its alarm; called from the screen's creation.
    void start(Controller&);
    // Opens the lock when the alarm is its own; the screen's other alarms pass by.
    void on_alarm(int alarm)
    {
        if (alarm == m_alarm)
            m_open = true;
    }
    bool is_open() const { return m_open; }
    // How the screen's targets are offered while the lock is as it is.
    TargetLock target_lock() const { return m_open ? TargetLock::Open : TargetLock::Held; }

private:
    int m_alarm;
    bool m_open { false };
};

}
