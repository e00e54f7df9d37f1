#include "platform/VirtualInstrument.h"

#include "parameters/ParameterCatalogue.h"

#include <cstdio>
#include <map>

const juce::String VirtualInstrument::deviceName { "Orvane (virtual)" };
const juce::String VirtualInstrument::inputIdentifier { "orvane-virtual-instrument-in" };
const juce::String VirtualInstrument::outputIdentifier { "orvane-virtual-instrument-out" };

namespace
{
    constexpr juce::uint8 sysexHeader[] { 0x00, 0x21, 0x44 };
    constexpr int dumpRequestNrpn = 10;
    constexpr int stepNrpn = 304;

    void appendByte (juce::MemoryBlock& bytes, int value)
    {
        const auto byte = (juce::uint8) value;
        bytes.append (&byte, 1);
    }

    void appendFourteenBits (juce::MemoryBlock& bytes, int value)
    {
        appendByte (bytes, (value >> 7) & 0x7f);
        appendByte (bytes, value & 0x7f);
    }

    juce::MidiMessage makeSysex (const juce::MemoryBlock& bytes)
    {
        return juce::MidiMessage (bytes.getData(), (int) bytes.getSize());
    }
}

//==============================================================================
class VirtualInstrument::Input final : public MidiInputDevice
{
public:
    Input (VirtualInstrument& ownerToUse, juce::MidiInputCallback& callbackToUse)
        : owner (ownerToUse), callback (callbackToUse) {}

    ~Input() override { owner.removeInput (this); }

    void start() override { owner.setInputStarted (this, true); }
    void stop() override  { owner.setInputStarted (this, false); }

    VirtualInstrument& owner;
    juce::MidiInputCallback& callback;
    bool started = false;   // guarded by the owner's inputsMutex
};

class VirtualInstrument::Output final : public MidiOutputDevice
{
public:
    explicit Output (VirtualInstrument& ownerToUse) : owner (ownerToUse) {}

    void sendMessageNow (const juce::MidiMessage& message) override { owner.receive (message); }

private:
    VirtualInstrument& owner;
};

//==============================================================================
VirtualInstrument::VirtualInstrument()
{
    // One value per NRPN number, per step and per link bit: entries that share a number
    // (a rate and its sync division) share the first entry's slot.
    const auto& catalogue = getParameterCatalogue();
    std::map<int, size_t> firstWithNumber;

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& spec = catalogue[i];
        const auto isShared = spec.nrpn >= 0 && spec.encoding != DeviceEncoding::Step && spec.encoding != DeviceEncoding::LinkBit;
        slotOf.push_back (isShared ? firstWithNumber.emplace (spec.nrpn, i).first->second : i);

        if (spec.encoding == DeviceEncoding::Step && juce::isPositiveAndBelow (spec.stepIndex, 16))
            stepEntries[(size_t) spec.stepIndex] = (int) i;
        entryValues.push_back (spec.toDeviceValue (spec.defaultValue));
    }

    deliveryThread = std::thread ([this] { deliveryLoop(); });
}

VirtualInstrument::~VirtualInstrument()
{
    {
        const std::lock_guard<std::mutex> lock (queueMutex);
        quitting = true;
    }

    queueChanged.notify_all();
    deliveryThread.join();
}

std::unique_ptr<MidiInputDevice> VirtualInstrument::createInputDevice (juce::MidiInputCallback& callback)
{
    auto input = std::make_unique<Input> (*this, callback);
    const std::lock_guard<std::mutex> lock (inputsMutex);
    inputs.push_back (input.get());
    return input;
}

std::unique_ptr<MidiOutputDevice> VirtualInstrument::createOutputDevice()
{
    return std::make_unique<Output> (*this);
}

void VirtualInstrument::removeInput (Input* input)
{
    const std::lock_guard<std::mutex> lock (inputsMutex);
    inputs.erase (std::remove (inputs.begin(), inputs.end(), input), inputs.end());
}

void VirtualInstrument::setInputStarted (Input* input, bool started)
{
    const std::lock_guard<std::mutex> lock (inputsMutex);
    input->started = started;
}

int VirtualInstrument::getNumOpenInputs() const
{
    const std::lock_guard<std::mutex> lock (inputsMutex);
    return (int) inputs.size();
}

