#pragma once

#include "parameters/ParameterCatalogue.h"
#include "platform/Clock.h"
#include "platform/MidiDeviceAccess.h"
#include "link/ControllerInbox.h"
#include "link/DeviceChoices.h"
#include "link/DirectMidiDevices.h"
#include "sounds/EditHistory.h"
#include "entries/EntryIndex.h"
#include "link/DirectOutputWriter.h"
#include "link/HostMidiRoute.h"
#include "link/InstrumentLink.h"
#include "link/LinkSettings.h"
#include "link/InstrumentFinder.h"
#include "link/LinkStatus.h"
#include "link/MidiReceiver.h"
#include "link/MidiSender.h"
#include "playing/NotePlayer.h"
#include "processor/ControllerLearning.h"
#include "playing/OperatorMutes.h"
#include "sounds/SoundComparison.h"
#include "sounds/SoundShaper.h"
#include "sounds/SoundKeeper.h"
#include "playing/TestNote.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>

namespace orvane
{

/** The plug-in processor: owns the parameter tree and the direct MIDI devices,
    sends parameter changes to the instrument as NRPNs and applies what the instrument
    sends back. Its audio output is always silent.

    Three threads enter it: the audio thread (processBlock, which does all sending),
    the direct input's callback thread (handleIncomingMidiMessage) and the message
    thread (handleAsyncUpdate, the editor, state and device changes); the keyboard
    input's callback thread enters only its NotePlayer. Values cross
    between them only through the per-entry atomic slots and the locked queue.

    The work is done by the helpers it owns, each with its own thread rules: the entry
    lookups and gates (EntryIndex), the outgoing side (MidiSender), the incoming side
    (MidiReceiver), the direct devices (DirectMidiDevices), the host's MIDI (HostMidiRoute),
    the settings of the link (LinkSettings), undo (EditHistory), sound files (SoundKeeper)
    and A/B compare (SoundComparison).
*/
class OrvaneControlAudioProcessor final : public juce::AudioProcessor,
                                          private juce::AudioProcessorValueTreeState::Listener,
                                          private juce::AsyncUpdater,
                                          private juce::MidiInputCallback,
                                          private juce::Timer,
                                          private SoundKeeper::Owner,
                                          private DeviceChoices::Owner
{
public:
    using ConnectAction = LinkSettings::ConnectAction;
    using Pacing = LinkSettings::Pacing;

    /** The clock times the test note, the status line and the editor's keys: the system's
        unless another is given (tests step one of their own). */
    explicit OrvaneControlAudioProcessor (std::unique_ptr<MidiDeviceAccess> midiDevices = createDefaultMidiDeviceAccess(),
                                          std::shared_ptr<const Clock> clock = Clock::createSystemClock());
    ~OrvaneControlAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    bool supportsMPE() const override;
    double getTailLengthSeconds() const override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }

    /** Asks the instrument for a patch dump with the next audio block. Without a MIDI in (or
        out) nothing could come back: nothing is sent, and the status line says why. */
    void requestPatchDump();

    /** Sends the current values of every patch entry to the instrument as one patch dump. */
    void pushPatchDump();

    /** Opens the device with this identifier in a role (an empty identifier closes it) and
        remembers the choice in the state. */
    void chooseMidiDevice (DeviceRole role, const juce::String& identifier);

    /** The open device of a role; empty while none is open (also when one is chosen but absent). */
    juce::String getOpenMidiDevice (DeviceRole role) const;

    /** The same for each role by name: the direct input and output of the link, and the keyboard
        input whose notes play the instrument through the direct output. */
    void setDirectMidiInput (const juce::String& identifier) { chooseMidiDevice (DeviceRole::midiIn, identifier); }
    void setDirectMidiOutput (const juce::String& identifier) { chooseMidiDevice (DeviceRole::midiOut, identifier); }
    void setKeyboardMidiInput (const juce::String& identifier) { chooseMidiDevice (DeviceRole::keyboardIn, identifier); }
    juce::String getDirectMidiInputId() const { return getOpenMidiDevice (DeviceRole::midiIn); }
    juce::String getDirectMidiOutputId() const { return getOpenMidiDevice (DeviceRole::midiOut); }
    juce::String getKeyboardMidiInputId() const { return getOpenMidiDevice (DeviceRole::keyboardIn); }

    /** The connect rule: stored in the state; RECEIVE by default in the standalone application,
        SEND inside a host, which must put a recalled project's sound on the instrument. */
    ConnectAction getConnectAction() const { return linkSettings.getConnectAction(); }
    void setConnectAction (ConnectAction action) { linkSettings.setConnectAction (action); }

