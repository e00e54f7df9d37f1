#include "processor/OrvaneControlAudioProcessor.h"

#include "entries/ParameterTreeLayout.h"
#include "parameters/EntryIds.h"
#include "platform/MessageThreadCall.h"
#include "processor/SavedStateChecks.h"

namespace orvane
{

//==============================================================================
OrvaneControlAudioProcessor::OrvaneControlAudioProcessor (std::unique_ptr<MidiDeviceAccess> midiDevices,
                                                          std::shared_ptr<const Clock> clockToUse)
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      messageThreadHeld (MessageThreadCall::isOffMessageThread() ? std::make_unique<juce::MessageManagerLock>() : nullptr),
      clock (std::move (clockToUse)),
      midiDeviceAccess (std::move (midiDevices)),
      catalogue (getParameterCatalogue()),
      parameters (*this, nullptr, "Parameters", createParameterTreeLayout (catalogue)),
      linkSettings (parameters.state, isInsideHost (wrapperType)),
      entries (catalogue, parameters),
      devices (*midiDeviceAccess),
      sender (entries, answers),
      receiver (entries, *this, answers),
      writer (sender, devices, *this, traffic),
      hostRoute (writer.getStepQueue(), receiver, traffic, controllerInbox),
      editHistory (entries, [this] { return receiver.isApplyingOnThisThread()
                                            || replacingSoundOnThread.load() == juce::Thread::getCurrentThreadId(); },
                   [this] (const std::function<void()>& changes) { replaceSound (changes); },
                   { [this] { return captureStory(); }, [this] (const std::any& story) { restoreStory (story); },
                     [] (const std::any& a, const std::any& b) { return isSameStory (a, b); } },
                   clock),
      shaper (entries, editHistory, comparison, parameters.state, [this] (const std::function<void()>& replace) { replaceSound (replace); },
              [this] (const juce::String& note) { showNote (note); }),
      mutes (entries, sender, writer),
      notes (sender, writer, entries, controllerInbox, [this] { return devices.isOutputOpen() || ! isHostRouteOn(); }),
      controllerLearning (entries, editHistory, controllerInbox, clock, [this] (const juce::String& note) { showNote (note); }),
      deviceChoices (*midiDeviceAccess, devices, parameters.state, *this, notes, *this),
      link ({ devices, deviceChoices, linkSettings, entries, sender, writer }, [this] { return isHostRouteOn(); }, clock),
      testNote (notes.getKeyboardState(), NotePlayer::playedHere, parameters.state, [this] { return ! sender.hasQueuedMessages(); }, clock),
      arpLengthIndex (entries.findIndex (EntryIds::arpLength)),
      hostOutIndex (entries.findIndex (hostOutEntryId)),
      hostOutValue (parameters.getRawParameterValue (hostOutEntryId)),
      channelIndex (entries.findIndex ("local_midi_channel"))
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries.getParameter (i) != nullptr)
            parameters.addParameterListener (catalogue[i].id, this);

    soundKeeper.forget();

    finder.onAsking = [this] (double untilMs) { answers.identifyingUntil (untilMs); };
    finder.onProgress = [this] {
        link.showNote (finder.getProgressText());
        findChanged.sendChangeMessage();
    };

    // Built on a host's thread, the parameter tree's timer (started before its tree exists)
    // could not run on the message thread until here.
    messageThreadHeld.reset();
}

OrvaneControlAudioProcessor::~OrvaneControlAudioProcessor()
{
    if (MessageThreadCall::isOffMessageThread())
        messageThreadHeld = std::make_unique<juce::MessageManagerLock>();

    *alive = false;   // a restore posted by a host thread and not yet run does nothing now

    finder.onFinished = nullptr;
    finder.onProgress = nullptr;
    finder.cancel();

    // The input's callback has returned for the last time once the devices are closed; the
    // send thread lets go of this processor when the writer goes.
    deviceChoices.stopWatching();

    // Every note the editor started ends before the output goes; the keyboard starts none
    // after that.
    devices.setKeyboardInput ({}, notes);
    testNote.stop();
    directOutputClosing();

    stopTimer();
    writer.setEnabled (false);
    devices.closeAll();

    for (const auto& spec : catalogue)
        parameters.removeParameterListener (spec.id, this);

    // The send thread's last step may have asked for the message thread: once the writer is
    // off that thread nothing asks again, and the request still pending is dropped while the
    // message thread is held.
    writer.leaveSendThread();
    cancelPendingUpdate();
}

