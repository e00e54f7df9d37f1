#pragma once

// A clock that moves only when a test steps it, for code that measures time (the test note's
// click and length, the status line's answer timeout, released keys).

#include "platform/Clock.h"

#include <atomic>

namespace orvane
{

class SteppedClock final : public Clock
{
public:
    double getMillisecondCounter() const noexcept override { return milliseconds.load(); }
    juce::Time getCurrentTime() const noexcept override { return juce::Time (startOfDay + (juce::int64) milliseconds.load()); }

    /** Moves the clock on (the test's thread only). */
    void advance (double ms) { milliseconds.store (milliseconds.load() + ms); }

private:
    static constexpr juce::int64 startOfDay = 1797500000000;   // a fixed day, 12:53:20 UTC
    std::atomic<double> milliseconds { 1000.0 };
};

} // namespace orvane
