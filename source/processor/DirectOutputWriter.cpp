#include "processor/DirectOutputWriter.h"

DirectOutputWriter::DirectOutputWriter (MidiSender& senderToRun, DirectMidiDevices& devicesToWrite,
                                        juce::AsyncUpdater& messageThreadWorkToTrigger)
    : sender (senderToRun),
      devices (devicesToWrite),
      messageThreadWork (messageThreadWorkToTrigger)
{
    lastBlockSeenMs = juce::Time::getMillisecondCounterHiRes();
    sendThread->add (*this);
}

DirectOutputWriter::~DirectOutputWriter()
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
    if (! wakeRequested.exchange (true))
        sendThread->wake();
}

void DirectOutputWriter::wakeMessageThread() noexcept
{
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
    sendThread->wake();
}

bool DirectOutputWriter::waitUntilWritten (int timeoutMs)
{
    sendThread->wake();
    std::unique_lock<std::mutex> lock (writtenLock);
    return written.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] {
        return ! writing && stepQueue.isEmpty() && passQueue.isEmpty() && keyboardQueue.isEmpty() && noteQueue.isEmpty();
    });
}

int DirectOutputWriter::serviceOnSendThread()
{
    wakeRequested = false;

    // Busy from here on: a step run below is part of what waitUntilWritten waits for.
    {
        const std::lock_guard<std::mutex> lock (writtenLock);
        writing = true;
    }

    writeQueues();

    if (messageThreadWanted.exchange (false))
        messageThreadWork.triggerAsyncUpdate();

    const auto next = runStepWithoutAudio();
    writeQueues();

    {
        const std::lock_guard<std::mutex> lock (writtenLock);
        writing = false;
    }

    written.notify_all();
    return next;
}

void DirectOutputWriter::writeQueues()
{
    const auto write = [this] (juce::uint32 generation, const juce::uint8* data, int size) {
        devices.send (generation, data, size);
        numWritten.fetch_add (1);
    };

    // What is played first: it was played before the step's messages were decided.
    passQueue.readAll (write);
    keyboardQueue.readAll (write);
    noteQueue.readAll (write);
    stepQueue.readAll (write);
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
        blocksSeen = blocks;
        lastBlockSeenMs = now;
        lastStepMs = 0.0;
        return silenceBeforeTakingOverMs;
    }

    if (const auto silentFor = now - lastBlockSeenMs; silentFor < silenceBeforeTakingOverMs)
        return juce::jmax (1, juce::roundToInt (silenceBeforeTakingOverMs - silentFor));

    blocksWhenTakenOver = blocksSeen;
    takenOver = true;
    const auto elapsedSeconds = lastStepMs > 0.0 ? (now - lastStepMs) / 1000.0 : stepIntervalMs / 1000.0;

    if (sender.trySendStep (stepQueue, elapsedSeconds))
        lastStepMs = now;

    return sender.hasWork() ? stepIntervalMs : -1;
}
