#include "processor/OrvaneControlAudioProcessor.h"

#include "editor/OrvaneControlAudioProcessorEditor.h"
#include "processor/ParameterTreeLayout.h"

const juce::Identifier OrvaneControlAudioProcessor::directMidiInputIdentifier { "directMidiInputIdentifier" };
const juce::Identifier OrvaneControlAudioProcessor::directMidiOutputIdentifier { "directMidiOutputIdentifier" };

namespace
{
    constexpr int dumpRequestNrpn = 10;
    constexpr int stepNrpn = 304;
    constexpr int firstLinkNrpn = 1000;
    constexpr int lastLinkNrpn = 1002;
    constexpr int maxNrpnsPerBlock = 4;
    constexpr juce::uint8 sysexManufacturer[] { 0x00, 0x21, 0x44 };

    constexpr size_t noIndex = std::numeric_limits<size_t>::max();
}

//==============================================================================
OrvaneControlAudioProcessor::OrvaneControlAudioProcessor (std::unique_ptr<MidiDeviceAccess> midiDevices)
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      midiDeviceAccess (std::move (midiDevices)),
      catalogue (getParameterCatalogue()),
      parameters (*this, nullptr, "Parameters", createParameterTreeLayout (catalogue))
{
    jassert (catalogue.size() <= maxParameterSlots);

    for (size_t i = 0; i < maxParameterSlots; ++i)
    {
        pendingOutValues[i] = 0;
        pendingOutFlags[i] = false;
        pendingInValues[i] = 0.0f;
        pendingInFlags[i] = false;
    }

    stepIndices.fill (noIndex);
    conditionIndices.fill (noIndex);

    for (auto& lfo : linkIndices)
        lfo.fill (-1);

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& spec = catalogue[i];

        parameterIndexById.emplace (spec.id.toStdString(), i);

        if (spec.nrpn >= 0)
            parameterIndicesByNrpn[spec.nrpn].push_back (i);

        if (i >= maxParameterSlots)
            continue;

        parameterObjects[i] = parameters.getParameter (spec.id);
        rawValues[i] = parameters.getRawParameterValue (spec.id);

        if (spec.encoding == DeviceEncoding::Step && juce::isPositiveAndBelow (spec.stepIndex, 16) && stepIndices[(size_t) spec.stepIndex] == noIndex)
            stepIndices[(size_t) spec.stepIndex] = i;

        if (spec.encoding == DeviceEncoding::LinkBit && juce::isPositiveAndBelow (spec.linkSource, 3)
            && juce::isPositiveAndBelow (spec.linkTarget, 128) && linkIndices[(size_t) spec.linkSource][(size_t) spec.linkTarget] < 0)
            linkIndices[(size_t) spec.linkSource][(size_t) spec.linkTarget] = (int) i;

        if (parameterObjects[i] != nullptr)
            parameters.addParameterListener (spec.id, this);
    }

    for (size_t i = 0; i < juce::jmin (catalogue.size(), maxParameterSlots); ++i)
    {
        const auto condition = parameterIndexById.find (catalogue[i].conditionId.toStdString());

        if (catalogue[i].conditionId.isNotEmpty() && condition != parameterIndexById.end())
            conditionIndices[i] = condition->second;
    }

    midiChannelValue = parameters.getRawParameterValue ("local_midi_channel");
    passMidiValue = parameters.getRawParameterValue ("local_pass_midi");
    arpModeValue = parameters.getRawParameterValue ("arp_mode");
    arpLengthValue = parameters.getRawParameterValue ("arp_length");
}

OrvaneControlAudioProcessor::~OrvaneControlAudioProcessor()
{
    std::unique_ptr<MidiInputDevice> input;

    {
        const DeviceLock::ScopedLockType sl (midiDeviceLock);
        input = std::move (directMidiInput);
        directMidiOutput.reset();
        directMidiInputId = {};
        directMidiOutputId = {};
    }

    if (input != nullptr)
        input->stop();

    for (const auto& spec : catalogue)
        parameters.removeParameterListener (spec.id, this);

    input.reset();
    cancelPendingUpdate();
}

