// The status line says whether the instrument answers, and inactive controls are dimmed.

#include "support/EditorFixture.h"

#include "editor/panels/LfoModuleComponent.h"
#include "editor/panels/SeqPanelComponent.h"
#include "editor/controls/SequenceStepControl.h"

using namespace orvane;

namespace
{
    class StatusLine : public EditorFixture
    {
    protected:
        /** What the status line shows after two ticks of the editor's timer. */
        juce::String shownAfterTwoTicks()
        {
            editor->updateTopBar();
            editor->updateTopBar();
            return editor->getStatusLine().getText();
        }
    };
}

TEST_F (StatusLine, SaysWhatTheLinkIsDoing)
{
    createEditor();
    EXPECT_EQ (shownAfterTwoTicks(), "no MIDI in/out chosen");

    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    EXPECT_EQ (shownAfterTwoTicks(), "sending only (no MIDI in)");   // REQUEST DUMP would go unanswered

    processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);
    EXPECT_EQ (shownAfterTwoTicks(), "MIDI in and out open");

    // an instrument that does not answer
    instrument->setAnsweringDumpRequests (false);
    processor->requestPatchDump();
    EXPECT_EQ (shownAfterTwoTicks(), juce::String (juce::CharPointer_UTF8 ("waiting for the instrument\xe2\x80\xa6")));
    advanceClock (LinkStatus::answerTimeoutMs - 1);
    EXPECT_NE (shownAfterTwoTicks(), "no answer to the dump request");
    advanceClock (1);
    EXPECT_EQ (shownAfterTwoTicks(), "no answer to the dump request");

    // one that does
    instrument->setAnsweringDumpRequests (true);
    processor->requestPatchDump();
    runBlocks();
    instrument->waitUntilSent();
    ASSERT_TRUE (dispatchUntil ([&] { return shownAfterTwoTicks().startsWith ("patch received "); }));
    EXPECT_TRUE (juce::Time::getCurrentTime().formatted ("%H:%M").isNotEmpty());
    EXPECT_EQ (shownAfterTwoTicks().length(), juce::String ("patch received 12:04:31").length());

    instrument->setPluggedIn (false);
    EXPECT_TRUE (dispatchUntil ([&] { return shownAfterTwoTicks() == "instrument not connected"; }));
}

TEST_F (StatusLine, SitsBetweenTheTabsAndTheButtonsOrOnARowOfItsOwnUnderThem)
{
    // wide enough for the whole top bar: on the tabs' row, between them and the buttons
    state().setProperty (Sections::property, 0x1ff, nullptr);
    auto& wide = createEditor();
    auto status = wide.getStatusLine().getBounds();
    auto lastTab = wide.getSectionButton (Section::library).getBounds();
    EXPECT_GE (status.getX(), lastTab.getRight());
    EXPECT_LE (status.getRight(), wide.getTopBar().getUndoButton().getX());
    EXPECT_EQ (wide.getRequestDumpButton().getBounds().getY(), lastTab.getY());

    // narrower (MAIN and CONFIG): the name, the status line and the buttons wrap to a second
    // row under the tabs, which stay where they were
    state().setProperty (Sections::property, 0x101, nullptr);
    auto& narrow = createEditor();
    status = narrow.getStatusLine().getBounds();
    EXPECT_EQ (narrow.getSectionButton (Section::library).getBounds(), lastTab);
    EXPECT_GE (status.getY(), lastTab.getBottom());
    EXPECT_GT (narrow.getRequestDumpButton().getY(), lastTab.getBottom());
    EXPECT_LE (status.getRight(), narrow.getTopBar().getUndoButton().getX());
}

//==============================================================================
namespace
{
    /** The brightness of the brightest pixel of a rectangle of an image (a value text, an arc). */
    double brightness (const juce::Image& image, juce::Rectangle<int> area)
    {
        double brightest = 0.0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                brightest = juce::jmax (brightest, (double) image.getPixelAt (x, y).getBrightness());

        return brightest;
    }
}

TEST_F (EditorFixture, ControlsOfInactiveEntriesAreDimmedAndStayUsable)
{
    set ("lfo0_midi_sync", 0.0f);
    LfoModuleComponent lfo (processor->getParameters(), 0);
    lfo.setBounds (0, 0, 214, 212);

    auto& rate = lfo.getControl (0);       // RATE: active without sync
    auto& division = lfo.getControl (3);   // the sync division: active with sync
    const auto rateArea = rate.getBounds();
    const auto divisionArea = division.getBounds();

    const auto open = sectiontests::render (lfo);
    EXPECT_TRUE (rate.isEntryActive());
    EXPECT_FALSE (division.isEntryActive());

    set ("lfo0_midi_sync", 1.0f);
    ASSERT_TRUE (flushMessageQueue());
    const auto closed = sectiontests::render (lfo);
    EXPECT_FALSE (rate.isEntryActive());

    // the rate knob dims when the switch closes its gate; the division brightens
    EXPECT_LT (brightness (closed, rateArea), 0.8 * brightness (open, rateArea));
    EXPECT_GT (brightness (closed, divisionArea), 1.2 * brightness (open, divisionArea));

    // still usable: a value can be prepared while it does nothing
    rate.getSlider()->setValue (40.0, juce::sendNotificationSync);
    EXPECT_EQ (get ("lfo0_rate"), 40.0f);
}

TEST_F (EditorFixture, StepFadersOutsideTheSequenceAreDimmed)
{
    set ("arp_mode", 6.0f);
    set ("arp_length", 3.0f);
    SequenceStepControl inside (processor->getParameters(), 3);
    SequenceStepControl outside (processor->getParameters(), 4);

    for (auto* fader : { &inside, &outside })
        fader->setBounds (0, 0, 33, 150);

    EXPECT_TRUE (inside.isEntryActive());
    EXPECT_FALSE (outside.isEntryActive());
    EXPECT_LT (outside.getAlpha(), 0.5f);

    set ("arp_mode", 2.0f);   // not a sequencer mode: every step dims
    ASSERT_TRUE (flushMessageQueue());
    EXPECT_FALSE (inside.isEntryActive());
    EXPECT_LT (inside.getAlpha(), 0.5f);

    // a dimmed fader paints its bar fainter (its alpha applies where its parent paints it)
    juce::Component parent;
    parent.setSize (33, 150);
    parent.addAndMakeVisible (inside);
    set ("arp_step_3", 100.0f);
    set ("arp_mode", 6.0f);
    ASSERT_TRUE (flushMessageQueue());
    const auto bright = renderComponent (parent);   // over black: the alpha shows in the colours
    set ("arp_mode", 2.0f);
    ASSERT_TRUE (flushMessageQueue());
    const auto dim = renderComponent (parent);
    const auto track = juce::Rectangle<int> (8, 20, 17, 50);
    EXPECT_LT (brightness (dim, track), 0.8 * brightness (bright, track));
}