    /** The pacing of outgoing bytes: stored in the state, off by default. */
    Pacing getPacing() const { return linkSettings.getPacing(); }
    void setPacing (Pacing pacing);

    /** The devices chosen (also when absent), their names, and word of their changes. */
    DeviceChoices& getDeviceChoices() noexcept { return deviceChoices; }

    //==============================================================================
    /** FIND: asks every MIDI output (but the editor's own and KEYBOARD IN's) for the
        instrument's sound and listens on every input (but KEYBOARD IN). One pair that answers
        is chosen as if by hand (the connect rule applies once); several wait for the user's
        choice. With offerOnly, one pair waits to be offered instead (the first start). The
        answers only identify the instrument: they never change the sound. Its progress is on
        the status line. */
    void startFinding (bool offerOnly = false);
    void cancelFinding();
    bool isFinding() const noexcept { return finder.isRunning(); }
    InstrumentFinder& getFinder() noexcept { return finder; }

    /** The pairs of the last FIND that wait for the user: several to choose from, or one to
        offer; empty otherwise. */
    const std::vector<InstrumentFinder::Pair>& getFoundPairs() const noexcept { return foundPairs; }
    bool isOfferingFoundPair() const noexcept { return offeringFoundPair; }

    /** Makes a found pair the direct output and input, remembered as if chosen by hand. */
    void useFoundPair (size_t index);
    void dismissFoundPairs();

    /** The entries' index: values, gates and NRPN numbers (the MIDI monitor reads it). */
    const EntryIndex& getEntryIndex() const noexcept { return entries; }

    /** What goes over the cable, for the MIDI monitor (which switches it on while it is open). */
    MidiTrafficTap& getTrafficTap() noexcept { return traffic; }

    /** Tells (on the message thread) when FIND starts, moves on, ends or its pairs are used. */
    juce::ChangeBroadcaster& getFindBroadcaster() noexcept { return findChanged; }

    /** Sets everything to its default, the sound and the setup (channel, switches, ON CONNECT,
        pacing), keeping the devices and the editor's view, and the MIDI learn map unless asked
        to forget it; an open output gets the result as one dump. Undo brings the sound back
        (the setup has no history). */
    void resetToDefaults (bool forgetControllerMap = false);

    /** MIDI learn: which controller moves which entry, learning and forgetting (message thread). */
    ControllerLearning& getControllerLearning() noexcept { return controllerLearning; }

    /** Undo and redo of the editor's edits (message thread). */
    EditHistory& getEditHistory() noexcept { return editHistory; }

    /** The notes played from the editor (test note, on-screen keyboard, keyboard input). */
    NotePlayer& getNotePlayer() noexcept { return notes; }
    TestNote& getTestNote() noexcept { return testNote; }

    /** The clock everything that measures time reads. */
    const Clock& getClock() const noexcept { return *clock; }

    /** Operator mute and solo (listening aids; the sound keeps its real levels). */
    OperatorMutes& getOperatorMutes() noexcept { return mutes; }

    /** INIT, mutation, copy and paste, morph and the differences between A and B. */
    SoundShaper& getSoundShaper() noexcept { return shaper; }

    /** EXPLORE: puts a candidate on screen and on the instrument, and plays the test note once
        its dump has left. */
    void chooseCandidate (int candidate);

    /** A/B compare: swaps the sound on screen (and on the instrument) with the one held aside,
        which is at first the sound last received from the instrument or loaded. Message thread. */
    void swapCompareSound();

    /** Plays a library sound on the instrument to hear it: on screen and sent as one dump (the
        test note after it when "play after load" is on), while the sound being edited becomes
        the A/B's other side. Auditioning another sound keeps that edited sound; endAudition,
        A/B, or undo bring it back. Message thread. */
    void auditionLibrarySound (const SoundLibrary::Entry& entry);

    /** Puts the edited sound back as it was before the audition (its name and edited mark
        too), as one step; false when no audition is under way. */
    bool endAudition();

    /** Whether a library sound is on audition: put there by auditionLibrarySound and not
        changed since (an edit, a load or an undo makes it the sound being edited). */
    bool isAuditioning() const;

    /** The library id of the sound on audition, 0 for none. */
    juce::int64 getAuditionedSound() const { return isAuditioning() ? audition->soundId : 0; }

    /** Whether the sound held aside is the one last received or loaded (so the edited one is on
        show), as opposed to the edited one. */
    bool isShowingEditedSound() const noexcept { return comparison.isShowingEditedSound(); }