//==============================================================================
const juce::String OrvaneControlAudioProcessor::getName() const { return "Orvane Control"; }
void OrvaneControlAudioProcessor::releaseResources() {}
bool OrvaneControlAudioProcessor::acceptsMidi() const { return true; }
bool OrvaneControlAudioProcessor::producesMidi() const { return true; }
bool OrvaneControlAudioProcessor::isMidiEffect() const { return false; }
bool OrvaneControlAudioProcessor::supportsMPE() const { return false; }
double OrvaneControlAudioProcessor::getTailLengthSeconds() const { return 0.0; }
int OrvaneControlAudioProcessor::getNumPrograms() { return 1; }
int OrvaneControlAudioProcessor::getCurrentProgram() { return 0; }
void OrvaneControlAudioProcessor::setCurrentProgram (int) {}
const juce::String OrvaneControlAudioProcessor::getProgramName (int) { return {}; }
void OrvaneControlAudioProcessor::changeProgramName (int, const juce::String&) {}

bool OrvaneControlAudioProcessor::hasEditor() const { return true; }

void OrvaneControlAudioProcessor::prepareToPlay (double sampleRate, int)
{
    if (sampleRate > 0.0)
        currentSampleRate = sampleRate;

    receiver.resetAssembly();
    writer.blockRan();
}

bool OrvaneControlAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return layouts.getMainInputChannelSet().isDisabled()
           && (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}

void OrvaneControlAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Atomics, the sender's slots and wait-free queues only: no lock, no device call, no post,
    // no allocation. What the step sends goes into the writer's queue; the send thread writes it.
    juce::ScopedNoDenormals noDenormals;

    buffer.clear();
    writer.blockRan();
    const auto elapsedSeconds = buffer.getNumSamples() / currentSampleRate.load();

    if (! isHostRouteOn())
    {
        // The host's MIDI is neither read nor written: its output stays empty.
        sendStepOnAudioThread (writer.getStepQueue(), elapsedSeconds);
        midiMessages.clear();
        return;
    }

    // What passes on through the host counts towards the link's byte cap like what is sent.
    sender.countBytesSentElsewhere (hostRoute.takeInput (midiMessages));
    hostRoute.beginBlock (midiMessages);
    sendStepOnAudioThread (hostRoute, elapsedSeconds);
    hostRoute.endBlock();
}

void OrvaneControlAudioProcessor::sendStepOnAudioThread (MidiSender::Destination& destination, double elapsedSeconds) noexcept
{
    if (sender.trySendStep (destination, elapsedSeconds) && ! writer.getStepQueue().isEmpty())
        writer.wake();
}

bool OrvaneControlAudioProcessor::isHostRouteOn() const noexcept
{
    return isInsideHost() && hostOutValue != nullptr && hostOutValue->load() >= 0.5f;
}

//==============================================================================
void OrvaneControlAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // A value applied from the instrument is not echoed back to it, and a replaced sound goes
    // out as one dump.
    const auto send = ! receiver.isApplyingOnThisThread()
                      && replacingSoundOnThread.load() != juce::Thread::getCurrentThreadId();

    const auto index = entries.findIndex (parameterID);
    sender.captureChange (index, newValue, send);
    changeCount.fetch_add (1, std::memory_order_relaxed);

    if (send)
        writer.wake();   // for the send step without audio blocks

    if (index == hostOutIndex)
        hostRouteChanged();

    // The sequence length has no NRPN of its own: the instrument learns it from a dump. Built
    // on the message thread only (a host may automate from its audio thread).
    // A note started on the old channel ends there (what it remembers of each note).
    if (index == channelIndex)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            notes.endAllNotes();
        else if (! notesToEnd.exchange (true))
            writer.wakeMessageThread();
    }

    if (send && index == arpLengthIndex)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            link.pushDump();
        else if (! lengthDumpWanted.exchange (true))
            writer.wakeMessageThread();
    }
}

