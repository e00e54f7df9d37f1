/*
 * Runs the processor's search for its instrument against made-up MIDI devices. The device accesses
 * are stacked: decoys at the bottom, on request a second virtual instrument under changed names,
 * and the first virtual instrument on top, and the processor in the rig works with the whole
 * stack. Whatever a decoy sends back comes later and from another thread, so a test starts the
 * search and lets findToTheEnd() drain the devices before it reads the outcome.
 */
#include "support/ProcessorFixture.h"

#include "parameters/InstrumentProtocol.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

using namespace orvane;

namespace
{
    /** Devices that are not the instrument, as a backend has them: each decoy is an output and
        an input of one name; what its input delivers comes from the backend's own thread, under
        the backend's lock, which opening and deleting an input take too. */
    class DecoyAccess final : public MidiDeviceAccess, private juce::Thread
    {
    public:
        // The kind decides in received() what a message sent to the decoy sets off.
        enum class Kind
        {
            echo,        // a loopback: sends back everything it is sent
            garbage,     // answers a dump request with SysEx that only looks like the instrument's
            silent,
            vanishing    // unplugged as soon as it is asked
        };

        DecoyAccess() : juce::Thread ("decoy backend") { startThread(); }

        // The thread has to end here, while the queue, the locks and the input list that run()
        // uses still exist; the juce::Thread base is destroyed after them.
        ~DecoyAccess() override
        {
            signalThreadShouldExit();
            queueChanged.notify_all();
            stopThread (5000);
        }

        // Takes no lock, so the decoys have to be added before the processor starts to use the
        // devices.
        void add (const juce::String& name, Kind kind) { decoys[name] = Decoy (kind); }

        /** Waits until everything sent to the decoys so far was delivered back. */
        void waitUntilDelivered()
        {
            std::unique_lock<std::mutex> guard (queueLock);
            // An empty queue is not enough, because run() takes a message out before it delivers
            // it; the flag covers that gap. After ten seconds the wait ends without reporting
            // whether everything was delivered.
            queueChanged.wait_for (guard, std::chrono::seconds (10), [this] { return queue.empty() && ! delivering; });
        }

        // Expects a name that was given to add(), because operator[] creates an entry for an
        // unknown one.
        int numSentTo (const juce::String& name) { return decoys[name].numReceived.load(); }
        int numInputsOpenedOn (const juce::String& name) { return decoys[name].numInputOpens.load(); }

        // The prefix keeps the two ends of a decoy apart: "Keys" is listed as the input "in:Keys"
        // and as the output "out:Keys".
        juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override { return list ("in:"); }
        juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return list ("out:"); }

        // Returns null for a wrong prefix, an unknown name or a decoy that has vanished. The new
        // input hears nothing until start() enters it in the list, and it refers back to this
        // object and to the callback, so both have to outlive it.
        std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override
        {
            const auto name = identifier.fromFirstOccurrenceOf ("in:", false, false);
            const std::lock_guard<std::recursive_mutex> backend (backendLock);
            auto found = decoys.find (name);

            if (! identifier.startsWith ("in:") || found == decoys.end() || ! found->second.listed)
                return nullptr;

            // Counts successful opens, so a test can tell whether the search listened to a device.
            ++found->second.numInputOpens;
            return std::make_unique<Input> (*this, name, callback);
        }

        std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override
        {
            const auto name = identifier.fromFirstOccurrenceOf ("out:", false, false);
            const std::lock_guard<std::recursive_mutex> backend (backendLock);
            auto found = decoys.find (name);

            if (! identifier.startsWith ("out:") || found == decoys.end() || ! found->second.listed)
                return nullptr;

            return std::make_unique<Output> (*this, name);
        }

    private:
        struct Decoy
        {
            Kind kind = Kind::silent;
            // Turns false when a vanishing decoy gets its first message. From then on it is
            // missing from the lists, can't be opened, and ignores what is sent through an output
            // that is still open.
            bool listed = true;
            std::atomic<int> numReceived { 0 }, numInputOpens { 0 };

            Decoy() = default;
            explicit Decoy (Kind k) : kind (k) {}
            // Atomics can't be copied, so kind and listed are carried over and the counts are not:
            // a copy starts at 0, and the target of an assignment keeps the counts it had.
            Decoy (const Decoy& other) : kind (other.kind), listed (other.listed) {}
            Decoy& operator= (const Decoy& other) { kind = other.kind; listed = other.listed; return *this; }
        };

