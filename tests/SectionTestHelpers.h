#pragma once

#include "TestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace sectiontests
{
    /** A mouse event on a component at a local position, as the main mouse source would deliver it. */
    inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                     int numberOfClicks = 1, bool wasDragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
                                 numberOfClicks, wasDragged);
    }

    /** Renders a component (and its children) at scale 1. */
    inline juce::Image render (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    /** Clicks a button the way a mouse click does, delivering the queued click on the message thread. */
    inline void click (juce::Button& button)
    {
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    /** Lets queued asynchronous callbacks (combo box changes, attachment updates) run. */
    inline void dispatchPending()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    inline bool isClose (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance
            && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    /** Records value changes and gesture begin/end of the parameters it listens to. */
    class ParameterEventLog : public juce::AudioProcessorParameter::Listener
    {
    public:
        struct Event
        {
            int parameterIndex;
            enum Kind { value, gestureBegin, gestureEnd } kind;
            float newValue;
        };

        ~ParameterEventLog() override
        {
            for (auto* p : watched)
                p->removeListener (this);
        }

        void watch (juce::AudioProcessorParameter& parameter)
        {
            parameter.addListener (this);
            watched.push_back (&parameter);
        }

        void parameterValueChanged (int parameterIndex, float newValue) override
        {
            events.push_back ({ parameterIndex, Event::value, newValue });
        }

        void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override
        {
            events.push_back ({ parameterIndex, gestureIsStarting ? Event::gestureBegin : Event::gestureEnd, 0.0f });
        }

        /** Only the gesture events, as (parameter index, begin?) pairs. */
        std::vector<std::pair<int, bool>> gestures() const
        {
            std::vector<std::pair<int, bool>> result;

            for (const auto& e : events)
                if (e.kind != Event::value)
                    result.emplace_back (e.parameterIndex, e.kind == Event::gestureBegin);

            return result;
        }

        int countValueChanges() const
        {
            return (int) std::count_if (events.begin(), events.end(), [] (const Event& e) { return e.kind == Event::value; });
        }

        std::vector<Event> events;

    private:
        std::vector<juce::AudioProcessorParameter*> watched;
    };
}