void OrvaneControlAudioProcessor::requestPatchDump() { link.requestDump(); }
void OrvaneControlAudioProcessor::pushPatchDump() { link.pushDump(); }

void OrvaneControlAudioProcessor::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    traffic.record (MidiTrafficTap::Port::midiIn, message);
    notes.showIncoming (message);

    if (receiver.handleMessage (message) == MidiReceiver::Outcome::passThrough && entries.isPassingMidiThrough())
    {
        writer.sendNow (DirectOutputWriter::Lane::directInput, message);
        sender.countBytesSentElsewhere (message.getRawDataSize());
    }
}

void OrvaneControlAudioProcessor::timerCallback()
{
    followHostRoute();

    if (controllerInbox.hasMessages())
        controllerLearning.takeMoves();

    if (receiver.hasHostInput())
        handleAsyncUpdate();
}

void OrvaneControlAudioProcessor::handleAsyncUpdate()
{
    tellOfLostMessages();
    followHostRoute();
    link.decideConnectRule();
    receiver.takeHostInput();

    if (lengthDumpWanted.exchange (false))
        link.pushDump();

    if (notesToEnd.exchange (false))
        notes.endAllNotes();

    // A dump from the instrument is one step that can be undone; single values are not.
    const auto dumps = receiver.takeNumDumpsReceived();
    const auto confirmations = receiver.takeNumConfirmations();

    if (dumps > 0)
    {

        // The answer to a request asked behind a sound the editor sent: the same sound back
        // confirms it (the setup it holds is the instrument's word), and keeps its name.
        if (confirmations >= dumps && isConfirmedByPendingValues())
        {
            receiver.applyPendingValues();
            link.dumpReceived();
            return;
        }

        const auto replaced = describeEditsReplaced();
        const auto soundBefore = getSoundValues();

        {
            const EditHistory::ScopedStep step (editHistory, "Sound received", EditHistory::StepScope::wholeSound);
            const auto silencedLevels = mutes.clearKeepingLevels();
            receiver.applyPendingValues();
            restoreSilencedLevels (silencedLevels);
            soundKeeper.soundReceived();
            keepSoundForComparison();
        }

        link.dumpReceived();
        testNote.soundReplaced();

        if (replaced.isNotEmpty() && getSoundValues() != soundBefore)
            showNote ("Sound received; " + replaced);

        return;
    }

    mutes.keepSilencedAfter ([this] (size_t entry) { return receiver.getPendingValue (entry).has_value(); },
                             [this] { receiver.applyPendingValues(); });
}

void OrvaneControlAudioProcessor::tellOfLostMessages()
{
    // A note or a dump that never reached the instrument is not silent: the status line and the
    // log say so.
    const auto lost = writer.getNumMessagesLost() + sender.getNumMessagesDropped();

    if (lost <= messagesLostTold)
        return;

    const auto text = "MIDI out is full: " + juce::String (lost - messagesLostTold) + (lost - messagesLostTold == 1 ? " message" : " messages")
                      + " lost";
    messagesLostTold = lost;
    showNote (text);
    juce::Logger::writeToLog ("Orvane Control: " + text);
}

bool OrvaneControlAudioProcessor::isConfirmedByPendingValues() const
{
    // As the instrument holds them: a value that its encoding rounds is the same value.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& spec = entries.getSpec (i);

        if (const auto pending = receiver.getPendingValue (i); pending.has_value() && ! entries.isSetup (i)
                                                                  && spec.toDeviceValue (*pending) != spec.toDeviceValue (entries.getValue (i)))
            return false;
    }

    return true;
}

juce::String OrvaneControlAudioProcessor::describeEditsReplaced() const
{
    return soundKeeper.isEdited() ? "Undo (Ctrl+Z) brings back the edited " + soundKeeper.getDisplayName() : juce::String();
}