//==============================================================================
void VirtualInstrument::receive (const juce::MidiMessage& message)
{
    bool answerDumpRequest = false;

    {
        const std::lock_guard<std::mutex> lock (stateMutex);

        if (recording)
            receivedMessages.push_back (message);

        if (message.isController())
        {
            auto& a = assembly[message.getChannel() - 1];
            const auto controller = message.getControllerNumber();
            const auto value = message.getControllerValue();

            if (controller == 99)
            {
                a = { value, -1, -1 };
            }
            else if (controller == 98 && a.parameterMsb >= 0)
            {
                a.parameterLsb = value;
            }
            else if (controller == 6 && a.parameterLsb >= 0)
            {
                a.valueMsb = value;
            }
            else if (controller == 38 && a.valueMsb >= 0)
            {
                const auto number = a.parameterMsb * 128 + a.parameterLsb;
                const auto data = a.valueMsb * 128 + value;
                a = {};
                ++numNrpnsReceived;

                if (number == dumpRequestNrpn && data == 0)
                {
                    ++numDumpRequestsReceived;
                    answerDumpRequest = true;
                }
                else
                {
                    applyNrpn (number, data);
                }
            }
        }
        else if (message.isSysEx())
        {
            applyDump (message.getSysExData(), message.getSysExDataSize());
        }
    }

    if (answerDumpRequest)
        sendPatchDump();
}

int VirtualInstrument::findEntryForNrpn (int parameterNumber, int value) const
{
    const auto& catalogue = getParameterCatalogue();

    if (parameterNumber == stepNrpn)
    {
        return stepEntries[(size_t) ((value >> 8) & 0x0f)];
    }

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& spec = catalogue[i];

        if (spec.nrpn == parameterNumber
            && (spec.encoding != DeviceEncoding::LinkBit || spec.linkTarget == ((value >> 1) & 0x7f)))
            return (int) i;
    }

    return -1;
}

void VirtualInstrument::applyNrpn (int parameterNumber, int value)
{
    const auto index = findEntryForNrpn (parameterNumber, value);

    if (index >= 0)
        entryValues[slotOf[(size_t) index]] = value;
}

void VirtualInstrument::applyDump (const juce::uint8* data, int size)
{
    // data runs from the manufacturer bytes to the last byte before 0xF7
    if (size < 5 || std::memcmp (data, sysexHeader, sizeof (sysexHeader)) != 0)
        return;

    const auto command = data[3];
    const auto isPatchDump = command == 0x5b || command == 0x5c;

    if (! isPatchDump && command != 0x5d && command != 0x5e)
        return;

    const auto steps = juce::jmin ((int) data[4], 16);

    if (size < 5 + 2 * steps)
        return;

    ++numDumpsReceived;
    stepCount = juce::jmax (steps, 1);

    for (int i = 0; i < steps; ++i)
    {
        const auto g = juce::jlimit (0, 255, data[5 + 2 * i] * 128 + data[6 + 2 * i]);
        applyNrpn (stepNrpn, i * 256 + g);
    }

    if (! isPatchDump)
        return;

    for (auto pos = 5 + 2 * steps; pos + 3 < size; pos += 4)
        applyNrpn (data[pos] * 128 + data[pos + 1], data[pos + 2] * 128 + data[pos + 3]);
}

bool VirtualInstrument::isActive (size_t catalogueIndex) const
{
    const auto& spec = getParameterCatalogue()[catalogueIndex];

    if (spec.conditionId.isEmpty())
        return true;

    const auto* condition = findParameterSpec (spec.conditionId);

    if (condition == nullptr)
        return spec.conditionValue == 0;

    const auto conditionIndex = (size_t) (condition - getParameterCatalogue().data());
    return roundToIntSaturating (condition->fromDeviceValue (entryValues[slotOf[conditionIndex]])) == spec.conditionValue;
}

//==============================================================================
void VirtualInstrument::appendSteps (juce::MemoryBlock& bytes) const
{
    appendByte (bytes, stepCount);

    for (int i = 0; i < stepCount; ++i)
    {
        const auto step = stepEntries[(size_t) i];
        const auto g = step >= 0 ? entryValues[slotOf[(size_t) step]] & 0xff : 0;
        appendFourteenBits (bytes, g);
    }
}

juce::MidiMessage VirtualInstrument::createPatchDump() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    const auto& catalogue = getParameterCatalogue();

    juce::MemoryBlock bytes;
    appendByte (bytes, 0xf0);
    bytes.append (sysexHeader, sizeof (sysexHeader));
    appendByte (bytes, 0x5b);
    appendSteps (bytes);

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& spec = catalogue[i];

        if (spec.nrpn < 0 || ! spec.inPatchDump || spec.encoding == DeviceEncoding::Step || ! isActive (i))
            continue;

        appendFourteenBits (bytes, spec.nrpn);
        appendFourteenBits (bytes, entryValues[slotOf[i]]);
    }

    appendByte (bytes, 0xf7);
    return makeSysex (bytes);
}