    /** Whether there is a sound held aside to compare with (one was received or loaded). */
    bool canCompareSounds() const noexcept { return comparison.canCompare (entries.size()); }

    /** Keeps the current sound as the one to compare with (after a dump arrived or a sound was
        loaded). */
    void keepSoundForComparison();

    /** A count that moves whenever a value changes (any thread): a view that follows the
        sound looks again only when it moved. */
    juce::uint32 getValueChangeCount() const noexcept { return changeCount.load(); }

    /** The text of the editor's status line (message thread). */
    juce::String getLinkStatusText() const;

    /** Whether the send thread runs the send step because no audio blocks run. */
    bool isSendingWithoutAudio() const noexcept { return writer.isSendingWithoutAudio(); }

    /** Sending without audio blocks is on by default; tests that pin what each block sends
        switch it off. */
    void setSendingWithoutAudioEnabled (bool shouldBeEnabled) { writer.setEnabled (shouldBeEnabled); }

    /** Waits until what the send step has sent so far has been written to the direct output
        (by the send thread); false if that did not happen within the time. */
    bool waitUntilWritten (int timeoutMs = 10000) { return writer.waitUntilWritten (timeoutMs); }

    /** Waits until what the send step has sent so far has been handed to the output's writer
        (which may still wait for the device). */
    bool waitUntilHandedOver (int timeoutMs = 10000) { return writer.waitUntilHandedOver (timeoutMs); }

    /** Whether anything waits to be sent to the instrument (values, dump requests, dumps). */
    bool hasOutgoingWork() const noexcept { return sender.hasWork(); }


    /** Applies a whole sound the way a received dump is applied, but keeping the setup, as one
        step that can be undone (named by the step name), and sends it to the instrument as one
        dump whenever an output is open. whileInStep runs afterwards, inside the same step. */
    void applySound (const InstrumentDump& dump, const juce::String& stepName, const std::function<void()>& whileInStep = {}) override;

    /** When the sound on screen has edits not saved: what brings them back once it is replaced
        ("Undo (Ctrl+Z) brings back the edited …"); empty otherwise. */
    juce::String describeEditsReplaced() const override;

    /** The current sound as the patch dump PUSH ALL sends. */
    std::vector<juce::uint8> getCurrentSoundBytes() const override;

    /** Sound files, the library and the current sound's name (message thread). */
    SoundKeeper& getSoundKeeper() noexcept { return soundKeeper; }
    const SoundKeeper& getSoundKeeper() const noexcept { return soundKeeper; }

    /** Shows a note for the user on the status line for a few seconds (message thread). */
    void showNote (const juce::String& text) override;

    /** HOST OUT: whether the instrument is also reached through the host's MIDI buffers (the
        switch is on, and this is a plug-in in a host, not the standalone application). */
    bool isHostRouteOn() const noexcept;

    /** Whether this is a plug-in in a host (VST3, LV2), as opposed to the standalone application
        (or a processor made directly, as tests and tools make one). */
    static bool isInsideHost (WrapperType type) noexcept { return type != wrapperType_Standalone && type != wrapperType_Undefined; }
    bool isInsideHost() const noexcept { return isInsideHost (wrapperType); }

    /** Whether a direct device is open (any thread; no lock). */
    bool isDirectMidiInputOpen() const noexcept { return devices.isInputOpen(); }
    bool isDirectMidiOutputOpen() const noexcept { return devices.isOutputOpen(); }


private:
    //==============================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handleAsyncUpdate() override;
    void sendStepOnAudioThread (MidiSender::Destination& destination, double elapsedSeconds) noexcept;
    void timerCallback() override;
    std::vector<float> getSoundValues() const override;
    juce::uint32 getChangeCount() const noexcept override { return changeCount.load(); }

    void tellOfLostMessages();
    bool isConfirmedByPendingValues() const;   // whether the values received are the sound's own
    void hostRouteChanged();
    void followHostRoute();   // message thread: looks at the host's input while the route is on
    void applyPacing();
    void deviceChoiceStarting() override;
    void deviceChoiceMade() override;
    void directInputOpening() override;
    void directOutputOpened() override;
    void directOutputClosing() override;
    void keyboardInputClosed() override;
    bool isReplacingSoundOnThisThread() const noexcept;
    void restoreSilencedLevels (const std::vector<std::pair<size_t, float>>& levels);
    void restoreTree (const juce::XmlElement& xml);

