/*
 * Runs the search for a connected instrument from the CONFIG panel, from the processor and from
 * the button that appears beside the status line, then checks which MIDI ports were chosen. A
 * search begun from a button sets both ports itself, while the one begun with startFinding (true)
 * leaves them empty until its question is answered. The editor catches up through the message
 * queue, so its texts and visibility are mostly awaited with dispatchUntil.
 */
#include "support/EditorFixture.h"

#include "editor/panels/ConfigPanelComponent.h"
#include "link/LinkStatus.h"

using namespace orvane;

TEST_F (EditorFixture, FindOnConfigStartsAndCancelsAndItsAnswerIsOfferedOrChosen)
{
    auto& e = createEditor();
    auto& question = e.getFoundInstrumentQuestion();
    ConfigPanelComponent config (*processor);
    auto& find = config.getMidiDeviceSection().getFindButton();
    EXPECT_EQ (find.getButtonText(), "FIND");

    click (find);
    EXPECT_TRUE (processor->isFinding());
    EXPECT_EQ (find.getButtonText(), "CANCEL");
    EXPECT_TRUE (dispatchUntil ([&] { return e.getStatusLine().getText().startsWith ("FIND: asking"); })) << e.getStatusLine().getText();

    click (find);
    EXPECT_FALSE (processor->isFinding());
    EXPECT_EQ (find.getButtonText(), "FIND");
    EXPECT_TRUE (processor->getDirectMidiOutputId().isEmpty());

    // one instrument: chosen at once, as if by hand, and CONFIG's boxes show it
    click (find);
    ASSERT_TRUE (findToTheEnd());
    EXPECT_EQ (processor->getDirectMidiOutputId(), VirtualInstrument::outputIdentifier);
    EXPECT_EQ (processor->getDirectMidiInputId(), VirtualInstrument::inputIdentifier);
    EXPECT_TRUE (dispatchUntil ([&] { return config.getMidiDeviceSection().getOutputBox().getText() == VirtualInstrument::deviceName; }));
    EXPECT_FALSE (question.isAsking());

    // the first start's offer: asked, and "Use it" chooses
    processor->setDirectMidiOutput ({});
    // Both ports are emptied again because the search above has already set them; otherwise the
    // later check for an empty output could not show that the offer waits for its answer.
    processor->setDirectMidiInput ({});
    processor->startFinding (true);
    ASSERT_TRUE (findToTheEnd());
    ASSERT_TRUE (question.isAsking());
    EXPECT_EQ (question.getQuestion(), "Orvane found on " + VirtualInstrument::deviceName + " / " + VirtualInstrument::deviceName + ": use it?");
    EXPECT_TRUE (processor->getDirectMidiOutputId().isEmpty());

    question.answer (true);
    EXPECT_FALSE (question.isAsking());
    EXPECT_EQ (processor->getDirectMidiOutputId(), VirtualInstrument::outputIdentifier);
    EXPECT_EQ (processor->getDirectMidiInputId(), VirtualInstrument::inputIdentifier);
}

TEST_F (EditorFixture, AnUnansweredRequestOffersFindBesideTheStatusLine)
{
    auto& e = createEditor();
    e.setSize (1400, 600);
    auto& offer = e.getTopBar().getFindOfferButton();
    // Taken after the resize and while the offer is hidden, so this is the full width the line
    // gives up and later regains.
    const auto fullStatus = e.getStatusLine().getBounds();
    EXPECT_FALSE (offer.isVisible());

    // a request whose answer cannot come: MIDI IN is the instrument's keys, not its MIDI out
    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    processor->setDirectMidiInput (VirtualInstrument::keyboardIdentifier);
    processor->requestPatchDump();
    runBlocks();
    // The extra 100 ms puts the clock clearly past the time limit instead of exactly on it.
    advanceClock (LinkStatus::answerTimeoutMs + 100.0);

    ASSERT_TRUE (dispatchUntil ([&] { return e.getStatusLine().getText().startsWith (LinkStatus::noAnswerText); })) << e.getStatusLine().getText();
    ASSERT_TRUE (dispatchUntil ([&] { return offer.isVisible(); }));
    EXPECT_EQ (offer.getButtonText(), "FIND");
    // The button takes its room from the right end of the status line, which now stops where the
    // button begins.
    EXPECT_EQ (offer.getRight(), fullStatus.getRight());
    EXPECT_EQ (e.getStatusLine().getRight(), offer.getX());

    click (offer);
    EXPECT_TRUE (processor->isFinding());
    ASSERT_TRUE (findToTheEnd());
    // The output was right from the start; the search had to replace the keyboard port as input.
    EXPECT_EQ (processor->getDirectMidiInputId(), VirtualInstrument::inputIdentifier);
    EXPECT_TRUE (dispatchUntil ([&] { return ! offer.isVisible(); }));
    EXPECT_EQ (e.getStatusLine().getBounds(), fullStatus);
}
