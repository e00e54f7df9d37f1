/*
 * Runs the whole chain between the virtual instrument, the processor and the open editor, in both
 * directions. In the first test a patch dump from the instrument has to reach the knobs, faders,
 * link cells and roll without being sent back. In the second, clicks on mute and solo have to
 * silence an operator on the instrument while its parameter keeps the value. Messages and repaints
 * arrive later than the calls that cause them, so the tests wait or dispatch before they check.
 */
#include "support/EditorFixture.h"

#include "editor/panels/MainPanelComponent.h"
#include "editor/controls/MainPanelControl.h"
#include "editor/panels/LinkMatrixComponent.h"
#include "editor/panels/OperatorBankComponent.h"
#include "editor/controls/OperatorFaderControl.h"
#include "editor/panels/OperatorGridComponent.h"
#include "editor/panels/SeqPanelComponent.h"
#include "editor/panels/SequenceRollComponent.h"
#include "editor/controls/SequenceStepControl.h"
#include "parameters/OperatorFields.h"

using namespace orvane;

using EditorEndToEnd = EditorFixture;

TEST_F (EditorEndToEnd, ADumpFromTheInstrumentMovesTheControlsOnScreen)
{
    openInstrument();
    // The sections are set before the editor is created, because it reads them while it is built.
    state().setProperty ("editorVisibleSectionsV3", 0x1ff, nullptr);
    auto& ed = createEditor();

    // A cast to a reference throws when the panel has another type, which fails the test at once.
    auto& mainPanel = dynamic_cast<MainPanelComponent&> (*ed.getSectionPanel (Section::main));
    auto& grid = dynamic_cast<OperatorGridComponent&> (*ed.getSectionPanel (Section::operators));
    auto& seq = dynamic_cast<SeqPanelComponent&> (*ed.getSectionPanel (Section::seq));
    // This section's panel is a viewport, and the matrix is the component scrolled inside it.
    auto& links = dynamic_cast<LinkMatrixComponent&> (*dynamic_cast<juce::Viewport&> (*ed.getSectionPanel (Section::links)).getViewedComponent());

    click (seq.getRollButton());
    ASSERT_TRUE (seq.getRoll().isVisible());
    // The comparison below trims 2 pixels from both sides of a column and needs something left: a
    // width of 101 gives columns of 6, so 2 pixels remain.
    ASSERT_GT (seq.getRoll().getWidth(), 100);
    const auto rollBefore = seq.getRoll().createComponentSnapshot (seq.getRoll().getLocalBounds());

    // The instrument holds device values, so the values shown on screen are converted first.
    const auto device = [] (const char* id, float value) { return findParameterSpec (id)->toDeviceValue (value); };
    instrument->setEntryValue (indexOf ("algorithm"), device ("algorithm", 5.0f));
    instrument->setEntryValue (indexOf ("op2_level"), device ("op2_level", 20.0f));
    instrument->setEntryValue (indexOf ("link_lfo1_op2_level"), device ("link_lfo1_op2_level", 1.0f));
    instrument->setEntryValue (indexOf ("arp_mode"), device ("arp_mode", 6.0f));
    instrument->setEntryValue (indexOf ("arp_step_0"), device ("arp_step_0", -40.0f));
    instrument->setEntryValue (indexOf ("arp_step_3"), device ("arp_step_3", 12.0f));
    instrument->setStepCount (8);

    // The entries set above reach the plug-in together in this dump. Sending has to finish before
    // the incoming data is applied.
    instrument->sendPatchDump();
    instrument->waitUntilSent();
    applyIncoming();

    EXPECT_EQ (mainPanel.getControl (0).getSlider()->getValue(), 5.0);        // ALGO knob
    EXPECT_EQ (grid.getBank (2).getFader (2).getSlider().getValue(), 20.0);   // OP 3 level fader ("TL")
    EXPECT_EQ (seq.getStep (3).getSlider().getValue(), 12.0);
    EXPECT_EQ (seq.getStep (0).getSlider().getValue(), -40.0);

    // Cells of all three groups are counted, so a link that lights up in the wrong place is
    // noticed as well.
    int switchedOn = 0;

    for (auto group : { LinkMatrixComponent::Operators, LinkMatrixComponent::Global, LinkMatrixComponent::Lfos })
        for (const auto& cell : links.getCells (group))
            if (cell.button->getToggleState())
            {
                ++switchedOn;
                EXPECT_EQ (cell.lfo, 1);
                EXPECT_EQ (group, LinkMatrixComponent::Operators);
            }

    EXPECT_EQ (switchedOn, 1);

    // the roll polls the steps on its timer and then shows them
    const auto changedInStep3 = [&] {
        // A new picture is taken on each call, since the lambda is repeated until the roll has
        // changed.
        const auto rollAfter = seq.getRoll().createComponentSnapshot (seq.getRoll().getLocalBounds());
        const auto columnWidth = rollAfter.getWidth() / 16;
        int changed = 0;

        for (int y = 0; y < rollAfter.getHeight(); ++y)
            for (int x = 3 * columnWidth + 2; x < 4 * columnWidth - 2; ++x)
                changed += rollAfter.getPixelAt (x, y) != rollBefore.getPixelAt (x, y);

        return changed;
    };

    EXPECT_TRUE (dispatchUntil ([&] { return changedInStep3() > 0; }));

    // Gives the processor many blocks in which an echo would have gone out.
    runBlocks (80);
    EXPECT_EQ (instrument->getNumNrpnsReceived(), 0);   // nothing echoed back
}

