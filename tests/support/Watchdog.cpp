/*
 * A second thread waits for the destructor's signal and ends the process with code 3 if time runs
 * out first.
 */
#include "support/Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

Watchdog::Watchdog (const char* whatToName, int seconds)
    : what (whatToName),
      thread ([this, seconds] {
          std::unique_lock<std::mutex> lock (mutex);

          if (! finished.wait_for (lock, std::chrono::seconds (seconds), [this] { return done; }))
          {
              std::fprintf (stderr, "watchdog: \"%s\" did not finish within %d s: deadlock\n", what, seconds);
              // Flushed by hand, because _Exit runs no destructors or exit handlers, which might
              // themselves block.
              std::fflush (stderr);
              std::_Exit (3);
          }
      })
{
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }

    finished.notify_all();
    thread.join();
}