//==============================================================================
const juce::String OrvaneControlAudioProcessor::getName() const   { return "Orvane Control"; }
void OrvaneControlAudioProcessor::releaseResources()              {}
bool OrvaneControlAudioProcessor::acceptsMidi() const             { return true; }
bool OrvaneControlAudioProcessor::producesMidi() const            { return true; }
bool OrvaneControlAudioProcessor::isMidiEffect() const            { return false; }
bool OrvaneControlAudioProcessor::supportsMPE() const             { return false; }
double OrvaneControlAudioProcessor::getTailLengthSeconds() const  { return 0.0; }
int OrvaneControlAudioProcessor::getNumPrograms()                 { return 1; }
int OrvaneControlAudioProcessor::getCurrentProgram()              { return 0; }
void OrvaneControlAudioProcessor::setCurrentProgram (int)         {}
const juce::String OrvaneControlAudioProcessor::getProgramName (int) { return {}; }
void OrvaneControlAudioProcessor::changeProgramName (int, const juce::String&) {}

bool OrvaneControlAudioProcessor::hasEditor() const               { return true; }
juce::AudioProcessorEditor* OrvaneControlAudioProcessor::createEditor() { return new OrvaneControlAudioProcessorEditor (*this); }

void OrvaneControlAudioProcessor::prepareToPlay (double, int)
{
    const DeviceLock::ScopedLockType sl (midiDeviceLock);
    resetIncomingNrpnState();
}

bool OrvaneControlAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return layouts.getMainInputChannelSet().isDisabled()
        && (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}

void OrvaneControlAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;
    midiDeviceLock.watchCallingThread();

    buffer.clear();
    sendPendingDumpRequests();
    sendQueuedMessages();
    sendPendingParameterValues();
    midiMessages.clear();
}

//==============================================================================
void OrvaneControlAudioProcessor::resetIncomingNrpnState() noexcept
{
    incomingNrpnState.fill ({});
}

float OrvaneControlAudioProcessor::readRawValue (const std::atomic<float>* value, float valueWhenMissing) const noexcept
{
    return value != nullptr ? value->load() : valueWhenMissing;
}

bool OrvaneControlAudioProcessor::isEntryActive (size_t index) const noexcept
{
    const auto& spec = catalogue[index];

    if (spec.conditionId.isEmpty())
        return true;

    const auto condition = conditionIndices[index];
    const auto* value = condition < maxParameterSlots ? rawValues[condition] : nullptr;
    return roundToIntSaturating (readRawValue (value, 0.0f)) == spec.conditionValue;
}

/** Like isEntryActive, but a gating value received from the instrument and not yet applied
    already counts: a dump (or a burst of NRPNs) that switches sync on and then sends the
    sync division must land in the sync division, not in the rate. */
bool OrvaneControlAudioProcessor::isEntryActiveCountingReceived (size_t index) const noexcept
{
    const auto condition = conditionIndices[index];

    if (condition < maxParameterSlots && pendingInFlags[condition].load())
        return roundToIntSaturating (pendingInValues[condition].load()) == catalogue[index].conditionValue;

    return isEntryActive (index);
}

bool OrvaneControlAudioProcessor::isArpStepActive (const ParameterSpec& spec) const noexcept
{
    if (arpModeValue == nullptr)
        return false;

    const auto mode = roundToIntSaturating (arpModeValue->load());
    const auto length = roundToIntSaturating (readRawValue (arpLengthValue, 0.0f));

    return (mode == 6 || mode == 7) && spec.stepIndex >= 0 && length >= spec.stepIndex;
}

