/*
 * Passes queued MIDI messages to the output's writer on the send thread, and runs the send step
 * there while audio blocks are absent. Producers fill one of four queues and request a wake-up;
 * each service round empties them, runs a step if the audio has been silent long enough, then
 * empties them again. The audio thread shares only atomics and queues with that round, whereas the
 * waiting calls use a mutex and condition variable to learn that it has ended.
 */
#include "link/DirectOutputWriter.h"

namespace orvane
{

DirectOutputWriter::DirectOutputWriter (MidiSender& senderToRun, DirectMidiDevices& devicesToWrite,
                                        juce::AsyncUpdater& messageThreadWorkToTrigger, MidiTrafficTap& trafficToTell)
    : sender (senderToRun),
      devices (devicesToWrite),
      traffic (trafficToTell),
      messageThreadWork (messageThreadWorkToTrigger)
{
    // Set before registering, so the silence is timed from construction; left at 0.0, it would
    // look long enough to take over at once.
    lastBlockSeenMs = juce::Time::getMillisecondCounterHiRes();
    sendThread->add (*this);
}

DirectOutputWriter::~DirectOutputWriter()
{
    leaveSendThread();
}

void DirectOutputWriter::leaveSendThread()
{
    sendThread->remove (*this);
}

void DirectOutputWriter::blockRan() noexcept
{
    // Only the audio callback counts (one relaxed store, no clock read): the send thread
    // notices the change and times the silence itself.
    blocksRun.store (blocksRun.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void DirectOutputWriter::wake() noexcept
{
    // Only the caller that turns the flag from false to true posts; later ones rely on that
    // pending round.
    if (! wakeRequested.exchange (true))
        sendThread->wake();
}

void DirectOutputWriter::wakeMessageThread() noexcept
{
    // The flag goes up before the wake-up, so the round that answers it finds the request.
    messageThreadWanted.store (true);
    wake();
}

void DirectOutputWriter::sendNow (Lane lane, const juce::MidiMessage& message)
{
    switch (lane)
    {
        case Lane::directInput:   passQueue.send (&message, 1); break;
        case Lane::keyboardInput: keyboardQueue.send (&message, 1); break;
        case Lane::messageThread: noteQueue.send (&message, 1); break;
    }

    wake();
}

void DirectOutputWriter::setEnabled (bool shouldBeEnabled)
{
    enabled = shouldBeEnabled;
    sendThread->wakeNow();
}

bool DirectOutputWriter::waitUntilWritten (int timeoutMs)
{
    // Both waits share one deadline: if handing over takes 30 of 100 ms, about 70 remain for the
    // device.
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    if (! waitUntilHandedOver (timeoutMs))
        return false;

    return devices.waitUntilOutputWritten (juce::jmax (0, juce::roundToInt (end - juce::Time::getMillisecondCounterHiRes())));
}

bool DirectOutputWriter::waitUntilHandedOver (int timeoutMs)
{
    sendThread->wakeNow();
    std::unique_lock<std::mutex> lock (handedOverLock);
    // Empty queues alone don't suffice: a round may have drained them and still be running a step
    // that queues more.
    return handedOver.wait_for (lock, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                                [this] { return ! handingOver && areQueuesEmpty(); });
}

int DirectOutputWriter::getNumMessagesLost() const noexcept
{
    return stepQueue.getNumDropped() + passQueue.getNumDropped() + keyboardQueue.getNumDropped() + noteQueue.getNumDropped()
           + devices.getNumLost();
}

bool DirectOutputWriter::areQueuesEmpty() const noexcept
{
    return stepQueue.isEmpty() && passQueue.isEmpty() && keyboardQueue.isEmpty() && noteQueue.isEmpty();
}

MidiSendThread::Client::Service DirectOutputWriter::serviceOnSendThread()
{
    // Cleared before the queues are read, so a message arriving during this round can request
    // another one.
    wakeRequested = false;

    // Busy from here on: a step run below is part of what waitUntilHandedOver waits for.
    {
        const std::lock_guard<std::mutex> lock (handedOverLock);
        handingOver = true;
    }

    auto any = handOverQueues();

    if (messageThreadWanted.exchange (false))
        messageThreadWork.triggerAsyncUpdate();

    const auto next = runStepWithoutAudio();
    // Hands over what the step just queued; the call stands first because `any` being true would
    // otherwise skip it.
    any = handOverQueues() || any;

    {
        const std::lock_guard<std::mutex> lock (handedOverLock);
        handingOver = false;
    }

    handedOver.notify_all();

    // Messages lost since the last look are the message thread's to tell.
    if (const auto lost = getNumMessagesLost(); lost != lostWhenLastTold)
    {
        lostWhenLastTold = lost;
        messageThreadWork.triggerAsyncUpdate();
    }

    return { next, any };
}

bool DirectOutputWriter::handOverQueues()
{
    const auto handOver = [this] (juce::uint32 generation, const juce::uint8* data, int size) {
        devices.send (generation, data, size);
        traffic.record (MidiTrafficTap::Port::midiOut, data, size);
    };

    // What is played first: it was played before the step's messages were decided.
    auto count = passQueue.readAll (handOver);
    count += keyboardQueue.readAll (handOver);
    count += noteQueue.readAll (handOver);
    count += stepQueue.readAll (handOver);
    return count > 0;
}

int DirectOutputWriter::runStepWithoutAudio()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (! enabled.load() || ! devices.isOutputOpen())
    {
        takenOver = false;
        lastStepMs = 0.0;
        return -1;
    }

    if (! sender.hasWork())
    {
        lastStepMs = 0.0;   // the next step after a pause earns one step's budget, not the pause's
        return -1;
    }

    // Blocks ran since the last look: they send; look again once they may have stopped.
    if (const auto blocks = blocksRun.load (std::memory_order_relaxed); blocks != blocksSeen)
    {
        // Only a difference counts, so the counter may wrap; the silence runs from this look, not
        // from the block itself.
        blocksSeen = blocks;
        lastBlockSeenMs = now;
        lastStepMs = 0.0;
        return silenceBeforeTakingOverMs;
    }

    // With 20 ms of silence this asks for another look in 30; a remainder rounding to 0 becomes 1.
    if (const auto silentFor = now - lastBlockSeenMs; silentFor < silenceBeforeTakingOverMs)
        return juce::jmax (1, juce::roundToInt (silenceBeforeTakingOverMs - silentFor));

    blocksWhenTakenOver = blocksSeen;
    takenOver = true;
    const auto elapsedSeconds = lastStepMs > 0.0 ? (now - lastStepMs) / 1000.0 : stepIntervalMs / 1000.0;

    // When this returns false, lastStepMs stays put, so the next try covers the whole gap: 6 ms
    // after two intervals.
    if (sender.trySendStep (stepQueue, elapsedSeconds))
        lastStepMs = now;

    return sender.hasWork() ? stepIntervalMs : -1;
}

} // namespace orvane
