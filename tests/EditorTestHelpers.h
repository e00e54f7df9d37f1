#pragma once

#include "TestHelpers.h"

#include "editor/OrvaneControlAudioProcessorEditor.h"

#include <optional>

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

    /** Clicks a button the way a mouse click does, delivering the click message. */
    static void click (juce::Button& button)
    {
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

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