bool OrvaneControlAudioProcessor::passesEntryGate (size_t index) const noexcept
{
    const auto& spec = catalogue[index];
    return spec.encoding == DeviceEncoding::Step ? isArpStepActive (spec) : isEntryActive (index);
}

//==============================================================================
// Outgoing: changes are captured into the pending-out slots on whatever thread made
// them, and leave from the audio callback, at most four NRPNs per block.

bool OrvaneControlAudioProcessor::isApplyingIncomingOnThisThread() const noexcept
{
    return applyingIncoming.load() && applyingThread.load() == juce::Thread::getCurrentThreadId();
}

void OrvaneControlAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (isApplyingIncomingOnThisThread())
        return;

    const auto found = parameterIndexById.find (parameterID.toStdString());

    if (found == parameterIndexById.end())
        return;

    const auto index = found->second;

    if (index >= maxParameterSlots)
        return;

    const auto& spec = catalogue[index];

    if (spec.nrpn < 0 || ! passesEntryGate (index))
        return;

    pendingOutValues[index] = juce::jlimit (0, 16383, spec.toDeviceValue (newValue));
    pendingOutFlags[index] = true;
    anyPendingOut = true;
}

void OrvaneControlAudioProcessor::requestPatchDump()
{
    ++pendingDumpRequests;
}

void OrvaneControlAudioProcessor::queueOutgoingMessage (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (outgoingQueueLock);
    outgoingQueue.push_back (message);
    anyQueuedOut = true;
}

void OrvaneControlAudioProcessor::sendToDirectOutput (const juce::MidiMessage& message)
{
    const DeviceLock::ScopedLockType sl (midiDeviceLock);

    if (directMidiOutput != nullptr)
        directMidiOutput->sendMessageNow (message);
}

void OrvaneControlAudioProcessor::sendNrpn (int parameterNumber, int value)
{
    const auto channel = juce::jlimit (1, 16, midiChannelValue != nullptr ? roundToIntSaturating (midiChannelValue->load()) + 1 : 1);
    const auto n = juce::jlimit (0, 16383, parameterNumber);
    const auto v = juce::jlimit (0, 16383, value);

    const juce::MidiMessage messages[] { juce::MidiMessage::controllerEvent (channel, 99, n >> 7),
                                         juce::MidiMessage::controllerEvent (channel, 98, n & 0x7f),
                                         juce::MidiMessage::controllerEvent (channel, 6, v >> 7),
                                         juce::MidiMessage::controllerEvent (channel, 38, v & 0x7f) };

    // The four controllers go out under one hold of the lock, so that nothing passed
    // through from the input can land between them and change the number or the value
    // the instrument assembles, and a device change never leaves half an NRPN behind.
    const DeviceLock::ScopedLockType sl (midiDeviceLock);

    if (directMidiOutput != nullptr)
        for (const auto& message : messages)
            directMidiOutput->sendMessageNow (message);
}

void OrvaneControlAudioProcessor::sendPendingDumpRequests()
{
    while (pendingDumpRequests.load() > 0)
    {
        if (--pendingDumpRequests < 0)
            break;

        sendNrpn (dumpRequestNrpn, 0);
    }
}

void OrvaneControlAudioProcessor::sendQueuedMessages()
{
    if (! anyQueuedOut.load (std::memory_order_relaxed) || ! anyQueuedOut.exchange (false))
        return;

    std::vector<juce::MidiMessage> messages;

    {
        const juce::ScopedLock sl (outgoingQueueLock);

        if (outgoingQueue.empty())
            return;

        messages.swap (outgoingQueue);
    }

    for (const auto& message : messages)
        sendToDirectOutput (message);
}

