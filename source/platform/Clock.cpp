/*
 * Supplies the system clock through JUCE's time functions: the high-resolution counter for
 * measuring durations, and the wall clock for the time of day.
 */
#include "platform/Clock.h"

namespace orvane
{

namespace
{
    class SystemClock final : public Clock
    {
    public:
        double getMillisecondCounter() const noexcept override { return juce::Time::getMillisecondCounterHiRes(); }
        juce::Time getCurrentTime() const noexcept override { return juce::Time::getCurrentTime(); }
    };
}

std::shared_ptr<const Clock> Clock::createSystemClock()
{
    return std::make_shared<SystemClock>();
}

} // namespace orvane