juce::MidiMessage VirtualInstrument::createStepDump() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);

    juce::MemoryBlock bytes;
    appendByte (bytes, 0xf0);
    bytes.append (sysexHeader, sizeof (sysexHeader));
    appendByte (bytes, 0x5d);
    appendSteps (bytes);
    appendByte (bytes, 0xf7);
    return makeSysex (bytes);
}

//==============================================================================
void VirtualInstrument::sendNrpn (int channel, int parameterNumber, int value)
{
    const auto ch = juce::jlimit (1, 16, channel);
    sendMessage (juce::MidiMessage::controllerEvent (ch, 99, (parameterNumber >> 7) & 0x7f));
    sendMessage (juce::MidiMessage::controllerEvent (ch, 98, parameterNumber & 0x7f));
    sendMessage (juce::MidiMessage::controllerEvent (ch, 6, (value >> 7) & 0x7f));
    sendMessage (juce::MidiMessage::controllerEvent (ch, 38, value & 0x7f));
}

void VirtualInstrument::sendPatchDump()
{
    sendMessage (createPatchDump());
}

void VirtualInstrument::sendStepDump()
{
    sendMessage (createStepDump());
}

void VirtualInstrument::sendMessage (const juce::MidiMessage& message)
{
    {
        const std::lock_guard<std::mutex> lock (queueMutex);
        queue.push_back (message);
    }

    queueChanged.notify_all();
}

void VirtualInstrument::waitUntilSent()
{
    std::unique_lock<std::mutex> lock (queueMutex);
    queueChanged.wait (lock, [this] { return queue.empty() && ! delivering; });
}

void VirtualInstrument::deliveryLoop()
{
    for (;;)
    {
        juce::MidiMessage message;

        {
            std::unique_lock<std::mutex> lock (queueMutex);

            while (! quitting && queue.empty())
                if (! queueChanged.wait_for (lock, std::chrono::seconds (1), [this] { return quitting || ! queue.empty(); }))
                    reportActivity();

            if (quitting)
                return;

            message = std::move (queue.front());
            queue.pop_front();
            delivering = true;
        }

        {
            const std::lock_guard<std::mutex> lock (inputsMutex);

            for (auto* input : inputs)
                if (input->started)
                    input->callback.handleIncomingMidiMessage (nullptr, message);
        }

        {
            const std::lock_guard<std::mutex> lock (queueMutex);
            delivering = false;
        }

        queueChanged.notify_all();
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
    const auto counts = std::make_tuple (numNrpnsReceived, numDumpRequestsReceived, numDumpsReceived);

    if (! reporting || counts == reportedCounts)
        return;

    reportedCounts = counts;
    std::fprintf (stderr, "Orvane (virtual): received %d NRPNs (%d dump requests) and %d patch dumps\n",
                  numNrpnsReceived, numDumpRequestsReceived, numDumpsReceived);
}

//==============================================================================
int VirtualInstrument::getEntryValue (size_t catalogueIndex) const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return catalogueIndex < entryValues.size() ? entryValues[slotOf[catalogueIndex]] : 0;
}

void VirtualInstrument::setEntryValue (size_t catalogueIndex, int deviceValue)
{
    const std::lock_guard<std::mutex> lock (stateMutex);

    if (catalogueIndex < entryValues.size())
        entryValues[slotOf[catalogueIndex]] = deviceValue;
}

int VirtualInstrument::getStepCount() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return stepCount;
}

void VirtualInstrument::setStepCount (int steps)
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    stepCount = juce::jlimit (1, 16, steps);
}

void VirtualInstrument::setRecording (bool shouldRecord)
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    recording = shouldRecord;
}

std::vector<juce::MidiMessage> VirtualInstrument::getReceivedMessages() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return receivedMessages;
}

void VirtualInstrument::clearReceivedMessages()
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    receivedMessages.clear();
}

int VirtualInstrument::getNumNrpnsReceived() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return numNrpnsReceived;
}

int VirtualInstrument::getNumDumpsReceived() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return numDumpsReceived;
}

int VirtualInstrument::getNumDumpRequestsReceived() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return numDumpRequestsReceived;
}