std::any OrvaneControlAudioProcessor::captureStory() const
{
    return SoundStory { soundKeeper.getSnapshot(), comparison, shaper.getMorphPosition() };
}

bool OrvaneControlAudioProcessor::isSameStory (const std::any& a, const std::any& b)
{
    const auto* first = std::any_cast<SoundStory> (&a);
    const auto* second = std::any_cast<SoundStory> (&b);
    return first != nullptr && second != nullptr && first->keeper == second->keeper && first->comparison == second->comparison
           && juce::exactlyEqual (first->morphPosition, second->morphPosition);
}

void OrvaneControlAudioProcessor::restoreStory (const std::any& story)
{
    if (const auto* told = std::any_cast<SoundStory> (&story))
    {
        soundKeeper.restore (told->keeper);
        comparison = told->comparison;
        shaper.showMorphPosition (told->morphPosition);
    }
}

void OrvaneControlAudioProcessor::keepSoundForComparison()
{
    comparison.holdReference (entries.getNormalisedValues());
}

void OrvaneControlAudioProcessor::chooseCandidate (int candidate)
{
    shaper.chooseCandidate (candidate);
    testNote.playAfterTheDump();
}

void OrvaneControlAudioProcessor::auditionLibrarySound (const SoundLibrary::Entry& entry)
{
    const auto contents = soundKeeper.getLibrary().read (entry);

    if (! contents.isUsable())
    {
        showNote (contents.problem);
        return;
    }

    // Auditioning one sound after another keeps going back to the same edited sound.
    const auto returnTo = isAuditioning() ? std::move (audition) : std::optional<Audition> (Audition {
                                                                         soundKeeper.getSnapshot(), entries.getNormalisedValues(), comparison, {}, {}, 0 });
    const auto edited = returnTo->editedValues;
    soundKeeper.load (contents.dumps.front(), entry.name, entry.file, "Audition " + entry.name);
    comparison.holdEditedSound (edited);

    audition = returnTo;
    audition->shownSound = getSoundValues();
    audition->shownName = entry.name;
    audition->soundId = entry.id;
    soundKeeper.getLibrary().markPlayed (entry.id);
    showNote ("Auditioning " + entry.name + ": Escape or a second click goes back to " + (returnTo->edited.name.isEmpty() ? juce::String ("the edited sound") : returnTo->edited.name));
}

bool OrvaneControlAudioProcessor::isAuditioning() const
{
    return audition.has_value() && soundKeeper.getName() == audition->shownName && getSoundValues() == audition->shownSound;
}

bool OrvaneControlAudioProcessor::endAudition()
{
    if (! isAuditioning())
    {
        audition.reset();
        return false;
    }

    const auto back = std::move (*audition);
    audition.reset();
    const auto name = back.edited.name.isEmpty() ? juce::String ("the edited sound") : back.edited.name;
    {
        const EditHistory::ScopedStep step (editHistory, "Back to " + name, EditHistory::StepScope::wholeSound);
        replaceSound ([this, &back] { entries.setSoundValues (back.editedValues); });
        soundKeeper.restore (back.edited);
        comparison = back.comparison;
    }

    showNote ("Back to " + name);
    return true;
}

void OrvaneControlAudioProcessor::swapCompareSound()
{
    // On audition, the other side is the edited sound: A/B goes back to it.
    if (endAudition())
        return;

    if (! comparison.canCompare (entries.size()))
        return;

    // Only the sound is swapped: the setup (channel, switches) stays as CONFIG shows it.
    const EditHistory::ScopedStep step (editHistory, "A/B compare", EditHistory::StepScope::wholeSound);
    const auto other = comparison.exchange (entries.getNormalisedValues());
    replaceSound ([this, &other] { entries.setSoundValues (other); });
}

//==============================================================================
void OrvaneControlAudioProcessor::hostRouteChanged()
{
    // Turned on, the host's route is a new connection, brought in line by the connect rule
    // (unless a restore is under way, which decides once the whole state is in). A host may
    // automate the switch from its audio thread: the rule then waits for the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        followHostRoute();
    else
        writer.wakeMessageThread();   // whose update follows it there
}

