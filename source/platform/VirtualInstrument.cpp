/*
 * Simulates the instrument behind in-process MIDI ports, with one thread that does both its
 * receiving and its sending. A write to an output copies bytes into a fixed FIFO; the thread
 * rebuilds the messages from it and applies them to the memory under stateMutex. Replies and
 * queued messages go through the outgoing queue, which the thread empties into the open inputs
 * under backendLock. It holds neither queueMutex nor stateMutex while it calls an input's
 * callback, so a callback may send or queue messages. Most state accessors first wait until the
 * FIFO is drained, so a caller sees the effect of what it sent before.
 */
#include "platform/VirtualInstrument.h"

#include "parameters/ParameterCatalogue.h"

#include <algorithm>
#include <cstdio>

namespace orvane
{

const juce::String VirtualInstrument::deviceName { "Orvane (virtual)" };
const juce::String VirtualInstrument::inputIdentifier { "orvane-virtual-instrument-in" };
const juce::String VirtualInstrument::outputIdentifier { "orvane-virtual-instrument-out" };
const juce::String VirtualInstrument::keyboardName { "Orvane keys (virtual)" };
const juce::String VirtualInstrument::keyboardIdentifier { "orvane-virtual-instrument-keys" };

//==============================================================================
class VirtualInstrument::Input final : public MidiInputDevice
{
public:
    Input (VirtualInstrument& ownerToUse, juce::MidiInputCallback& callbackToUse, int generationToUse, Port portToUse)
        : owner (ownerToUse), callback (callbackToUse), generation (generationToUse), port (portToUse) {}

    // Deleting a port takes the backend lock, so it waits for a callback that is running.
    ~Input() override { owner.removeInput (this); }

    void start() override { started = true; }

    // As on the backend: only a flag. A callback that is running goes on.
    void stop() override { started = false; }

    // A plain reference: unlike an output, an input does not keep the instrument alive and must be
    // deleted before it.
    VirtualInstrument& owner;
    juce::MidiInputCallback& callback;
    // The plug generation at opening; deliver() skips the input once the instrument's own has
    // moved on.
    const int generation;
    const Port port;
    std::atomic<bool> started { false };
};

class VirtualInstrument::Output final : public MidiOutputDevice
{
public:
    Output (std::shared_ptr<VirtualInstrument> ownerToUse, int generationToUse)
        : owner (std::move (ownerToUse)), generation (generationToUse) {}

    ~Output() override
    {
        // Nothing to do under the lock: taking it makes the deletion wait for a running callback.
        // It is let go before the owner member is destroyed, so the instrument's lock is not held
        // if this was the last reference.
        const juce::ScopedLock sl (owner->backendLock);
    }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        // Comes before the plug test, since it may block: a message whose write is held up while
        // the instrument is unplugged is lost.
        owner->write (message);

        if (owner->pluggedIn.load() && owner->plugGeneration.load() == generation)
            owner->accept (message.getRawData(), (size_t) message.getRawDataSize());
    }

private:
    const std::shared_ptr<VirtualInstrument> owner;
    const int generation;
};

//==============================================================================
VirtualInstrument::VirtualInstrument()
{
    // Must have its full size before the thread starts, which reads from it.
    receiveBuffer.resize (receiveBufferBytes);
    thread = std::thread ([this] { run(); });
}

VirtualInstrument::~VirtualInstrument()
{
    {
        const std::lock_guard<std::mutex> lock (queueMutex);
        // Set under queueMutex so that the thread cannot miss it between testing its wait
        // condition and falling asleep.
        quitting = true;
    }

    queueChanged.notify_all();
    // The thread uses the members, so it has to end before they are destroyed. Messages still
    // queued may stay undelivered, as the loop tests quitting first.
    thread.join();
}

std::unique_ptr<MidiInputDevice> VirtualInstrument::createInputDevice (juce::MidiInputCallback& callback, Port port)
{
    const juce::ScopedLock sl (backendLock);

    if (! pluggedIn.load())
        return {};

    // Both the plug state and the generation change under backendLock, so the port gets the
    // generation of the period it was opened in.
    auto input = std::make_unique<Input> (*this, callback, plugGeneration.load(), port);
    // A raw pointer without ownership; the input's destructor takes it out again.
    inputs.push_back (input.get());
    return input;
}

