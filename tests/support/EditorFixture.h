#pragma once

// What the editor tests share: a fixture with an editor, rendering, colour comparison, clicks
// and mouse events.

#include "support/ProcessorFixture.h"

#include "editor/shell/OrvaneControlAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

using namespace orvane;

/** Clicks a button the way a mouse click does, and lets the click message (and what it posts
    in turn) be delivered. */
inline void clickButton (juce::Button& button)
{
    button.triggerClick();
    ASSERT_TRUE (flushMessageQueue());
}

/** A processor with an editor whose display measures come from a chosen usable width. */
class EditorFixture : public ProcessorFixture
{
protected:
    ~EditorFixture() override
    {
        destroyEditor();
    }

    /** Builds the editor as if it were on a display with this usable width (none: no display known). */
    OrvaneControlAudioProcessorEditor& createEditor (std::optional<int> usableWidth = 1920)
    {
        destroyEditor();
        editor = std::make_unique<OrvaneControlAudioProcessorEditor> (*processor,
                                                                      [usableWidth] (const juce::Component&) { return usableWidth; });
        return *editor;
    }

    void destroyEditor()
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    juce::ValueTree& state()
    {
        return processor->getParameters().state;
    }

    static void click (juce::Button& button) { clickButton (button); }

    std::unique_ptr<OrvaneControlAudioProcessorEditor> editor;
};

/** Renders a component with its children into an opaque image over black. */
inline juce::Image renderComponent (juce::Component& component)
{
    juce::Image image (juce::Image::RGB, juce::jmax (component.getWidth(), 1), juce::jmax (component.getHeight(), 1), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    component.paintEntireComponent (g, true);
    return image;
}

/** True when two colours differ by at most the tolerance in each of red, green and blue. */
inline ::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };

    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (false) << " expected "
                                         << expected.toDisplayString (false);
}

namespace juce
{
    inline std::ostream& operator<< (std::ostream& os, const Rectangle<int>& r)
    {
        return os << r.toString();
    }
}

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

    /** Renders a component (and its children) at scale 1, with its own transparency. */
    inline juce::Image render (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    inline void click (juce::Button& button) { clickButton (button); }

    /** Lets queued asynchronous callbacks (combo box changes, attachment updates) run. */
    inline void dispatchPending() { ASSERT_TRUE (flushMessageQueue()); }

    inline bool isClose (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return coloursMatch (a, b, tolerance);
    }

    /** The empty track of a fader or a sequencer step. */
    inline const juce::Colour trackColour { 0xff151515 };

    /** Whether a pixel belongs to the blue value bar drawn over a track. */
    inline bool isBarColour (juce::Colour c)
    {
        return c.getBlue() > c.getRed() + 30 && c.getBlue() > 120;
    }

    /** Records value changes and gesture begin/end of the parameters it listens to. */
    class ParameterEventLog : public juce::AudioProcessorParameter::Listener
    {
    public:
        struct Event
        {
            int parameterIndex;
            enum Kind
            {
                value,
                gestureBegin,
                gestureEnd
            } kind;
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