void OrvaneControlAudioProcessor::followHostRoute()
{
    const auto isOn = isHostRouteOn();

    if (hostRouteWasOn.exchange (isOn) == isOn)
        return;

    if (! isOn)
    {
        stopTimer();
        return;
    }

    startTimer (hostInputIntervalMs);

    // Within a restore the rule is decided once the whole state is in.
    if (! isReplacingSoundOnThisThread())
    {
        link.linkChanging (link.getDirectLevel());
        triggerAsyncUpdate();
    }
}

OrvaneControlAudioProcessor::ScopedSoundReplacement::ScopedSoundReplacement (OrvaneControlAudioProcessor& owner)
    : processor (owner)
{
    processor.replacingSoundOnThread = juce::Thread::getCurrentThreadId();
}

OrvaneControlAudioProcessor::ScopedSoundReplacement::~ScopedSoundReplacement()
{
    processor.replacingSoundOnThread = nullptr;
}

void OrvaneControlAudioProcessor::restoreSilencedLevels (const std::vector<std::pair<size_t, float>>& levels)
{
    // The instrument held a muted operator's level as 0 because it was muted; where the dump
    // brought that 0 back, the real level returns (and is sent, mute being off now).
    for (const auto& [index, level] : levels)
    {
        auto* parameter = entries.getParameter (index);

        if (parameter != nullptr && juce::exactlyEqual (entries.getValue (index), entries.getSpec (index).minValue))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (level));
    }
}

void OrvaneControlAudioProcessor::replaceSound (const std::function<void()>& replace)
{
    replaceSound (replace, Replacement::byTheUser);
}

void OrvaneControlAudioProcessor::replaceSound (const std::function<void()>& replace, Replacement replacement)
{
    // Mute and solo are for listening to the sound at hand: a new one sounds whole.
    mutes.clear();

    // A link made just before and not yet decided is decided first.
    link.decideConnectRule();
    const auto before = link.getLevel();

    // A request that is waiting to go (or whose answer is still awaited) would bring back the
    // instrument's sound from before the dump: it is asked again, behind the dump.
    // The connect rule's request asked for the instrument's sound in place of the one on screen:
    // the user's choice replaces that wish, so it is neither asked again nor its answer taken.
    const auto requestsWaiting = sender.takeDumpRequests() > 0;
    const auto askAgain = (requestsWaiting || link.isAwaitingAnswer())
                          && ! (replacement == Replacement::byTheUser && link.isAwaitingConnectRuleAnswer());

    if (replacement == Replacement::byTheUser)
    {
        answers.soundReplaced();
        link.connectRuleAnswerSuperseded();
    }

    {
        const ScopedSoundReplacement replacing (*this);
        replace();
    }

    // Values still waiting from before the replacement are stale: sent after the dump, they
    // would undo part of it on the instrument.
    sender.dropPendingValues();

    // A link the replacement made (a restore at start-up) is the connect rule's; one that was
    // there already gets the new sound.
    const auto after = link.getLevel();
    using Level = InstrumentLink::Level;

    if (before != Level::none && after != Level::none)
        link.pushDump();

    if (after > before)
        link.applyConnectRule (before, after);

    if (askAgain && after == Level::twoWay && sender.queueDumpRequest (true))
        writer.wake();

    testNote.soundReplaced();
}

void OrvaneControlAudioProcessor::resetToDefaults (bool forgetControllerMap)
{
    if (forgetControllerMap)
        controllerLearning.forgetAll();

    const EditHistory::ScopedStep step (editHistory, "Reset to default state", EditHistory::StepScope::wholeSound);

    replaceSound ([this] {
        entries.setDefaultValues();
        linkSettings.resetToDefaults();
        applyPacing();
    });

    soundKeeper.forget();
}