std::unique_ptr<MidiOutputDevice> VirtualInstrument::createOutputDevice()
{
    const juce::ScopedLock sl (backendLock);

    if (! pluggedIn.load())
        return {};

    return std::make_unique<Output> (shared_from_this(), plugGeneration.load());
}

void VirtualInstrument::removeInput (Input* input)
{
    const juce::ScopedLock sl (backendLock);
    inputs.erase (std::remove (inputs.begin(), inputs.end(), input), inputs.end());
}

int VirtualInstrument::getNumOpenInputs() const
{
    const juce::ScopedLock sl (backendLock);
    return (int) inputs.size();
}

void VirtualInstrument::setPluggedIn (bool shouldBePluggedIn)
{
    {
        // As when a USB cable is pulled: the ports vanish under the backend's lock.
        const juce::ScopedLock sl (backendLock);

        // exchange returns the previous state, so asking for the state already in force changes
        // nothing and calls no handler.
        if (pluggedIn.exchange (shouldBePluggedIn) == shouldBePluggedIn)
            return;

        if (! shouldBePluggedIn)
            ++plugGeneration;
    }

    // Called with backendLock released, so a slow handler does not hold up deliveries or the
    // opening of ports on other threads.
    if (onPlugChanged)
        onPlugChanged();
}

//==============================================================================
void VirtualInstrument::write (const juce::MidiMessage& message)
{
    {
        const std::lock_guard<std::mutex> lock (stateMutex);

        // Noted before any waiting below, so a thread stuck on held outputs is already listed.
        if (recording && std::find (writingThreads.begin(), writingThreads.end(), std::this_thread::get_id()) == writingThreads.end())
            writingThreads.push_back (std::this_thread::get_id());
    }

    {
        std::unique_lock<std::mutex> lock (heldMutex);
        ++writesWaiting;
        heldChanged.wait (lock, [this] { return ! outputsHeld; });
        --writesWaiting;
    }

    // A 3-byte message sleeps 3 * 1000000 / 3125 = 960 microseconds. The 64-bit product keeps a
    // long dump from overflowing an int. No lock is held meanwhile.
    if (waitingForTheCable.load())
        std::this_thread::sleep_for (std::chrono::microseconds ((juce::int64) message.getRawDataSize() * 1000000 / 3125));
}

void VirtualInstrument::setOutputsHeld (bool shouldBeHeld)
{
    {
        const std::lock_guard<std::mutex> lock (heldMutex);
        outputsHeld = shouldBeHeld;
    }

    heldChanged.notify_all();
}

std::vector<std::thread::id> VirtualInstrument::getWritingThreads()
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return writingThreads;
}

void VirtualInstrument::accept (const juce::uint8* data, size_t size)
{
    // The length has to fit the two-byte prefix. Messages refused here are not counted as dropped.
    if (size == 0 || size > 0xffff)
        return;

    {
        // Senders only take this short lock among themselves; the instrument reads without it.
        const juce::SpinLock::ScopedLockType sl (senderLock);
        const auto needed = (int) size + 2;

        // A message goes in whole or not at all: a partial one would make the reader take data
        // bytes for the next length.
        if (receiveFifo.getFreeSpace() < needed)
        {
            ++numMessagesDropped;
            return;
        }

        const juce::uint8 length[] { (juce::uint8) (size >> 8), (juce::uint8) (size & 0xff) };
        // The bytes count as ready only when this object is destroyed at the end of the block,
        // still under senderLock, so the reader cannot see half a message.
        const auto write = receiveFifo.write (needed);
        auto copied = 0;

        // The count runs on across both blocks, so a message may wrap round the end of the buffer
        // at any byte. A 3-byte note-on is stored as 0, 3 and then its three bytes.
        const auto copy = [&] (int start, int count) {
            for (int i = 0; i < count; ++i, ++copied)
                receiveBuffer[(size_t) (start + i)] = copied < 2 ? length[copied] : data[copied - 2];
        };

        copy (write.startIndex1, write.blockSize1);
        copy (write.startIndex2, write.blockSize2);
    }

    // Waking the instrument's thread is the one costly part, and only needed while it sleeps.
    if (instrumentSleeping.load())
    {
        // The thread raises its sleeping flag under this mutex before it tests the FIFO, and the
        // bytes were committed before the flag was read. So either the thread finds the bytes or
        // this wakes it.
        const std::lock_guard<std::mutex> lock (queueMutex);
        queueChanged.notify_all();
    }
}

