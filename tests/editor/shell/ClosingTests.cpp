// Closing the standalone with edits saved nowhere asks first: store the sound in the library,
// discard the edits, or stay.

#include "support/EditorFixture.h"

#include "standalone/UnsavedSoundQuestion.h"

using namespace orvane;

namespace
{
    using Answer = UnsavedSoundQuestion::Answer;

    // Runs the question without a window: askAndAnswer passes in a function that answers at once,
    // so the result is known when the call returns.
    class Closing : public EditorFixture
    {
    protected:
        // Members are built before this body runs, so the scratch folder is ready to take the
        // sounds the tests store.
        Closing() { processor->getSoundKeeper().setLibraryFolder (scratch.folder); }

        /** Asks, answering as the user would in the window; nothing when nothing was asked. */
        std::optional<bool> askAndAnswer (Answer answer, std::optional<juce::String> typedName = std::nullopt)
        {
            // Captured by reference, so the answer has to arrive before this function returns. It
            // stays empty if the callback is not called.
            std::optional<bool> mayQuit;
            // Cleared on each call, so an empty text afterwards means that no question was put.
            asked = {};

            UnsavedSoundQuestion::askBeforeQuitting (
                *processor, nullptr, [&mayQuit] (bool quit) { mayQuit = quit; },
                [&] (const juce::String& question, const juce::String& proposedName, juce::Component*, auto answered) {
                    asked = question;
                    // Without a typed name this acts as a user who accepts the proposed one.
                    answered (answer, typedName.value_or (proposedName));
                });

            return mayQuit;
        }

        juce::String asked;
        ScratchFolder scratch;
    };
}

TEST_F (Closing, UnsavedEditsAreAskedAboutAndStoredDiscardedOrKept)
{
    auto& keeper = processor->getSoundKeeper();

    // nothing unsaved: closes without a word
    EXPECT_EQ (askAndAnswer (Answer::cancel), std::optional<bool> (true));
    // The true result alone could also come from an answer, so the empty text is what proves that
    // nothing was asked.
    EXPECT_TRUE (asked.isEmpty());

    set ("algorithm", 5.0f);
    ASSERT_TRUE (keeper.isEdited());

    EXPECT_EQ (askAndAnswer (Answer::cancel), std::optional<bool> (false)) << "Cancel stays";
    EXPECT_TRUE (asked.startsWith ("Untitled * has edits that are saved nowhere")) << asked;
    // Discarding permits closing but does not clear the edits, so the calls below are asked again.
    EXPECT_EQ (askAndAnswer (Answer::discard), std::optional<bool> (true)) << "Discard closes";
    keeper.getLibrary().refresh();
    EXPECT_TRUE (keeper.getLibrary().getEntries().empty());

    EXPECT_EQ (askAndAnswer (Answer::store, juce::String ("  ")), std::optional<bool> (false)) << "no name: stays";
    EXPECT_EQ (askAndAnswer (Answer::store), std::optional<bool> (true)) << "Store closes";
    keeper.getLibrary().refresh();
    // Must hold before front() is used. A count of one also shows that the blank name stored
    // nothing.
    ASSERT_EQ (keeper.getLibrary().getEntries().size(), 1u);
    EXPECT_EQ (keeper.getLibrary().getEntries().front().name, "Untitled");
    EXPECT_FALSE (keeper.isEdited());

    // an edited library sound is offered beside the stored one, not over it
    set ("feedback", 3.0f);
    // The name Untitled is now taken, so a number is added.
    EXPECT_EQ (UnsavedSoundQuestion::proposeName (keeper), "Untitled 2");
}

TEST_F (Closing, ASoundOnAuditionGivesBackTheEditedSoundToAskAbout)
{
    auto& keeper = processor->getSoundKeeper();
    set ("algorithm", 5.0f);
    ASSERT_TRUE (keeper.storeInLibrary ("Stored", false).wasOk());
    set ("algorithm", 2.0f);
    // Kept to prove that the edited sound comes back byte for byte.
    const auto edited = processor->getCurrentSoundBytes();
    ASSERT_TRUE (keeper.isEdited());

    keeper.getLibrary().refresh();
    ASSERT_EQ (keeper.getLibrary().getEntries().size(), 1u);
    processor->auditionLibrarySound (keeper.getLibrary().getEntries().front());
    ASSERT_TRUE (processor->isAuditioning());
    ASSERT_FALSE (keeper.isEdited());   // the auditioned sound is as stored

    // The keeper reports no edits during the audition, so the audition has to end before the
    // check; otherwise this would return true and the edits would be lost.
    EXPECT_EQ (askAndAnswer (Answer::cancel), std::optional<bool> (false));
    EXPECT_TRUE (asked.startsWith ("Stored * has edits that are saved nowhere")) << asked;
    EXPECT_EQ (processor->getCurrentSoundBytes(), edited);
    EXPECT_FALSE (processor->isAuditioning());
}