void OrvaneControlAudioProcessor::applySound (const InstrumentDump& dump, const juce::String& stepName,
                                              const std::function<void()>& whileInStep)
{
    const EditHistory::ScopedStep step (editHistory, stepName, EditHistory::StepScope::wholeSound);

    // Applied as a dump from the instrument is, so that entries that share a number land
    // where the dump's modes say, but keeping the setup; the dump counted on the way is
    // this one, not one received.
    replaceSound ([this, &dump] {
        receiver.handleDump (dump, MidiReceiver::DumpScope::soundOnly);
        receiver.applyPendingValues();
        receiver.takeNumDumpsReceived();
    });

    keepSoundForComparison();

    if (whileInStep)
        whileInStep();
}

std::vector<juce::uint8> OrvaneControlAudioProcessor::getCurrentSoundBytes() const
{
    return entries.createPatchDump().toBytes();
}

std::vector<float> OrvaneControlAudioProcessor::getSoundValues() const
{
    auto values = entries.getNormalisedValues();

    for (size_t i = 0; i < values.size(); ++i)
        if (entries.isSetup (i))
            values[i] = 0.0f;

    return values;
}

void OrvaneControlAudioProcessor::showNote (const juce::String& text) { link.showNote (text); }
juce::String OrvaneControlAudioProcessor::getLinkStatusText() const
{
    const auto muted = mutes.describe();
    return muted.isEmpty() ? link.getStatusText() : link.getStatusText() + "; " + muted;
}

//==============================================================================
void OrvaneControlAudioProcessor::chooseMidiDevice (DeviceRole role, const juce::String& identifier) { deviceChoices.choose (role, identifier); }
juce::String OrvaneControlAudioProcessor::getOpenMidiDevice (DeviceRole role) const { return devices.getId (role); }

void OrvaneControlAudioProcessor::startFinding (bool offerOnly)
{
    dismissFoundPairs();

    InstrumentFinder::Settings settings;
    const auto keyboard = deviceChoices.getChosen (DeviceRole::keyboardIn);

    if (keyboard.isNotEmpty())
    {
        settings.excludedInputs.add (keyboard);
        settings.excludedNames.add (deviceChoices.getChosenName (DeviceRole::keyboardIn));
    }

    settings.excludedNames.add (JucePlugin_Name);   // the editor's own ports, where a host makes them
    settings.excludedNames.removeEmptyStrings();
    settings.channel = juce::roundToInt (entries.getValue (channelIndex)) + 1;

    // A dump through a 5-pin DIN cable takes a third of a second more to come back.
    settings.answerTimeMs = AwaitedAnswers::answerTimeoutMs + (getPacing() == Pacing::din ? 1000.0 : 0.0);

    finder.onFinished = [this, offerOnly] (InstrumentFinder::Outcome outcome) {
        answers.identifyingUntil (0.0);   // what comes from now on is the link's own

        if (outcome == InstrumentFinder::Outcome::found)
        {
            const auto& pairs = finder.getFound();

            if (pairs.size() == 1 && ! offerOnly)
                useFoundPairs (pairs, 0);
            else if (pairs.size() > 1 || offerOnly)
            {
                foundPairs = pairs;
                offeringFoundPair = offerOnly && pairs.size() == 1;
            }
        }

        findChanged.sendChangeMessage();
    };

    finder.start (settings);
}

void OrvaneControlAudioProcessor::cancelFinding()
{
    finder.cancel();
}

void OrvaneControlAudioProcessor::useFoundPair (size_t index)
{
    const auto pairs = foundPairs;
    dismissFoundPairs();

    if (index < pairs.size())
        useFoundPairs (pairs, index);
}

void OrvaneControlAudioProcessor::useFoundPairs (const std::vector<InstrumentFinder::Pair>& pairs, size_t index)
{
    // Both chosen at once: one two-way link, and the connect rule applies once.
    const auto& pair = pairs[index];
    chooseMidiDevice (DeviceRole::midiOut, pair.output.identifier);
    chooseMidiDevice (DeviceRole::midiIn, pair.input.identifier);
    link.showNote ("FIND: using " + pair.describe() + ".");
    findChanged.sendChangeMessage();
}