bool VirtualInstrument::takeInReceivedBytes (std::unique_lock<std::mutex>& lock)
{
    // Called on the instrument's thread with queueMutex held; returns with it held again.
    const auto ready = receiveFifo.getNumReady();

    if (ready == 0)
        return false;

    // Senders commit whole messages, so what is ready ends on a message boundary.
    std::vector<juce::uint8> bytes ((size_t) ready);

    {
        const auto read = receiveFifo.read (ready);
        std::copy_n (receiveBuffer.begin() + read.startIndex1, read.blockSize1, bytes.begin());
        std::copy_n (receiveBuffer.begin() + read.startIndex2, read.blockSize2, bytes.begin() + read.blockSize1);
    }

    // The bytes have left the FIFO but are not applied yet; without this flag waitUntilReceived()
    // would return too early.
    takingIn = true;
    // receive() locks queueMutex itself to queue a dump, and the mutex is not recursive.
    lock.unlock();

    for (size_t pos = 0; pos + 2 <= bytes.size();)
    {
        // The high byte comes first: 1 and 4 give 260, and the next message starts 262 bytes on.
        const auto size = (size_t) bytes[pos] << 8 | bytes[pos + 1];
        receive (juce::MidiMessage (bytes.data() + pos + 2, (int) size));
        pos += 2 + size;
    }

    lock.lock();
    takingIn = false;
    return true;
}

void VirtualInstrument::receive (const juce::MidiMessage& message)
{
    using namespace InstrumentProtocol;
    bool answerDumpRequest = false;

    {
        const std::lock_guard<std::mutex> lock (stateMutex);

        if (recording)
            receivedMessages.push_back (message);

        // The memory sees each message first; controllers it takes as playing, such as the sustain
        // pedal, do not reach the assembler.
        const auto isNote = memory.playNote (message);

        if (! isNote && message.isController())
        {
            // JUCE counts channels from 1, the assembler is given them from 0.
            const auto result = assembler.handleController (message.getChannel() - 1, message.getControllerNumber(),
                                                            message.getControllerValue());

            if (const auto nrpn = result.completed)
            {
                ++numNrpnsReceived;
                lastNrpn = *nrpn;

                // A dump request counts as a received NRPN too, but sets no value in the memory.
                if (nrpn->number == dumpRequestNrpn && nrpn->value == dumpRequestValue)
                {
                    ++numDumpRequestsReceived;
                    answerDumpRequest = answeringDumpRequests;
                }
                else
                {
                    memory.applyNrpn (nrpn->number, nrpn->value);
                }
            }
        }
        else if (message.isSysEx())
        {
            // SysEx that does not parse as a dump is ignored.
            if (const auto dump = InstrumentDump::parse (message.getRawData(), message.getRawDataSize()))
            {
                ++numDumpsReceived;
                memory.applyDump (*dump);
            }
        }
    }

    // Done after stateMutex is released, because createDump() locks it again.
    if (answerDumpRequest)
    {
        const auto answer = createDump (InstrumentDump::Kind::patch).toMessage();
        const std::lock_guard<std::mutex> lock (queueMutex);
        // No wake-up is needed: this is the instrument's thread, which looks at the queue before
        // it sleeps.
        outgoing.emplace_back (answer, Port::instrument);
    }
}

// Answers at once, without waiting for bytes still in the FIFO.
int VirtualInstrument::findEntryForNrpn (int parameterNumber, int value) const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return memory.findEntryForNrpn (parameterNumber, value);
}

//==============================================================================
InstrumentDump VirtualInstrument::createDump (InstrumentDump::Kind kind) const
{
    // Callers must not hold stateMutex already.
    const std::lock_guard<std::mutex> lock (stateMutex);
    return memory.createDump (kind);
}