    /** What tells the sound's story besides its values, kept with each undo step. */
    struct SoundStory
    {
        SoundKeeper::Snapshot keeper;
        SoundComparison comparison;
        float morphPosition = 0.0f;
    };

    std::any captureStory() const;
    void restoreStory (const std::any& story);
    static bool isSameStory (const std::any& a, const std::any& b);

    /** While one of these lives, parameter changes on its thread are not sent: a restored or
        reset sound reaches the instrument as one dump, never as a partial set of NRPNs. */
    struct ScopedSoundReplacement
    {
        explicit ScopedSoundReplacement (OrvaneControlAudioProcessor& owner);
        ~ScopedSoundReplacement();
        OrvaneControlAudioProcessor& processor;
    };

    /** Runs a replacement of the whole sound (a restore, a load, a reset, A/B, undo of a whole
        sound); afterwards an open output gets the new sound as one dump, unless the replacement
        has just made the link (a restore at start-up), which the connect rule then decides.
        Values still waiting are dropped; a dump request still waiting or unanswered is asked
        again behind the dump, and the user's sound is not undone by an answer already on its
        way (it is dropped when it comes). */
    void replaceSound (const std::function<void()>& replace);

    /** A restore is the state's, not the user's choice: an answer on its way still counts. */
    enum class Replacement { byTheUser, byARestore };
    void replaceSound (const std::function<void()>& replace, Replacement replacement);

    void restoreState (const juce::MemoryBlock& data);
    void useFoundPairs (const std::vector<InstrumentFinder::Pair>& pairs, size_t index);

    //==============================================================================
    // Held while a host builds or deletes the plug-in on a thread of its own: the parts that
    // live on the message thread (timers, pending updates, device watching) are set up and
    // taken down while it is paused. Declared first: built first and, on deletion, released
    // after the last member is gone.
    std::unique_ptr<juce::MessageManagerLock> messageThreadHeld;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    const std::shared_ptr<const Clock> clock;

    std::unique_ptr<MidiDeviceAccess> midiDeviceAccess;
    const ParameterCatalogue& catalogue;
    juce::AudioProcessorValueTreeState parameters;

    LinkSettings linkSettings;
    EntryIndex entries;
    AwaitedAnswers answers { *clock };
    MidiTrafficTap traffic { *clock };
    ControllerInbox controllerInbox;
    DirectMidiDevices devices;
    MidiSender sender;
    MidiReceiver receiver;
    DirectOutputWriter writer;
    HostMidiRoute hostRoute;
    EditHistory editHistory;
    std::atomic<juce::uint32> changeCount { 0 };   // moves with every parameter change
    SoundKeeper soundKeeper { *this, parameters.state };
    SoundComparison comparison;

    /** What an audition goes back to, and what it put on screen. */
    struct Audition
    {
        SoundKeeper::Snapshot edited;
        std::vector<float> editedValues;
        SoundComparison comparison;
        std::vector<float> shownSound;   // the auditioned sound's values, setup left out
        juce::String shownName;
        juce::int64 soundId = 0;
    };

    std::optional<Audition> audition;
    SoundShaper shaper;
    OperatorMutes mutes;
    NotePlayer notes;   // before the devices: the keyboard input delivers to it
    ControllerLearning controllerLearning;
    DeviceChoices deviceChoices;
    InstrumentLink link;
    InstrumentFinder finder { *midiDeviceAccess, *clock };
    std::vector<InstrumentFinder::Pair> foundPairs;
    bool offeringFoundPair = false;
    juce::ChangeBroadcaster findChanged;
    TestNote testNote;
    const size_t arpLengthIndex;
    const size_t hostOutIndex;
    std::atomic<float>* hostOutValue = nullptr;
    std::atomic<bool> hostRouteWasOn { false };

    // While HOST OUT is on, the message thread looks this often at what the host's input
    // brought (the audio thread posts nothing).
    static constexpr int hostInputIntervalMs = 20;
    std::atomic<bool> lengthDumpWanted { false };
    int messagesLostTold = 0;   // message thread
    std::atomic<bool> notesToEnd { false };
    static constexpr int closingWaitMs = 1000;   // for the last note-offs to reach a closing output's writer
    const size_t channelIndex;
    std::atomic<double> currentSampleRate { 48000.0 };
    std::atomic<juce::Thread::ThreadID> replacingSoundOnThread { nullptr };

    // The tests' rig drives the input callback and the message thread's update directly, as
    // the device and the message loop would.
    friend class ProcessorRig;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneControlAudioProcessor)
};

} // namespace orvane
