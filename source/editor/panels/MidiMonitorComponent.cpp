/*
 * Shows the processor's MIDI traffic as a list of decoded lines that can be filtered, searched,
 * copied and saved. takeTraffic() fetches the new messages, decodes them into lines and drops the
 * oldest beyond a limit. refilter() then builds shown, which holds positions in lines and not
 * copies, and the list box draws its rows through it. The filter buttons and the search field lead
 * to refilter() as well, while PAUSE makes it return before it touches shown. The tap is switched
 * on for as long as this component lives.
 */
#include "editor/panels/MidiMonitorComponent.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

namespace
{
    constexpr int barHeight = 26;

    juce::Font getLineFont()
    {
        return juce::Font (juce::FontOptions (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    }
}

MidiMonitorComponent::MidiMonitorComponent (OrvaneControlAudioProcessor& processorToWatch)
    : processor (processorToWatch),
      decoder (processorToWatch.getEntryIndex())
{
    // The order must be that of the Filter values, since passes() uses them as indices into
    // filterButtons.
    const char* filterNames[numFilters] { "IN", "OUT", "NOTES", "PARAMETERS", "DUMPS", "OTHER" };

    for (size_t i = 0; i < filterButtons.size(); ++i)
    {
        auto& button = filterButtons[i];
        button.setButtonText (filterNames[i]);
        // All filters start switched on, without a notification, so that refilter() does not run
        // while the component is still being built.
        button.setToggleState (true, juce::dontSendNotification);
        button.onClick = [this] { refilter(); };
        addAndMakeVisible (button);
    }

    pauseButton.setClickingTogglesState (true);
    pauseButton.setTooltip ("Holds the view; what comes meanwhile is kept and shown when PAUSE is let go");
    pauseButton.onClick = [this] { refilter(); };
    // Sets back the count of forgotten lines too, but not startMs, so later times still count from
    // the first message ever taken.
    clearButton.onClick = [this] {
        lines.clear();
        linesForgotten = 0;
        refilter();
    };
    copyButton.setTooltip ("Copies the selected lines");
    copyButton.onClick = [this] { juce::SystemClipboard::copyTextToClipboard (getSelectionText()); };
    saveButton.setTooltip ("Saves the whole log as a text file");
    saveButton.onClick = [this] { save(); };

    for (auto* button : { &pauseButton, &clearButton, &copyButton, &saveButton })
        addAndMakeVisible (*button);

    searchField.setTextToShowWhenEmpty ("search (a parameter's name)", Palette::textDim);
    searchField.onTextChange = [this] { refilter(); };
    addAndMakeVisible (searchField);

    countLabel.setColour (juce::Label::textColourId, Palette::textDim);
    countLabel.setFont (getStatusFont());
    addAndMakeVisible (countLabel);

    list.setMultipleSelectionEnabled (true);
    list.setRowHeight (16);
    list.setColour (juce::ListBox::backgroundColourId, Palette::trackFill);
    addAndMakeVisible (list);

    processor.getTrafficTap().setEnabled (true);
    updateCount();
    startTimerHz (30);
    // Comes last because it calls resized(), which works out the widths of the filter buttons from
    // their texts.
    setSize (900, 420);
}

MidiMonitorComponent::~MidiMonitorComponent()
{
    // Undoes the constructor's switch; the processor must therefore outlive this component.
    processor.getTrafficTap().setEnabled (false);
}

void MidiMonitorComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
}

void MidiMonitorComponent::resized()
{
    auto area = getLocalBounds().reduced (6);
    auto bar = area.removeFromTop (barHeight);

    for (auto* button : { &pauseButton, &clearButton })
        button->setBounds (bar.removeFromLeft (70).reduced (2));

    bar.removeFromLeft (8);

    // About 8 pixels a letter plus 34 for the tick box: IN gets 50, PARAMETERS 114. Each is
    // limited to what is left of the bar.
    for (auto& button : filterButtons)
        button.setBounds (bar.removeFromLeft (juce::jmin (bar.getWidth(), button.getButtonText().length() * 8 + 34)));

    for (auto* button : { &saveButton, &copyButton })
        button->setBounds (bar.removeFromRight (juce::jmin (bar.getWidth(), 64)).reduced (2));

    // The search field takes what remains between the two groups: at a width of 900 that is 168
    // before its margins.
    searchField.setBounds (bar.reduced (4, 2));

    countLabel.setBounds (area.removeFromBottom (18));
    list.setBounds (area.withTrimmedTop (4));
}

void MidiMonitorComponent::takeTraffic()
{
    auto taken = processor.getTrafficTap().take();

    if (taken.empty())
    {
        // Even without new messages the number of dropped ones may have changed, so the count is
        // renewed.
        updateCount();
        return;
    }

    // A negative value means that no message has come yet. The first one sets the zero point that
    // is handed to toText() for each line.
    if (startMs < 0.0)
        startMs = taken.front().timeMs;

    // Decoding goes on during a pause and whatever the filters say; they affect what is shown, not
    // what is kept.
    for (const auto& message : taken)
        lines.push_back (decoder.decode (message));

    // Checked after the whole batch is in, so lines may go over the limit for a moment. With 30
    // too many, the 30 oldest go and linesForgotten grows by 30.
    if (lines.size() > maxLines)
    {
        const auto excess = lines.size() - maxLines;
        lines.erase (lines.begin(), lines.begin() + (std::ptrdiff_t) excess);
        linesForgotten += (int) excess;
    }

    if (! pauseButton.getToggleState())
        refilter();
    else
        updateCount();
}

// A line has to pass three tests: its direction, its kind and the search. An incoming note needs
// both IN and NOTES switched on.
bool MidiMonitorComponent::passes (const MidiTrafficDecoder::Line& line) const
{
    const auto on = [this] (Filter filter) { return filterButtons[(size_t) filter].getToggleState(); };

    if (! on (line.isInput() ? inFilter : outFilter))
        return false;

    using Kind = MidiTrafficDecoder::Kind;
    // Each kind falls under exactly one button, and OTHER catches whatever the three named kinds
    // do not.
    const auto kindFilter = line.kind == Kind::note ? notesFilter
                          : line.kind == Kind::parameter ? parametersFilter
                          : line.kind == Kind::dump ? dumpsFilter
                                                    : otherFilter;

    if (! on (kindFilter))
        return false;

    // Searches the decoded meaning only, ignoring case and outer spaces; an empty field lets
    // everything through.
    const auto search = searchField.getText().trim();
    return search.isEmpty() || line.meaning.containsIgnoreCase (search);
}

void MidiMonitorComponent::refilter()
{
    if (pauseButton.getToggleState())
    {
        updateCount();
        return;
    }

    // Has to be measured before the rows change, as the scroll range changes with them. With 100
    // rows of 16 pixels in a view of 320, a start of 1280 reaches 1600 and the list follows new
    // lines; one row higher it reaches 1584 and stays where the user is reading.
    const auto wasAtEnd = list.getVerticalScrollBar().getCurrentRangeStart() + list.getVerticalScrollBar().getCurrentRangeSize()
                          >= list.getVerticalScrollBar().getMaximumRangeLimit() - 1.0;
    shown.clear();

    for (size_t i = 0; i < lines.size(); ++i)
        if (passes (lines[i]))
            shown.push_back (i);

    // The list must learn the new number of rows first, or it could not scroll to the last one.
    list.updateContent();

    if (wasAtEnd && ! shown.empty())
        list.scrollToEnsureRowIsOnscreen ((int) shown.size() - 1);

    // A row may now stand for another line although its number is the same, so all visible rows
    // are drawn again.
    list.repaint();
    updateCount();
}

void MidiMonitorComponent::updateCount()
{
    // Dropped messages never reached lines, whereas forgotten ones were in it and were trimmed;
    // the two are reported separately.
    const auto dropped = processor.getTrafficTap().getNumDropped();
    auto text = juce::String ((int) lines.size()) + " messages, " + juce::String ((int) shown.size()) + " shown";

    if (dropped > 0)
        text << ", " << dropped << " dropped (the monitor did not keep up)";

    if (linesForgotten > 0)
        text << ", " << linesForgotten << " oldest forgotten";

    if (pauseButton.getToggleState())
        text << "; paused";

    countLabel.setText (text, juce::dontSendNotification);
}

// The pointers lead into lines, so use them at once and do not keep them past the next
// takeTraffic() or CLEAR.
std::vector<const MidiTrafficDecoder::Line*> MidiMonitorComponent::getShownLines() const
{
    std::vector<const MidiTrafficDecoder::Line*> result;

    for (auto index : shown)
        result.push_back (&lines[index]);

    return result;
}

juce::String MidiMonitorComponent::getShownText (int row) const
{
    return juce::isPositiveAndBelow (row, (int) shown.size()) ? lines[shown[(size_t) row]].toText (startMs) : juce::String();
}

juce::String MidiMonitorComponent::getSelectionText() const
{
    juce::StringArray selected;
    const auto rows = list.getSelectedRows();

    // The selection holds row numbers of the filtered list, which getShownText() turns into lines.
    for (int i = 0; i < rows.size(); ++i)
        selected.add (getShownText (rows[i]));

    return selected.joinIntoString ("\n");
}

// Works from lines and not from shown, so filters, search and pause have no effect on the saved
// file.
juce::String MidiMonitorComponent::getLogText() const
{
    juce::StringArray all;

    for (const auto& line : lines)
        all.add (line.toText (startMs));

    return all.joinIntoString ("\n") + "\n";
}

int MidiMonitorComponent::getNumRows()
{
    return (int) shown.size();
}

void MidiMonitorComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A ListBox may ask for rows beyond the last one to fill its area; those stay blank.
    if (! juce::isPositiveAndBelow (row, (int) shown.size()))
        return;