juce::MidiMessage VirtualInstrument::createPatchDump()
{
    waitUntilReceived();
    return createDump (InstrumentDump::Kind::patch).toMessage();
}

//==============================================================================
void VirtualInstrument::sendNrpn (int channel, int parameterNumber, int value)
{
    // Each message is queued on its own: their order is kept, but messages queued by another
    // thread may come between them.
    for (const auto& message : InstrumentProtocol::makeNrpnMessages (channel, parameterNumber, value))
        sendMessage (message);
}

void VirtualInstrument::sendPatchDump()
{
    sendMessage (createPatchDump());
}

void VirtualInstrument::sendMessage (const juce::MidiMessage& message)
{
    queueOutgoing (message, Port::instrument);
}

void VirtualInstrument::playOnKeyboard (const juce::MidiMessage& message)
{
    queueOutgoing (message, Port::keyboard);
}

void VirtualInstrument::queueOutgoing (const juce::MidiMessage& message, Port port)
{
    {
        const std::lock_guard<std::mutex> lock (queueMutex);
        outgoing.emplace_back (message, port);
    }

    // The instrument's thread and the waiting callers share this condition variable, so all are
    // woken and test their own conditions.
    queueChanged.notify_all();
}

void VirtualInstrument::waitUntilSent()
{
    std::unique_lock<std::mutex> lock (queueMutex);
    // Received bytes count as well, since a dump request among them queues an answer. The
    // delivering flag covers a message already off the queue whose callbacks still run. Must not
    // be called from an input's callback, where that flag is set and the wait could not end.
    queueChanged.wait (lock, [this] { return receiveFifo.getNumReady() == 0 && ! takingIn && outgoing.empty() && ! delivering; });
}

void VirtualInstrument::waitUntilReceived()
{
    std::unique_lock<std::mutex> lock (queueMutex);
    queueChanged.wait (lock, [this] { return receiveFifo.getNumReady() == 0 && ! takingIn; });
}

void VirtualInstrument::deliver (const juce::MidiMessage& message, Port port)
{
    const juce::ScopedLock sl (backendLock);

    if (! pluggedIn.load())
        return;

    // The lock can be taken again by the same thread, so it does not stop a callback from opening
    // or deleting an input here; callbacks must not, as that changes the list during the loop.
    for (auto* input : inputs)
        if (input->started.load() && input->generation == plugGeneration.load() && input->port == port)
            input->callback.handleIncomingMidiMessage (nullptr, message);
}

void VirtualInstrument::run()
{
    using ReportClock = std::chrono::steady_clock;
    constexpr auto reportInterval = std::chrono::seconds (1);
    auto nextReport = ReportClock::now() + reportInterval;
    // Held throughout the loop except while reporting, taking in messages or delivering.
    std::unique_lock<std::mutex> lock (queueMutex);

    while (! quitting)
    {
        // What changed is reported at most once a second, also while busy.
        if (ReportClock::now() >= nextReport)
        {
            lock.unlock();
            reportActivity();
            lock.lock();
            nextReport = ReportClock::now() + reportInterval;
        }

        // Received bytes go before outgoing messages, one batch per round, so the report and
        // quitting are still looked at when busy.
        if (takeInReceivedBytes (lock))
        {
            queueChanged.notify_all();
            continue;
        }

        if (! outgoing.empty())
        {
            const auto [message, port] = std::move (outgoing.front());
            // Removed before the lock is released, so that other threads can append during the
            // delivery.
            outgoing.pop_front();
            delivering = true;
            lock.unlock();

            deliver (message, port);

            lock.lock();
            delivering = false;
            queueChanged.notify_all();
            continue;
        }

        // Raised before the wait tests the FIFO; accept() relies on this order to leave out
        // needless wake-ups.
        instrumentSleeping = true;
        // Wakes by the next report time at the latest, so a change is printed even when nothing
        // more arrives.
        queueChanged.wait_until (lock, nextReport, [this] {
            return quitting || receiveFifo.getNumReady() > 0 || ! outgoing.empty();
        });
        instrumentSleeping = false;
    }
}

void VirtualInstrument::setReportingActivity (bool shouldReport)
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    reporting = shouldReport;
}