        struct Input final : MidiInputDevice
        {
            Input (DecoyAccess& o, juce::String n, juce::MidiInputCallback& c) : owner (o), name (std::move (n)), callback (c) {}

            ~Input() override
            {
                // Waits for a delivery in progress on another thread, so after the deletion run()
                // no longer reaches this input or its callback. An input that was never started is
                // simply not found in the list.
                const std::lock_guard<std::recursive_mutex> backend (owner.backendLock);
                owner.inputs.erase (std::remove (owner.inputs.begin(), owner.inputs.end(), this), owner.inputs.end());
            }

            void start() override
            {
                const std::lock_guard<std::recursive_mutex> backend (owner.backendLock);
                // One entry means one delivery per message, so a second call to start() would make
                // every message arrive twice.
                owner.inputs.push_back (this);
            }

            // Delivery goes on after stop(); it ends when the input is deleted.
            void stop() override {}

            DecoyAccess& owner;
            juce::String name;
            juce::MidiInputCallback& callback;
        };

        struct Output final : MidiOutputDevice
        {
            Output (DecoyAccess& o, juce::String n) : owner (o), name (std::move (n)) {}

            // Runs on the sender's thread up to the point where an answer is queued.
            void sendMessageNow (const juce::MidiMessage& message) override { owner.received (name, message); }

            DecoyAccess& owner;
            juce::String name;
            NrpnReader requests;
        };

        juce::Array<juce::MidiDeviceInfo> list (const char* prefix)
        {
            const std::lock_guard<std::recursive_mutex> backend (backendLock);
            juce::Array<juce::MidiDeviceInfo> devices;

            for (const auto& [name, decoy] : decoys)
                if (decoy.listed)
                    devices.add ({ name, prefix + name });

            return devices;
        }

        // Decides by kind what a message causes. It is counted before the kind is looked at, so
        // the message that makes a decoy vanish still counts, while anything sent after that does
        // not.
        void received (const juce::String& name, const juce::MidiMessage& message)
        {
            auto& decoy = decoys[name];

            if (! decoy.listed)
                return;

            ++decoy.numReceived;

            switch (decoy.kind)
            {
                case Kind::echo:
                    queueDelivery (name, message);
                    break;

                // A request comes as an NRPN, which controller 38 completes. Reacting to that
                // controller alone gives one pair of replies per request instead of one for each
                // of its controllers.
                case Kind::garbage:
                    // the instrument's header and command, then bytes that make no dump
                    if (message.isController() && message.getControllerNumber() == 38)
                    {
                        const juce::uint8 header[] { 0xf0, 0x00, 0x21, 0x44, 0x5b, 0x13, 0x7f, 0x01, 0x02, 0x03, 0x04, 0xf7 };
                        queueDelivery (name, juce::MidiMessage (header, (int) sizeof (header)));
                        const juce::uint8 other[] { 0xf0, 0x43, 0x10, 0x01, 0xf7 };
                        queueDelivery (name, juce::MidiMessage (other, (int) sizeof (other)));
                    }
                    break;

                case Kind::vanishing:
                {
                    // The lists are read under this lock, possibly from another thread, so the
                    // flag is changed under it too.
                    const std::lock_guard<std::recursive_mutex> backend (backendLock);
                    decoy.listed = false;
                    // Posted to the message thread, so that the change is not announced from
                    // inside the send that caused it.
                    juce::MessageManager::callAsync ([this] { notifyDevicesChanged(); });
                    break;
                }

                case Kind::silent:
                    break;
            }
        }

        // Stores a copy and returns at once. The answer therefore can't arrive inside the sender's
        // own sendMessageNow(), just as with a real device.
        void queueDelivery (const juce::String& name, const juce::MidiMessage& message)
        {
            {
                const std::lock_guard<std::mutex> guard (queueLock);
                queue.emplace_back (name, message);
            }

            queueChanged.notify_all();
        }