void OrvaneControlAudioProcessor::sendPendingParameterValues()
{
    const auto count = juce::jmin (catalogue.size(), maxParameterSlots);

    if (count == 0 || ! anyPendingOut.load (std::memory_order_relaxed) || ! anyPendingOut.exchange (false))
        return;

    int sent = 0;
    auto cursor = sendCursor % count;

    for (size_t scanned = 0; scanned < count && sent < maxNrpnsPerBlock; ++scanned)
    {
        const auto i = cursor;
        cursor = cursor + 1 == count ? 0 : cursor + 1;
        sendCursor = cursor;

        // A plain load first: the scan passes every slot each block, and a locked exchange
        // on each of them costs far more than the block's own work when nothing is pending.
        if (! pendingOutFlags[i].load (std::memory_order_relaxed) || ! pendingOutFlags[i].exchange (false))
            continue;

        const auto& spec = catalogue[i];

        if (spec.nrpn >= 0 && passesEntryGate (i))
        {
            sendNrpn (spec.nrpn, pendingOutValues[i].load());
            ++sent;
        }
    }

    // Stopped at the limit: the rest of the turn is looked at in the next block.
    if (sent == maxNrpnsPerBlock)
        anyPendingOut = true;
}

//==============================================================================
// Incoming: NRPNs are assembled per channel under the device lock, parked in the
// pending-in slots and applied to the tree on the message thread.

void OrvaneControlAudioProcessor::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();

    if (size <= 0)
        return;

    if ((data[0] & 0xf0) == 0xb0 && size >= 3)
    {
        if (handleIncomingController (message))
            return;
    }
    else if (data[0] == 0xf0 && size >= 6 && std::memcmp (data + 1, sysexManufacturer, sizeof (sysexManufacturer)) == 0)
    {
        const auto command = data[4];
        const auto* body = data + 1;
        const auto bodyLength = size - 2;

        if (command == 0x5b || command == 0x5c)
            handlePatchDump (body, bodyLength);
        else if (command == 0x5d || command == 0x5e)
            handleStepDump (body, bodyLength);

        return;
    }

    if (readRawValue (passMidiValue, 0.0f) >= 0.5f)
        sendToDirectOutput (message);
}

bool OrvaneControlAudioProcessor::handleIncomingController (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const auto channel = (size_t) (data[0] & 0x0f);
    const int controller = data[1];
    const int value = data[2];

    const DeviceLock::ScopedLockType sl (midiDeviceLock);
    auto& s = incomingNrpnState[channel];

    switch (controller)
    {
        case 99:
            s.parameterLsb = -1;
            s.valueMsb = -1;
            s.parameterMsb = value;
            return true;

        case 98:
            if (s.parameterMsb < 0)
                return false;

            s.parameterLsb = value;
            return true;

        case 6:
            if (s.parameterMsb < 0 || s.parameterLsb < 0)
                return false;

            s.valueMsb = value;
            return true;

        case 38:
        {
            if (s.parameterMsb < 0 || s.parameterLsb < 0 || s.valueMsb < 0)
                return false;

            const auto number = s.parameterMsb * 128 + s.parameterLsb;
            const auto data14 = s.valueMsb * 128 + value;
            s = {};
            handleIncomingNrpn (number, data14);
            return true;
        }

        default:
            return false;
    }
}

void OrvaneControlAudioProcessor::handleIncomingNrpn (int parameterNumber, int value)
{
    size_t index = noIndex;

    if (parameterNumber == stepNrpn)
    {
        index = stepIndices[(size_t) ((value >> 8) & 0x0f)];
    }
    else if (parameterNumber >= firstLinkNrpn && parameterNumber <= lastLinkNrpn)
    {
        const auto link = linkIndices[(size_t) (parameterNumber - firstLinkNrpn)][(size_t) ((value >> 1) & 0x7f)];

        if (link >= 0)
            index = (size_t) link;
    }
    else
    {
        const auto found = parameterIndicesByNrpn.find (parameterNumber);

        if (found == parameterIndicesByNrpn.end() || found->second.empty())
            return;

        const auto& sharing = found->second;
        const auto active = std::find_if (sharing.begin(), sharing.end(),
                                          [this] (size_t i) { return i < maxParameterSlots && isEntryActiveCountingReceived (i); });
        index = active != sharing.end() ? *active : sharing.front();
    }

    if (index >= maxParameterSlots || index >= catalogue.size())
        return;

    storeIncomingValue (index, catalogue[index].fromDeviceValue (value));
}

