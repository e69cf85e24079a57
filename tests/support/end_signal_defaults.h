#pragma once

#include <csignal>
#include <spawn.h>

// Spawn attributes that start a child with SIGTERM, SIGHUP and SIGINT at their
// defaults, as a terminal leaves them, whatever the test runner ignores.
class EndSignalDefaults {
public:
    EndSignalDefaults()
    {
        posix_spawnattr_init(&m_attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int number : { SIGTERM, SIGHUP, SIGINT })
            sigaddset(&defaults, number);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF);
    }
    ~EndSignalDefaults() { posix_spawnattr_destroy(&m_attributes); }
    EndSignalDefaults(const EndSignalDefaults&) = delete;
    EndSignalDefaults& operator=(const EndSignalDefaults&) = delete;

    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};