        void run() override
        {
            while (! threadShouldExit())
            {
                std::pair<juce::String, juce::MidiMessage> next;

                {
                    std::unique_lock<std::mutex> guard (queueLock);
                    // Sleeps until there is a message or the thread is to end. Checking the exit
                    // flag first below means that messages still queued at shutdown are dropped.
                    queueChanged.wait (guard, [this] { return threadShouldExit() || ! queue.empty(); });

                    if (threadShouldExit())
                        return;

                    next = queue.front();
                    queue.pop_front();
                    // Set under the same lock that guards the removal, so waitUntilDelivered()
                    // can't find the queue empty while this message is still on its way.
                    delivering = true;
                }

                {
                    // The queue lock has been released by now. A callback may send to a decoy and
                    // so reach queueDelivery() on this very thread, which would block for good if
                    // the queue lock were still held.
                    const std::lock_guard<std::recursive_mutex> backend (backendLock);

                    // Every started input of that name gets the message. The source pointer passed
                    // along is null, so a callback can't identify the device by it.
                    for (auto* input : inputs)
                        if (input->name == next.first)
                            input->callback.handleIncomingMidiMessage (nullptr, next.second);
                }

                {
                    const std::lock_guard<std::mutex> guard (queueLock);
                    // Changed under the queue lock, so that a waiter can't miss it between
                    // checking its condition and going to sleep.
                    delivering = false;
                }

                queueChanged.notify_all();
            }
        }

        std::map<juce::String, Decoy> decoys;
        std::recursive_mutex backendLock;   // around every callback, every open and delete
        // Started inputs, not owned: start() adds them and their destructor removes them, both
        // under backendLock.
        std::vector<Input*> inputs;

        // Guards the queue and the delivering flag.
        std::mutex queueLock;
        std::condition_variable queueChanged;
        std::deque<std::pair<juce::String, juce::MidiMessage>> queue;
        bool delivering = false;
    };

    /** Another access's devices under other names and identifiers: a second instrument. */
    class RenamedAccess final : public MidiDeviceAccess
    {
    public:
        /** Without the instrument's own input when its MIDI out reaches no input (a one-way cable). */
        RenamedAccess (std::unique_ptr<MidiDeviceAccess> innerToUse, juce::String prefixToUse, bool listInstrumentInput = true)
            : inner (std::move (innerToUse)), prefix (std::move (prefixToUse)), instrumentInputListed (listInstrumentInput)
        {
        }

        // The instrument's own input is taken out before the renaming, because the comparison
        // needs the identifier without the prefix.
        juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override
        {
            auto inputs = inner->getAvailableInputs();

            if (! instrumentInputListed)
                inputs.removeIf ([] (const juce::MidiDeviceInfo& d) { return d.identifier == VirtualInstrument::inputIdentifier; });

            return renamed (inputs);
        }

        juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return renamed (inner->getAvailableOutputs()); }

        std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override
        {
            // Strips the prefix for the inner access, so "Second in:Keys" becomes "in:Keys". The
            // result is used once the prefix has been confirmed below.
            const auto innerId = identifier.substring (prefix.length());

            // The hidden input can't be opened either, so knowing its identifier is no way around
            // the one-way cable.
            if (! identifier.startsWith (prefix) || (! instrumentInputListed && innerId == VirtualInstrument::inputIdentifier))
                return nullptr;

            return inner->openInput (innerId, callback);
        }

        std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override
        {
            return identifier.startsWith (prefix) ? inner->openOutput (identifier.substring (prefix.length())) : nullptr;
        }

    private:
        // Works on its own copy of the list. Names and identifiers both get the prefix, which
        // keeps them distinct from those of the first instrument.
        juce::Array<juce::MidiDeviceInfo> renamed (juce::Array<juce::MidiDeviceInfo> devices) const
        {
            for (auto& device : devices)
                device = { prefix + device.name, prefix + device.identifier };

            return devices;
        }

        std::unique_ptr<MidiDeviceAccess> inner;
        juce::String prefix;
        bool instrumentInputListed;
    };

    /** The instrument among decoys, with more instruments (or an instrument on a one-way cable)
        behind the decoys when a test asks for them. */
    class FindFixture : public ::testing::Test
    {
    protected:
        /** Builds the devices: decoys, then the second instrument, then the first. */
        void build (bool secondInstrument = false, bool secondOneWay = false, bool firstPluggedIn = true)
        {
            // Ownership moves up the stack layer by layer until access holds it all. The raw
            // pointers decoys and secondAccess reach into the layers and stay valid as long as
            // access does.
            auto decoyAccess = std::make_unique<DecoyAccess>();
            decoys = decoyAccess.get();

            for (const auto& [name, kind] : { std::pair { "Loopback", DecoyAccess::Kind::echo },
                                              std::pair { "Other Synth", DecoyAccess::Kind::garbage },
                                              std::pair { "Drum Machine", DecoyAccess::Kind::silent },
                                              std::pair { "USB Cable", DecoyAccess::Kind::vanishing },
                                              std::pair { "Keys", DecoyAccess::Kind::echo } })
                decoyAccess->add (name, kind);

            std::unique_ptr<MidiDeviceAccess> below = std::move (decoyAccess);

            if (secondInstrument)
            {
                auto second = std::make_unique<VirtualInstrumentDeviceAccess> (std::move (below));
                secondAccess = second.get();
                // The decoys lie below this layer, so they are renamed along with the second
                // instrument: "Drum Machine" shows up as "Second Drum Machine".
                below = std::make_unique<RenamedAccess> (std::move (second), "Second ", ! secondOneWay);
            }

            access = std::make_unique<VirtualInstrumentDeviceAccess> (std::move (below));

            // Unplugged before the rig exists, so the processor does not get to see the instrument
            // at all.
            if (! firstPluggedIn)
                access->getInstrument().setPluggedIn (false);

            rig = std::make_unique<ProcessorRig> (*access);
            rig->prepare();
        }

        OrvaneControlAudioProcessor& processor() { return *rig->processor; }

        // Passes the rig a function that waits for the devices the fixture adds. The second
        // instrument must first have received its requests, since only then can the wait for its
        // answers cover them. Tests assert the result, because what they read afterwards means
        // little if the search has not ended.
        bool findToTheEnd()
        {
            return rig->findToTheEnd ([this] {
                if (secondAccess != nullptr)
                {
                    secondAccess->getInstrument().waitUntilReceived();
                    secondAccess->getInstrument().waitUntilSent();
                }

                decoys->waitUntilDelivered();
            });
        }

        juce::String chosen (DeviceRole role) { return processor().getDeviceChoices().getChosen (role); }

        std::unique_ptr<VirtualInstrumentDeviceAccess> access;
        VirtualInstrumentDeviceAccess* secondAccess = nullptr;
        DecoyAccess* decoys = nullptr;
        // Declared last and so destroyed first: the processor inside uses the devices that access
        // owns.
        std::unique_ptr<ProcessorRig> rig;
    };
}

