#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane
{

/** Where the code that measures time reads it: the test note's click and length, how long the
    status line waits for an answer or shows a note, how long a released key waits to be sure it
    was let go. The system clock in the application; tests give a clock they step.

    Any thread. */
class Clock
{
public:
    virtual ~Clock() = default;

    /** A monotonic count of milliseconds, for measuring how long something took. */
    virtual double getMillisecondCounter() const noexcept = 0;

    /** The time of day, for showing when something happened. */
    virtual juce::Time getCurrentTime() const noexcept = 0;

    /** The system's clocks. */
    static std::shared_ptr<const Clock> createSystemClock();
};

} // namespace orvane
