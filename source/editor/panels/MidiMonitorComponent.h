#pragma once

#include "link/MidiTrafficDecoder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace orvane
{

class OrvaneControlAudioProcessor;

/** MIDI MONITOR: every message in and out of the direct devices, KEYBOARD IN and the host's
    MIDI, with its time, direction, port, what it means in the instrument's terms and its raw
    bytes. PAUSE holds the view (nothing is lost meanwhile), CLEAR empties it, the switches
    filter by direction and kind, the search field by what a line says (a parameter's name),
    COPY takes the selected lines and SAVE… the whole log as text. While it exists the
    processor keeps the traffic for it; it takes what was kept thirty times a second. */
class MidiMonitorComponent final : public juce::Component, private juce::ListBoxModel, private juce::Timer
{
public:
    explicit MidiMonitorComponent (OrvaneControlAudioProcessor& processor);
    ~MidiMonitorComponent() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    /** Takes what the processor kept and shows it (the timer calls it). */
    void takeTraffic();

    /** The lines kept, and those the filters and the search let through (as shown). */
    const std::vector<MidiTrafficDecoder::Line>& getLines() const noexcept { return lines; }
    std::vector<const MidiTrafficDecoder::Line*> getShownLines() const;
    juce::String getShownText (int row) const;

    /** The selected lines as text, one per line (what COPY puts on the clipboard). */
    juce::String getSelectionText() const;

    /** The whole log as text (what SAVE… writes). */
    juce::String getLogText() const;

    enum Filter
    {
        inFilter,
        outFilter,
        notesFilter,
        parametersFilter,
        dumpsFilter,
        otherFilter,
        numFilters
    };

    juce::ToggleButton& getFilterButton (Filter filter) noexcept { return filterButtons[(size_t) filter]; }
    juce::TextButton& getPauseButton() noexcept { return pauseButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::TextButton& getCopyButton() noexcept { return copyButton; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextEditor& getSearchField() noexcept { return searchField; }
    juce::ListBox& getList() noexcept { return list; }
    juce::Label& getCountLabel() noexcept { return countLabel; }

    /** At most this many lines are kept; the oldest go first. */
    static constexpr size_t maxLines = 50000;

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void timerCallback() override { takeTraffic(); }
    bool passes (const MidiTrafficDecoder::Line& line) const;
    void refilter();
    void updateCount();
    void save();

    OrvaneControlAudioProcessor& processor;
    MidiTrafficDecoder decoder;
    std::vector<MidiTrafficDecoder::Line> lines;
    std::vector<size_t> shown;   // indices into lines
    double startMs = -1.0;
    int linesForgotten = 0;

    std::array<juce::ToggleButton, numFilters> filterButtons;
    juce::TextButton pauseButton { "PAUSE" }, clearButton { "CLEAR" }, copyButton { "COPY" }, saveButton { "SAVE" };
    juce::TextEditor searchField;
    juce::Label countLabel;
    juce::ListBox list { "MIDI traffic", this };
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMonitorComponent)
};

} // namespace orvane