void OrvaneControlAudioProcessor::storeIncomingValue (size_t index, float value)
{
    if (index >= maxParameterSlots || index >= catalogue.size())
        return;

    const auto& spec = catalogue[index];
    pendingInValues[index] = juce::jlimit (spec.minValue, spec.maxValue, value);
    pendingInFlags[index] = true;
    triggerAsyncUpdate();
}

void OrvaneControlAudioProcessor::handleAsyncUpdate()
{
    applyingThread = juce::Thread::getCurrentThreadId();
    applyingIncoming = true;

    const auto count = juce::jmin (catalogue.size(), maxParameterSlots);

    for (size_t i = 0; i < count; ++i)
    {
        if (! pendingInFlags[i].load (std::memory_order_relaxed) || ! pendingInFlags[i].exchange (false))
            continue;

        auto* parameter = parameterObjects[i];

        if (parameter == nullptr)
            continue;

        const auto& spec = catalogue[i];
        const auto value = juce::jlimit (spec.minValue, spec.maxValue, pendingInValues[i].load());

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }

    applyingIncoming = false;
    applyingThread = nullptr;
}

//==============================================================================
// Patch and step dumps: F0 00 21 44 <command> <step count> <steps> [<entries>] F7.

void OrvaneControlAudioProcessor::pushPatchDump()
{
    std::vector<juce::uint8> bytes;
    bytes.reserve (1024);
    bytes.insert (bytes.end(), { 0xf0, 0x00, 0x21, 0x44, 0x5b });

    const auto count = juce::jlimit (1, 16, arpLengthValue != nullptr ? roundToIntSaturating (arpLengthValue->load()) + 1 : 1);
    bytes.push_back ((juce::uint8) count);

    for (int i = 0; i < count; ++i)
    {
        const auto step = stepIndices[(size_t) i];
        const auto* value = step < maxParameterSlots ? rawValues[step] : nullptr;
        const auto g = juce::jlimit (0, 255, roundToIntSaturating (readRawValue (value, 0.0f)) + 127);
        bytes.push_back ((juce::uint8) (g >> 7));
        bytes.push_back ((juce::uint8) (g & 0x7f));
    }

    const auto count14 = juce::jmin (catalogue.size(), maxParameterSlots);

    for (size_t i = 0; i < count14; ++i)
    {
        const auto& spec = catalogue[i];

        if (spec.nrpn < 0 || ! spec.inPatchDump || spec.encoding == DeviceEncoding::Step || ! isEntryActive (i))
            continue;

        const auto n = juce::jlimit (0, 16383, spec.nrpn);
        const auto e = juce::jlimit (0, 16383, spec.toDeviceValue (readRawValue (rawValues[i], 0.0f)));
        bytes.insert (bytes.end(), { (juce::uint8) (n >> 7), (juce::uint8) (n & 0x7f),
                                     (juce::uint8) (e >> 7), (juce::uint8) (e & 0x7f) });
    }

    bytes.push_back (0xf7);
    queueOutgoingMessage (juce::MidiMessage (bytes.data(), (int) bytes.size()));
}

namespace
{
    /** The number of steps a dump carries (at most 16), or -1 when it is too short for them.
        The header and the count are all a dump needs: a step dump without steps is complete
        at five bytes and sets the sequence to one step. */
    int dumpStepCount (const juce::uint8* body, int bodyLength) noexcept
    {
        if (bodyLength < 5)
            return -1;

        const auto steps = juce::jmin ((int) body[4], 16);
        return bodyLength < 2 * steps + 5 ? -1 : steps;
    }
}