TEST_F (FindFixture, FindsTheInstrumentAmongDecoysAndChoosesItAsByHand)
{
    build();
    auto& instrument = access->getInstrument();
    processor().chooseMidiDevice (DeviceRole::keyboardIn, "in:Keys");
    // Choosing the keyboard may open its input, so the count is taken afterwards and compared with
    // the one after the search.
    const auto keysOpened = decoys->numInputsOpenedOn ("Keys");

    processor().startFinding();
    // Four decoys and the instrument make five; "Keys" is left out because it is the keyboard.
    EXPECT_TRUE (processor().getLinkStatusText().contains ("asking 5 outputs")) << processor().getLinkStatusText();
    ASSERT_TRUE (findToTheEnd());

    EXPECT_EQ (chosen (DeviceRole::midiOut), VirtualInstrument::outputIdentifier);
    EXPECT_EQ (chosen (DeviceRole::midiIn), VirtualInstrument::inputIdentifier);
    // The checks above read the stored choice, these two the devices the link really uses.
    EXPECT_EQ (processor().getDirectMidiOutputId(), VirtualInstrument::outputIdentifier);
    EXPECT_EQ (processor().getDirectMidiInputId(), VirtualInstrument::inputIdentifier);
    EXPECT_EQ (processor().getDeviceChoices().getChosenName (DeviceRole::midiOut), VirtualInstrument::deviceName);
    EXPECT_TRUE (processor().getLinkStatusText().contains ("using " + VirtualInstrument::deviceName)) << processor().getLinkStatusText();

    // KEYBOARD IN's device is neither asked nor heard; every other output was asked
    EXPECT_EQ (decoys->numSentTo ("Keys"), 0);
    EXPECT_EQ (decoys->numInputsOpenedOn ("Keys"), keysOpened);
    EXPECT_GT (decoys->numSentTo ("Loopback"), 0);
    EXPECT_GT (decoys->numSentTo ("Drum Machine"), 0);

    // the instrument heard dump requests and nothing else; FIND's own devices are closed
    EXPECT_GE (instrument.getNumDumpRequestsReceived(), 2);
    // Equal counts mean that no NRPN other than a dump request reached the instrument.
    EXPECT_EQ (instrument.getNumNrpnsReceived(), instrument.getNumDumpRequestsReceived());
    EXPECT_EQ (instrument.getNumDumpsReceived(), 0);
    EXPECT_EQ (instrument.getNumOpenInputs(), 1);   // the link's own
}

