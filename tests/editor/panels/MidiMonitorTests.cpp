/*
 * Drives the MIDI monitor with real traffic between the processor and a virtual instrument and
 * checks what it lists. The traffic tap copies messages while it is enabled, takeTraffic brings
 * the copies into the monitor, and the view then shows the lines that pass the filters and the
 * search. The first test walks one editor session from opening the window to closing it, each step
 * building on the one before. The second uses the component alone and compares its lines with what
 * was sent in a burst.
 */
#include "support/EditorFixture.h"

#include "editor/panels/MidiMonitorComponent.h"

using namespace orvane;

namespace
{
    // Counts over the full list of lines, not the shown ones, so filters and search have no effect
    // on the result.
    int countLines (const MidiMonitorComponent& monitor, MidiTrafficTap::Port port)
    {
        const auto& lines = monitor.getLines();
        return (int) std::count_if (lines.begin(), lines.end(), [port] (const auto& line) { return line.port == port; });
    }
}

TEST_F (EditorFixture, AClickOnTheStatusLineOpensTheMonitorWhichFollowsTheCable)
{
    auto& e = createEditor();
    openInstrument();
    runBlocks();
    // Nothing is copied until a monitor is open; the checks after opening and after closing are
    // the other two points of this rule.
    EXPECT_FALSE (processor->getTrafficTap().isEnabled());

    auto& status = e.getStatusLine();
    // The event names the status line as its component but is delivered to the top bar. The cast
    // calls mouseUp through the juce::Component base, where it is public.
    static_cast<juce::Component&> (e.getTopBar()).mouseUp (sectiontests::mouseAt (status, status.getLocalBounds().getCentre().toFloat()));
    // The window is dereferenced just below, so a null here has to end the test.
    ASSERT_NE (e.getMidiMonitorWindow(), nullptr);
    EXPECT_TRUE (processor->getTrafficTap().isEnabled());
    auto& monitor = e.getMidiMonitorWindow()->getMonitor();

    // out: an edit; in: the instrument's knob; in: a key on the keyboard input
    set ("op1_level", 54.0f);
    runBlocks();
    // The value goes out in the device's own scale, so 5 is converted first; the monitor is
    // expected to turn it back into "Feedback = 5".
    instrument->sendNrpn (1, findParameterSpec ("feedback")->nrpn, findParameterSpec ("feedback")->toDeviceValue (5.0f));
    instrument->waitUntilSent();
    // The keyboard input must be chosen before the note is played, or there is no port to receive
    // it.
    processor->setKeyboardMidiInput (VirtualInstrument::keyboardIdentifier);
    instrument->playOnKeyboard (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    instrument->waitUntilSent();
    runBlocks();
    // Blocks run before this, so that the edit and the forwarded note have gone out and can be
    // collected together with the input.
    monitor.takeTraffic();

    // Reads the shown lines, so the same lambda serves for the filters and the search further
    // down. The prefix makes the direction part of the text that is compared.
    const auto shownMeanings = [&monitor] {
        juce::StringArray meanings;

        for (const auto* line : monitor.getShownLines())
            meanings.add ((line->isInput() ? "IN " : "OUT ") + line->meaning);

        return meanings;
    };

    auto meanings = shownMeanings();
    // Identifiers count operators from zero and the texts from one: op1_level reads as "OP 2
    // Level".
    EXPECT_TRUE (meanings.contains ("OUT OP 2 Level = 54 (ch 1)")) << meanings.joinIntoString (" | ");
    EXPECT_TRUE (meanings.contains ("IN Feedback = 5 (ch 1)")) << meanings.joinIntoString (" | ");
    // The note is listed twice: here as it arrives from the keyboard, and below as it is passed on
    // to the instrument. The arrow is outside ASCII, so its bytes are wrapped as UTF-8 before they
    // become a juce::String.
    EXPECT_TRUE (meanings.contains ("IN Note on C4 vel 100 (KEYBOARD IN " + juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92")) + " instrument ch 1)"))
        << meanings.joinIntoString (" | ");
    EXPECT_TRUE (meanings.contains ("OUT Note on C4 vel 100 (ch 1)")) << meanings.joinIntoString (" | ");

    // filters and search
    click (monitor.getFilterButton (MidiMonitorComponent::outFilter));
    meanings = shownMeanings();
    // all_of holds for an empty list, so this check keeps the next one from passing with nothing
    // shown.
    EXPECT_FALSE (meanings.isEmpty());
    EXPECT_TRUE (std::all_of (meanings.begin(), meanings.end(), [] (const juce::String& m) { return m.startsWith ("IN "); }));
    click (monitor.getFilterButton (MidiMonitorComponent::outFilter));
    click (monitor.getFilterButton (MidiMonitorComponent::parametersFilter));
    meanings = shownMeanings();
    EXPECT_TRUE (std::all_of (meanings.begin(), meanings.end(), [] (const juce::String& m) { return m.contains ("Note"); }))
        << meanings.joinIntoString (" | ");
    click (monitor.getFilterButton (MidiMonitorComponent::parametersFilter));
    // The text change is announced through the message queue, so the queue is flushed before the
    // lines are read. Lower-case "level" finds "Level", so the search ignores case.
    monitor.getSearchField().setText ("level", true);
    ASSERT_TRUE (flushMessageQueue());
    meanings = shownMeanings();
    ASSERT_EQ (meanings.size(), 1) << meanings.joinIntoString (" | ");
    EXPECT_EQ (meanings[0], "OUT OP 2 Level = 54 (ch 1)");

    // copy takes the selection; the log is every line, whatever is shown
    monitor.getList().selectRow (0);
    EXPECT_TRUE (monitor.getSelectionText().contains ("OP 2 Level = 54"));
    EXPECT_TRUE (monitor.getSelectionText().contains ("MIDI OUT"));
    // A line break at the end would count as one more, empty line, so the text is trimmed first.
    EXPECT_EQ (juce::StringArray::fromLines (monitor.getLogText().trimEnd()).size(), (int) monitor.getLines().size());

    // paused, the view holds while the lines keep coming
    monitor.getSearchField().setText ({}, true);
    ASSERT_TRUE (flushMessageQueue());
    click (monitor.getPauseButton());
    const auto shownBefore = monitor.getShownLines().size();
    set ("op1_level", 20.0f);
    runBlocks();
    monitor.takeTraffic();
    EXPECT_EQ (monitor.getShownLines().size(), shownBefore);
    EXPECT_TRUE (monitor.getCountLabel().getText().contains ("paused"));
    // Resuming shows the lines taken in during the pause; no further takeTraffic is needed for
    // that.
    click (monitor.getPauseButton());
    EXPECT_GT (monitor.getShownLines().size(), shownBefore);

    click (monitor.getClearButton());
    EXPECT_TRUE (monitor.getLines().empty());

    // closing the window stops the copying
    e.getMidiMonitorWindow()->closeButtonPressed();
    // The window is not yet gone when closeButtonPressed returns, so messages are dispatched until
    // the editor has let go of it.
    EXPECT_TRUE (dispatchUntil ([&] { return e.getMidiMonitorWindow() == nullptr; }));
    EXPECT_FALSE (processor->getTrafficTap().isEnabled());
}

TEST_F (ProcessorFixture, TheMonitorLosesNothingOfABurstWhileItKeepsUp)
{
    MidiMonitorComponent monitor (*processor);
    openInstrument();
    runBlocks();
    instrument->waitUntilReceived();
    // Traffic from opening the instrument is collected and cleared before the baseline is read, so
    // the monitor and the byte log start counting from the same point.
    monitor.takeTraffic();
    clickButton (monitor.getClearButton());
    const auto receivedBefore = sentBytes().size();

    // a knob turned fast on every operator, then PUSH ALL: hundreds of messages
    for (int i = 0; i < 200; ++i)
    {
        // Goes round the four operators. One operator's level moves by 4 from one visit to the
        // next, or wraps from the top of the range, so repeated visits are real changes.
        set ("op" + juce::String (i % 4) + "_level", (float) (i % 64));
        runBlocks();

        // Collecting once in ten blocks is what keeping up means here: the tap has to hold what
        // gathers in between without dropping a message.
        if (i % 10 == 0)
            monitor.takeTraffic();
    }

    processor->pushPatchDump();
    settle();
    instrument->waitUntilReceived();
    monitor.takeTraffic();

    EXPECT_EQ (processor->getTrafficTap().getNumDropped(), 0);
    // One line for each message that was sent. The check after it makes sure that the two numbers
    // don't agree merely because little was sent.
    EXPECT_EQ (countLines (monitor, MidiTrafficTap::Port::midiOut), (int) (sentBytes().size() - receivedBefore));
    EXPECT_GT (countLines (monitor, MidiTrafficTap::Port::midiOut), 200);
    EXPECT_TRUE (std::any_of (monitor.getLines().begin(), monitor.getLines().end(), [] (const auto& l) { return l.meaning.startsWith ("patch dump"); }));
}