void OrvaneControlAudioProcessor::handleStepDump (const juce::uint8* body, int bodyLength)
{
    const auto steps = dumpStepCount (body, bodyLength);

    if (steps < 0)
        return;

    const auto lengthIndex = parameterIndexById.find ("arp_length");

    if (lengthIndex != parameterIndexById.end())
        storeIncomingValue (lengthIndex->second, (float) (juce::jmax (steps, 1) - 1));

    for (int i = 0; i < steps; ++i)
    {
        const auto value = body[5 + 2 * i] * 128 + body[6 + 2 * i] - 127;
        storeIncomingValue (stepIndices[(size_t) i], (float) value);
    }
}

void OrvaneControlAudioProcessor::handlePatchDump (const juce::uint8* body, int bodyLength)
{
    const auto steps = dumpStepCount (body, bodyLength);

    if (steps < 0)
        return;

    handleStepDump (body, bodyLength);

    for (auto pos = 5 + 2 * steps; pos + 3 < bodyLength; pos += 4)
        handleIncomingNrpn (body[pos] * 128 + body[pos + 1], body[pos + 2] * 128 + body[pos + 3]);
}

//==============================================================================
// Direct devices. The input is never stopped while midiDeviceLock is held, because its
// callback takes that lock; the output is replaced entirely under the lock, so the audio
// thread can never send to a device that is being deleted.

void OrvaneControlAudioProcessor::setDirectMidiInput (const juce::String& identifier)
{
    std::unique_ptr<MidiInputDevice> previous;

    {
        const DeviceLock::ScopedLockType sl (midiDeviceLock);

        if (identifier == directMidiInputId)
        {
            parameters.state.setProperty (directMidiInputIdentifier, identifier, nullptr);
            return;
        }

        previous = std::move (directMidiInput);
        directMidiInputId = {};
    }

    if (previous != nullptr)
        previous->stop();

    std::unique_ptr<MidiInputDevice> displaced;

    if (identifier.isEmpty())
    {
        parameters.state.setProperty (directMidiInputIdentifier, juce::var(), nullptr);
    }
    else if (auto input = midiDeviceAccess->openInput (identifier, *this))
    {
        auto* opened = input.get();

        {
            const DeviceLock::ScopedLockType sl (midiDeviceLock);
            resetIncomingNrpnState();
            directMidiInputId = identifier;
            displaced = std::move (directMidiInput);
            directMidiInput = std::move (input);
        }

        opened->start();
        parameters.state.setProperty (directMidiInputIdentifier, identifier, nullptr);
    }
    else
    {
        parameters.state.setProperty (directMidiInputIdentifier, identifier, nullptr);
    }

    // Whatever another caller installed meanwhile is stopped and destroyed outside the lock.
    if (displaced != nullptr)
        displaced->stop();

    displaced.reset();
    previous.reset();
}

void OrvaneControlAudioProcessor::setDirectMidiOutput (const juce::String& identifier)
{
    const DeviceLock::ScopedLockType sl (midiDeviceLock);

    if (identifier == directMidiOutputId)
    {
        parameters.state.setProperty (directMidiOutputIdentifier, identifier, nullptr);
        return;
    }

    directMidiOutput.reset();
    directMidiOutputId = {};

    if (identifier.isEmpty())
    {
        parameters.state.setProperty (directMidiOutputIdentifier, juce::var(), nullptr);
        return;
    }

    if (auto output = midiDeviceAccess->openOutput (identifier))
    {
        directMidiOutputId = identifier;
        directMidiOutput = std::move (output);
    }

    parameters.state.setProperty (directMidiOutputIdentifier, identifier, nullptr);
}

juce::String OrvaneControlAudioProcessor::getDirectMidiInputId() const
{
    const DeviceLock::ScopedLockType sl (midiDeviceLock);
    return directMidiInputId;
}