TEST_F (FindFixture, TheAnswerOnlyIdentifiesTheInstrumentAndTheConnectRuleDecides)
{
    using ConnectAction = LinkSettings::ConnectAction;

    for (const auto action : { ConnectAction::nothing, ConnectAction::send, ConnectAction::receive })
    {
        SCOPED_TRACE ((int) action);
        build();
        auto& instrument = access->getInstrument();
        const auto level = ProcessorRig::indexOf ("op1_level");
        // The entry holds the level shifted left by two bits, so 10 is stored as 40. With 50 in
        // the editor the two sides disagree, and the outcome shows which way the sound went, if it
        // went at all.
        instrument.setEntryValue (level, 10 << 2);
        rig->set ("op1_level", 50.0f);
        processor().setConnectAction (action);

        processor().startFinding();
        ASSERT_TRUE (findToTheEnd());
        ASSERT_EQ (processor().getDirectMidiInputId(), VirtualInstrument::inputIdentifier);
        // The transfer that the connect rule starts has to finish before either side is read.
        rig->settle();

        const auto editor = rig->get ("op1_level");
        const auto onInstrument = instrument.getEntryValue (level) >> 2;

        switch (action)
        {
            case ConnectAction::nothing: EXPECT_EQ (editor, 50.0f); EXPECT_EQ (onInstrument, 10); break;
            case ConnectAction::send:    EXPECT_EQ (editor, 50.0f); EXPECT_EQ (onInstrument, 50); break;
            case ConnectAction::receive: EXPECT_EQ (editor, 10.0f); EXPECT_EQ (onInstrument, 10); break;
        }

        // The next build() replaces access, so the rig that refers to the old one has to go first.
        rig.reset();
    }
}

TEST_F (FindFixture, NothingAnsweringChangesNothingAndSaysWhatToCheck)
{
    // no instrument; then an instrument on a one-way cable (its answers reach no input)
    for (const auto oneWay : { false, true })
    {
        SCOPED_TRACE (oneWay);
        // The first instrument is unplugged in both rounds. The second round adds another one that
        // gets requests but whose input is hidden.
        build (oneWay, oneWay, false);
        const auto outputs = access->getAvailableOutputs();
        // Compares the end of the name, because the second round lists the decoy with a prefix.
        const auto drums = std::find_if (outputs.begin(), outputs.end(), [] (const auto& d) { return d.name.endsWith ("Drum Machine"); });
        ASSERT_NE (drums, outputs.end());
        processor().setDirectMidiOutput (drums->identifier);
        // Taken after an output was chosen by hand, so the comparison also proves that a search
        // without result keeps an existing choice.
        const auto before = processor().getParameters().state.toXmlString();

        processor().startFinding();
        ASSERT_TRUE (findToTheEnd());

        EXPECT_EQ (processor().getDirectMidiOutputId(), drums->identifier);
        EXPECT_TRUE (processor().getDirectMidiInputId().isEmpty());
        EXPECT_EQ (processor().getParameters().state.toXmlString(), before);
        EXPECT_TRUE (processor().getFoundPairs().empty());
        const auto status = processor().getLinkStatusText();
        EXPECT_TRUE (status.contains ("no instrument answered")) << status;
        EXPECT_TRUE (status.contains ("switched on") && status.contains ("MIDI cables") && status.contains ("channel does not matter")) << status;

        if (oneWay)
        {
            // The requests did arrive, so it was the missing way back that made the search fail.
            EXPECT_GT (secondAccess->getInstrument().getNumDumpRequestsReceived(), 0);
        }

        // As above, the rig has to go before build() replaces the devices it uses.
        rig.reset();
    }
}

TEST_F (FindFixture, CancellingEndsAtOnceAndChangesNothing)
{
    build();
    auto& instrument = access->getInstrument();
    processor().startFinding();
    ASSERT_TRUE (processor().isFinding());
    EXPECT_EQ (instrument.getNumOpenInputs(), 2);   // FIND listens to its MIDI out and to its keys

    processor().cancelFinding();
    EXPECT_FALSE (processor().isFinding());
    EXPECT_EQ (instrument.getNumOpenInputs(), 0);
    EXPECT_TRUE (chosen (DeviceRole::midiOut).isEmpty());
    EXPECT_TRUE (chosen (DeviceRole::midiIn).isEmpty());
    EXPECT_TRUE (processor().getLinkStatusText().contains ("cancelled")) << processor().getLinkStatusText();

    // an answer that comes after the end changes nothing either
    instrument.waitUntilReceived();
    instrument.waitUntilSent();
    // Lets work already posted to the message thread run, so a late reaction would have happened
    // before the check.
    flushMessageQueue();
    EXPECT_TRUE (chosen (DeviceRole::midiIn).isEmpty());
}