void VirtualInstrument::reportActivity()
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    const auto counts = std::make_tuple (numNrpnsReceived, numDumpRequestsReceived, numDumpsReceived,
                                         memory.getNumNotesPlayed(), memory.getNumHeldNotes());

    // The stored counts start at zero and stay there while reporting is off, so switching it on
    // later prints everything received until then.
    if (! reporting || counts == reportedCounts)
        return;

    reportedCounts = counts;
    std::fprintf (stderr, "Orvane (virtual): received %d NRPNs (%d dump requests) and %d patch dumps; last NRPN %d = %d; "
                          "%d notes played, %d held\n",
                  numNrpnsReceived, numDumpRequestsReceived, numDumpsReceived, lastNrpn.number, lastNrpn.value,
                  memory.getNumNotesPlayed(), memory.getNumHeldNotes());
}

//==============================================================================
template<typename Function>
auto VirtualInstrument::withState (Function&& function)
{
    // Waits before taking stateMutex, which the instrument's thread needs to apply the bytes. The
    // plain auto return type hands back a copy, not a reference into guarded state.
    waitUntilReceived();
    const std::lock_guard<std::mutex> lock (stateMutex);
    return function();
}

int VirtualInstrument::getEntryValue (size_t index)
{
    return withState ([&] { return memory.getValue (index); });
}

void VirtualInstrument::setEntryValue (size_t index, int deviceValue)
{
    // Messages sent earlier are applied first and so cannot overwrite the new value. Nothing is
    // sent to the inputs.
    withState ([&] { memory.setValue (index, deviceValue); });
}

bool VirtualInstrument::isEntryActive (size_t index)
{
    return withState ([&] { return memory.isActive (index); });
}

int VirtualInstrument::getStepCount()
{
    return withState ([&] { return memory.getStepCount(); });
}
void VirtualInstrument::setAnsweringDumpRequests (bool shouldAnswer)
{
    // Requests sent before this call are still treated by the old setting.
    withState ([&] { answeringDumpRequests = shouldAnswer; });
}

void VirtualInstrument::setStepCount (int steps)
{
    withState ([&] { memory.setStepCount (steps); });
}
void VirtualInstrument::setRecording (bool shouldRecord)
{
    // Messages sent before recording is switched on are not kept, as they have been taken in by
    // then.
    withState ([&] { recording = shouldRecord; });
}
std::vector<juce::MidiMessage> VirtualInstrument::getReceivedMessages()
{
    return withState ([&] { return receivedMessages; });
}
void VirtualInstrument::clearReceivedMessages()
{
    // Both lists are cleared under one lock, so they cover the same stretch of recording.
    withState ([&] {
        receivedMessages.clear();
        writingThreads.clear();
    });
}
int VirtualInstrument::getNumNotesPlayed()
{
    return withState ([&] { return memory.getNumNotesPlayed(); });
}

int VirtualInstrument::getNumHeldNotes()
{
    return withState ([&] { return memory.getNumHeldNotes(); });
}

int VirtualInstrument::getNumSoundingNotes()
{
    return withState ([&] { return memory.getNumSoundingNotes(); });
}

std::vector<std::pair<int, int>> VirtualInstrument::getSoundingNotes()
{
    return withState ([&] { return memory.getSoundingNotes(); });
}

juce::String VirtualInstrument::describeControllersAwayFromRest()
{
    return withState ([&] { return memory.describeControllersAwayFromRest(); });
}

bool VirtualInstrument::isNoteHeld (int channel, int note)
{
    return withState ([&] { return memory.isNoteHeld (channel, note); });
}

int VirtualInstrument::getNumNrpnsReceived()
{
    // Includes the dump requests.
    return withState ([&] { return numNrpnsReceived; });
}
int VirtualInstrument::getNumDumpsReceived()
{
    return withState ([&] { return numDumpsReceived; });
}
int VirtualInstrument::getNumDumpRequestsReceived()
{
    return withState ([&] { return numDumpRequestsReceived; });
}

int VirtualInstrument::getNumMessagesDropped()
{
    // Counted by the senders in an atomic, so neither the wait nor stateMutex is needed.
    return numMessagesDropped.load();
}

} // namespace orvane
