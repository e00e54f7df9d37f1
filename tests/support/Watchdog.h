#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

/** Ends the process with a message if it is still alive after the time, so that a deadlock
    fails the test run instead of hanging it. */
class Watchdog
{
public:
    Watchdog (const char* whatToName, int seconds);
    ~Watchdog();

    Watchdog (const Watchdog&) = delete;
    Watchdog& operator= (const Watchdog&) = delete;

private:
    const char* what;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};