TEST_F (EditorEndToEnd, MuteAndSoloButtonsSilenceOperatorsOnTheInstrumentAndShowIt)
{
    openInstrument();
    // A level other than 0, so that silence can be told from the normal state.
    set ("op1_level", 40.0f);
    settle();
    auto& ed = createEditor();
    ed.setSectionVisible (Section::operators, true);
    auto& grid = dynamic_cast<OperatorGridComponent&> (*ed.getSectionPanel (Section::operators));
    auto& bank = grid.getBank (1);
    // Pending writes have to arrive before the entry is read, or the old level could be returned.
    const auto levelOnInstrument = [this] {
        waitUntilWritten();
        settle();
        return instrument->getEntryValue (indexOf ("op1_level"));
    };

    // M and S in the bank's title row
    ASSERT_TRUE (bank.getMuteButton().isVisible());
    EXPECT_TRUE (bank.getLocalBounds().contains (bank.getSoloButton().getBounds()));
    // The right edge is exclusive, so the two buttons may touch but not overlap.
    EXPECT_LT (bank.getMuteButton().getRight(), bank.getSoloButton().getX() + 1);

    click (bank.getMuteButton());
    EXPECT_TRUE (processor->getOperatorMutes().isMuted (1));
    EXPECT_EQ (levelOnInstrument(), 0);
    // Muting changes only what the instrument gets; the parameter keeps the level to go back to.
    EXPECT_FLOAT_EQ (get ("op1_level"), 40.0f);
    EXPECT_TRUE (dispatchUntil ([&] { return ed.getStatusLine().getText().endsWith ("; OP2 muted"); })) << ed.getStatusLine().getText();

    const auto& fields = OperatorFields::faders();
    // getFader takes the position in the fader table, so the level's place is looked up instead of
    // being fixed here.
    const auto levelFader = (int) (std::find_if (fields.begin(), fields.end(), [] (auto* f) { return juce::String (f->suffix) == "level"; }) - fields.begin());
    EXPECT_FLOAT_EQ (bank.getFader (levelFader).getAlpha(), 0.4f);

    // solo on another operator keeps this one silent; un-muting and un-soloing bring it back
    click (grid.getBank (0).getSoloButton());
    click (bank.getMuteButton());
    // Operator 1 is no longer muted here, so the solo on operator 0 alone keeps it silent.
    EXPECT_EQ (levelOnInstrument(), 0);
    click (grid.getBank (0).getSoloButton());
    EXPECT_EQ (levelOnInstrument(), findParameterSpec ("op1_level")->toDeviceValue (40.0f));
    EXPECT_FLOAT_EQ (bank.getFader (levelFader).getAlpha(), 1.0f);
}