TEST_F (FindFixture, TwoInstrumentsWaitForTheUsersChoice)
{
    build (true);
    processor().startFinding();
    ASSERT_TRUE (findToTheEnd());

    const auto& pairs = processor().getFoundPairs();
    ASSERT_EQ (pairs.size(), 2u);
    // With two answers nothing is chosen, and since this is not the offer of a first start, that
    // flag stays off as well.
    EXPECT_FALSE (processor().isOfferingFoundPair());
    EXPECT_TRUE (processor().getDirectMidiOutputId().isEmpty());
    EXPECT_TRUE (processor().getLinkStatusText().contains ("2 instruments answered")) << processor().getLinkStatusText();

    // each output paired with the input of its own instrument
    for (const auto& pair : pairs)
        EXPECT_EQ (pair.output.identifier.startsWith ("Second "), pair.input.identifier.startsWith ("Second ")) << pair.describe();

    const auto second = std::find_if (pairs.begin(), pairs.end(), [] (const auto& p) { return p.output.identifier.startsWith ("Second "); });
    ASSERT_NE (second, pairs.end());
    // A copy, because useFoundPair() empties the list that pairs refers to and the expected
    // identifiers are needed after that.
    const auto expected = *second;
    processor().useFoundPair ((size_t) std::distance (pairs.begin(), second));

    EXPECT_EQ (processor().getDirectMidiOutputId(), expected.output.identifier);
    EXPECT_EQ (processor().getDirectMidiInputId(), expected.input.identifier);
    EXPECT_TRUE (processor().getFoundPairs().empty());
}

TEST_F (FindFixture, TheFirstStartOffersTheOnePairFound)
{
    build();
    // With true the single pair is held back as an offer; without the argument it would be put to
    // use at once, as in the first test.
    processor().startFinding (true);
    ASSERT_TRUE (findToTheEnd());

    ASSERT_EQ (processor().getFoundPairs().size(), 1u);
    EXPECT_TRUE (processor().isOfferingFoundPair());
    EXPECT_EQ (processor().getFoundPairs().front().describe(), VirtualInstrument::deviceName + " / " + VirtualInstrument::deviceName);
    EXPECT_TRUE (chosen (DeviceRole::midiOut).isEmpty());

    processor().dismissFoundPairs();   // "Not now"
    EXPECT_FALSE (processor().isOfferingFoundPair());
    EXPECT_TRUE (chosen (DeviceRole::midiOut).isEmpty());

    // Turning the offer down does not rule the pair out: a new search offers it again.
    processor().startFinding (true);
    ASSERT_TRUE (findToTheEnd());
    ASSERT_TRUE (processor().isOfferingFoundPair()) << processor().getLinkStatusText();
    processor().useFoundPair (0);   // "Use it"
    EXPECT_EQ (chosen (DeviceRole::midiOut), VirtualInstrument::outputIdentifier);
    EXPECT_EQ (chosen (DeviceRole::midiIn), VirtualInstrument::inputIdentifier);
}

TEST_F (FindFixture, AnAnswerOnTheLinksOwnInputLeavesTheSoundAlone)
{
    build();
    auto& instrument = access->getInstrument();
    rig->openInstrument();   // already linked, connect rule NOTHING
    rig->set ("op2_level", 40.0f);
    rig->settle();
    // Changed behind the link's back: the instrument now has 7 and the editor still 40. The answer
    // to the search carries the 7 and also reaches the link's own input, where it must not be
    // taken for a requested sound.
    instrument.setEntryValue (ProcessorRig::indexOf ("op2_level"), 7 << 2);   // turned on the instrument, unheard

    processor().startFinding();
    ASSERT_TRUE (findToTheEnd());
    rig->settle();

    EXPECT_EQ (rig->get ("op2_level"), 40.0f);
    EXPECT_EQ (processor().getDirectMidiInputId(), VirtualInstrument::inputIdentifier);
}