    const auto& line = lines[shown[(size_t) row]];

    if (selected)
        g.fillAll (Palette::blue.withAlpha (0.45f));

    g.setFont (getLineFont());
    g.setColour (line.isInput() ? Palette::orange : Palette::text);
    g.drawText (line.toText (startMs), 4, 0, width - 8, height, juce::Justification::centredLeft, false);
}

void MidiMonitorComponent::save()
{
    // Kept in a member because launchAsync() returns at once and the chooser has to live until the
    // user has answered.
    chooser = std::make_unique<juce::FileChooser> ("Save the MIDI log", juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                                                            .getChildFile ("Orvane MIDI log.txt"),
                                                   "*.txt");
    // The text is fixed before the dialog opens, so messages that arrive while it is open are not
    // in the file. The callback owns its copy and does not need this component.
    const auto text = getLogText();
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                          [text] (const juce::FileChooser& c) {
                              // A cancelled dialog gives an empty File, which ends the test before
                              // anything is written. Otherwise the condition itself writes the
                              // file, and the warning appears only if that fails.
                              if (const auto file = c.getResult(); file != juce::File() && ! file.replaceWithText (text))
                                  juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "MIDI log not saved",
                                                                          "The log could not be written to " + file.getFullPathName()
                                                                              + ". Choose a folder you may write to.");
                          });
}

} // namespace orvane
