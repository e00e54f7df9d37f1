#include "platform/JuceMidiDeviceAccess.h"

#include "platform/VirtualInstrumentDeviceAccess.h"

#include <cstdlib>

namespace orvane
{

namespace
{
    class JuceInput final : public MidiInputDevice
    {
    public:
        explicit JuceInput (std::unique_ptr<juce::MidiInput> inputToUse) : input (std::move (inputToUse)) {}

        void start() override
        {
            if (input != nullptr)
                input->start();
        }

        // On Linux juce::MidiInput::stop only clears a flag and a callback already running
        // goes on; deleting the input takes the backend's lock and so waits for it. The input
        // cannot be started again.
        void stop() override
        {
            if (input != nullptr)
                input->stop();

            input.reset();
        }

    private:
        std::unique_ptr<juce::MidiInput> input;
    };

    class JuceOutput final : public MidiOutputDevice
    {
    public:
        explicit JuceOutput (std::unique_ptr<juce::MidiOutput> outputToUse) : output (std::move (outputToUse)) {}

        void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

    private:
        std::unique_ptr<juce::MidiOutput> output;
    };
}

JuceMidiDeviceAccess::JuceMidiDeviceAccess() = default;

JuceMidiDeviceAccess::~JuceMidiDeviceAccess()
{
    // A broadcast already on its way finds this object gone.
    *alive = false;

    // JUCE keeps its device-list connections for the message thread alone: a host that deletes
    // the plug-in on a thread of its own (with the message thread held) lets the connection go
    // there, once the message thread runs again.
    if (connected && ! juce::MessageManager::existsAndIsCurrentThread())
    {
        auto leaving = std::make_shared<juce::MidiDeviceListConnection> (std::move (connection));
        juce::MessageManager::callAsync ([leaving] {});
    }
}

void JuceMidiDeviceAccess::listenerAdded()
{
    if (! connected)
        connection = juce::MidiDeviceListConnection::make ([this, isAlive = alive] {
            if (*isAlive)
                notifyDevicesChanged();
        });

    connected = true;
}

juce::Array<juce::MidiDeviceInfo> JuceMidiDeviceAccess::getAvailableInputs()
{
    return juce::MidiInput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> JuceMidiDeviceAccess::getAvailableOutputs()
{
    return juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<MidiInputDevice> JuceMidiDeviceAccess::openInput (const juce::String& identifier, juce::MidiInputCallback& callback)
{
    if (auto input = juce::MidiInput::openDevice (identifier, &callback))
        return std::make_unique<JuceInput> (std::move (input));

    return {};
}

std::unique_ptr<MidiOutputDevice> JuceMidiDeviceAccess::openOutput (const juce::String& identifier)
{
    if (auto output = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutput> (std::move (output));

    return {};
}

std::unique_ptr<MidiDeviceAccess> createDefaultMidiDeviceAccess()
{
    auto system = std::make_unique<JuceMidiDeviceAccess>();

    if (const auto* setting = std::getenv ("ORVANE_VIRTUAL_INSTRUMENT"))
    {
        auto access = std::make_unique<VirtualInstrumentDeviceAccess> (std::move (system));
        access->getInstrument().setReportingActivity (juce::String (setting) == "verbose");

        if (const auto* unplugFile = std::getenv ("ORVANE_VIRTUAL_INSTRUMENT_UNPLUG_FILE"))
            access->followUnplugFile (juce::File (unplugFile));

        if (const auto* keys = std::getenv ("ORVANE_VIRTUAL_INSTRUMENT_KEYS"))
        {
            juce::Array<int> notes;

            for (const auto& token : juce::StringArray::fromTokens (keys, " ,", {}))
                if (token.containsOnly ("0123456789") && token.isNotEmpty())
                    notes.add (token.getIntValue());

            access->playKeysInALoop (notes);
        }

        return access;
    }

    return system;
}

} // namespace orvane