void OrvaneControlAudioProcessor::dismissFoundPairs()
{
    if (foundPairs.empty() && ! offeringFoundPair)
        return;

    foundPairs.clear();
    offeringFoundPair = false;
    findChanged.sendChangeMessage();
}

void OrvaneControlAudioProcessor::deviceChoiceStarting()
{
    // Within a restore the rule is decided once the whole state is in.
    if (! isReplacingSoundOnThisThread())
        link.linkChanging (link.getLevel());
}

void OrvaneControlAudioProcessor::deviceChoiceMade()
{
    if (link.isRuleWaiting())
        triggerAsyncUpdate();
}

void OrvaneControlAudioProcessor::directInputOpening()
{
    // A new input starts with no half-received NRPN of the old one.
    receiver.resetAssembly();
}

void OrvaneControlAudioProcessor::directOutputClosing()
{
    if (! devices.isOutputOpen())
        return;

    // Their note-offs (and whatever else is on its way) go to the output's writer before it is
    // retired: it writes them before it lets the device go, and nobody waits for the device.
    notes.endAllNotes();
    writer.waitUntilHandedOver (closingWaitMs);
}

void OrvaneControlAudioProcessor::keyboardInputClosed()
{
    // Keys held on it when it went (unplugged, or another chosen) are never released now. With
    // no output they stay held until one opens again, which ends them then.
    if (devices.isOutputOpen())
        notes.endAllNotes();

    controllerLearning.controllerGone();
}

void OrvaneControlAudioProcessor::directOutputOpened()
{
    // What waited was meant for no output; the connect rule decides what a new one gets.
    sender.dropPendingValues();
    sender.takeDumpRequests();

    // Notes that were sounding when the output went (an instrument unplugged) end now.
    notes.endAllNotes();
}

//==============================================================================
void OrvaneControlAudioProcessor::setPacing (Pacing pacing)
{
    linkSettings.setPacing (pacing);
    applyPacing();
}

void OrvaneControlAudioProcessor::applyPacing()
{
    sender.setByteRateLimit (linkSettings.getByteRateLimit());
}

bool OrvaneControlAudioProcessor::isReplacingSoundOnThisThread() const noexcept
{
    return replacingSoundOnThread.load() == juce::Thread::getCurrentThreadId();
}

//==============================================================================
// State: the tree as XML in JUCE's binary wrapper, with the requested devices as
// properties of its root.

void OrvaneControlAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Hosts ask from threads of their own: the live tree is only read, the copy is completed.
    auto state = parameters.copyState();

    deviceChoices.writeOpenDevicesInto (state);
    soundKeeper.writeTo (state);
    state.removeChild (state.getChildWithName (ControllerMap::treeType), nullptr);
    state.appendChild (controllerLearning.toValueTree(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void OrvaneControlAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // A host may restore from a thread of its own: the restore runs on the message thread,
    // from a copy of the data, and the host waits for it.
    MessageThreadCall::runAndWait ([this, block = juce::MemoryBlock (data, (size_t) sizeInBytes), isAlive = alive] {
        if (*isAlive)
            restoreState (block);
    });
}

void OrvaneControlAudioProcessor::restoreState (const juce::MemoryBlock& block)
{
    const auto xml = SavedStateChecks::readCheckedXml (block.getData(), (int) block.getSize(), parameters.state.getType());

    if (xml == nullptr)
        return;

    replaceSound ([this, &xml] { restoreTree (*xml); }, Replacement::byARestore);

    // The steps made before were steps of another sound: undone over this one they would mix
    // the two and tell another sound's name.
    editHistory.clear();
}

void OrvaneControlAudioProcessor::restoreTree (const juce::XmlElement& xml)
{
    parameters.replaceState (juce::ValueTree::fromXml (xml));

    entries.writeValuesInto (parameters.state);

    soundKeeper.readFrom (parameters.state);
    controllerLearning.readFrom (parameters.state.getChildWithName (ControllerMap::treeType));
    applyPacing();
    deviceChoices.openRemembered();
}

} // namespace orvane