juce::String OrvaneControlAudioProcessor::getDirectMidiOutputId() const
{
    const DeviceLock::ScopedLockType sl (midiDeviceLock);
    return directMidiOutputId;
}

//==============================================================================
// State: the tree as XML in JUCE's binary wrapper, with the requested devices as
// properties of its root.

void OrvaneControlAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    {
        const DeviceLock::ScopedLockType sl (midiDeviceLock);

        const auto refresh = [this] (const juce::Identifier& property, const juce::String& openId)
        {
            if (openId.isNotEmpty() || parameters.state[property].toString().isEmpty())
                parameters.state.setProperty (property, openId, nullptr);
        };

        refresh (directMidiInputIdentifier, directMidiInputId);
        refresh (directMidiOutputIdentifier, directMidiOutputId);
    }

    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

namespace
{
    /** True when the bytes up to a terminating zero (or all of them) are well-formed UTF-8:
        every lead byte followed by the right number of continuation bytes, no overlong forms,
        no surrogates, nothing above U+10FFFF. */
    bool isWellFormedUtf8 (const juce::uint8* text, int numBytes) noexcept
    {
        for (int i = 0; i < numBytes;)
        {
            const auto lead = text[i];

            if (lead == 0)
                return true;

            const auto extra = lead < 0x80 ? 0
                             : (lead >= 0xc2 && lead <= 0xdf) ? 1
                             : (lead >= 0xe0 && lead <= 0xef) ? 2
                             : (lead >= 0xf0 && lead <= 0xf4) ? 3
                             : -1;

            if (extra < 0 || i + extra >= numBytes)
                return false;

            for (int k = 1; k <= extra; ++k)
                if ((text[i + k] & 0xc0) != 0x80)
                    return false;

            if (extra > 1)
            {
                const auto second = text[i + 1];

                if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f)
                    || (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f))
                    return false;
            }

            i += 1 + extra;
        }

        return true;
    }

    /** JUCE's XML reader can run past the end of text that is not well-formed UTF-8, so the
        text of a binary XML blob is checked before it is parsed. */
    bool hasValidXmlText (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8)
            return false;

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        const auto* text = static_cast<const juce::uint8*> (data) + 8;
        return length > 0 && isWellFormedUtf8 (text, juce::jmin (sizeInBytes - 8, length));
    }

    /** Keeps the first of attributes that appear twice in one element: the value tree would
        hold both under one name and save a different one than it reads. */
    void removeRepeatedAttributes (juce::XmlElement& element)
    {
        juce::StringArray names, values;

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            if (! names.contains (element.getAttributeName (i)))
            {
                names.add (element.getAttributeName (i));
                values.add (element.getAttributeValue (i));
            }
        }

        if (names.size() == element.getNumAttributes())
            return;

        element.removeAllAttributes();

        for (int i = 0; i < names.size(); ++i)
            element.setAttribute (names[i], values[i]);
    }
}

void OrvaneControlAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! hasValidXmlText (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    removeRepeatedAttributes (*xml);

    for (auto* child : xml->getChildIterator())
        removeRepeatedAttributes (*child);

    parameters.replaceState (juce::ValueTree::fromXml (*xml));

    // A stored value the parameter could not take as it was (out of range, not a number) is
    // written back as the parameter holds it, so that the next save is the state in force.
    for (size_t i = 0; i < juce::jmin (catalogue.size(), maxParameterSlots); ++i)
    {
        auto child = parameters.state.getChildWithProperty ("id", catalogue[i].id);

        if (child.isValid() && rawValues[i] != nullptr
            && ! juce::exactlyEqual ((float) child.getProperty ("value"), rawValues[i]->load()))
            child.setProperty ("value", rawValues[i]->load(), nullptr);
    }

    setDirectMidiInput (parameters.state[directMidiInputIdentifier].toString());
    setDirectMidiOutput (parameters.state[directMidiOutputIdentifier].toString());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvaneControlAudioProcessor();
}
