/*
 * Finds which MIDI outputs and inputs belong together by requesting patch dumps and watching where
 * they come back. The search is a small state machine: start opens the devices and asks all open
 * outputs at once, then update, driven by a 20 ms timer and by arriving dumps, collects the
 * answering inputs and goes through startPairing and askNextCandidate until each of them is paired
 * or out of candidates. Device threads share only the queue in each Listened, behind its lock; the
 * other state belongs to the message thread. A search ends in finish, which closes the devices
 * before it reports.
 */
#include "link/InstrumentFinder.h"

#include "parameters/InstrumentDump.h"
#include "parameters/InstrumentProtocol.h"
#include "parameters/ParameterCatalogue.h"

#include <algorithm>
#include <set>

namespace orvane
{

/** An input being listened to: what arrives on it that looks like a patch dump is kept until
    the message thread reads it. */
struct InstrumentFinder::Listened final : private juce::MidiInputCallback
{
    Listened (juce::MidiDeviceInfo infoToUse, juce::AsyncUpdater& ownerToTell)
        : info (std::move (infoToUse)),
          owner (ownerToTell)
    {
    }

    // Members are destroyed in reverse order of declaration, so arrived and lock would go before
    // device, and a callback still running would use them after their end. Resetting the device
    // first rules that out.
    ~Listened() override
    {
        // Deleting the device waits for a callback that is running; the lock is not held here.
        device.reset();
    }

    bool open (MidiDeviceAccess& devices)
    {
        device = devices.openInput (info.identifier, *this);

        if (device != nullptr)
            device->start();

        return device != nullptr;
    }

    /** The patch dumps that arrived since the last call, checked whole. */
    int takeValidDumps()
    {
        std::vector<std::vector<juce::uint8>> taken;

        {
            // The swap empties the queue and holds the lock only briefly, so the device's thread
            // does not wait while the dumps are parsed below.
            const std::lock_guard<std::mutex> guard (lock);
            taken.swap (arrived);
        }

        return (int) std::count_if (taken.begin(), taken.end(), [] (const auto& bytes) { return isInstrumentsSound (bytes); });
    }

    /** Whether a message is a patch dump as the instrument sends it: whole, and carrying the
        entries of a sound (SysEx that only has the instrument's header is not). */
    static bool isInstrumentsSound (const std::vector<juce::uint8>& bytes)
    {
        const auto dump = InstrumentDump::parse (bytes.data(), (int) bytes.size());

        if (! dump.has_value() || dump->kind != InstrumentDump::Kind::patch)
            return false;

        static const auto known = [] {
            std::set<int> numbers;

            for (const auto& spec : getParameterCatalogue())
                if (spec.inPatchDump && spec.nrpn >= 0)
                    numbers.insert (spec.nrpn);

            return numbers;
        }();

        const auto numKnown = std::count_if (dump->entries.begin(), dump->entries.end(), [] (const auto& e) { return known.count (e.number) > 0; });
        // Half of the catalogue's patch numbers, rounded down, is enough: with 101 known numbers,
        // 50 entries that match pass and 49 do not.
        return numKnown >= (long) known.size() / 2;
    }

    juce::MidiDeviceInfo info;
    std::unique_ptr<MidiInputDevice> device;

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // The device's thread: only the instrument's patch dumps are kept, to be checked later.
        if (! message.isSysEx())
            return;

        const auto* data = message.getRawData();
        const auto size = message.getRawDataSize();

        if (InstrumentProtocol::classifySysex (data, size) != InstrumentProtocol::SysexKind::patchDump)
            return;

        {
            const std::lock_guard<std::mutex> guard (lock);

            // A full queue drops the newcomer without a trigger. The next takeValidDumps empties
            // the queue, and collecting resumes.
            if (arrived.size() >= maxKept)
                return;

            arrived.emplace_back (data, data + size);
        }

        // Triggers that come before the message thread gets round to them merge into one update,
        // which is enough because takeValidDumps takes the whole queue.
        owner.triggerAsyncUpdate();
    }

    static constexpr size_t maxKept = 16;   // a device that floods is no instrument

    juce::AsyncUpdater& owner;
    std::mutex lock;
    std::vector<std::vector<juce::uint8>> arrived;
};

//==============================================================================
juce::String InstrumentFinder::Pair::describe() const
{
    return output.name + " / " + input.name;
}

InstrumentFinder::InstrumentFinder (MidiDeviceAccess& accessToUse, const Clock& clockToUse)
    : access (accessToUse),
      clock (clockToUse)
{
}

// The inputs are closed before the pending update is cancelled, since a callback can trigger a new
// one for as long as its device is open. onFinished is not called from here.
InstrumentFinder::~InstrumentFinder()
{
    stopTimer();
    closeDevices();
    cancelPendingUpdate();
}

void InstrumentFinder::start (const Settings& settingsToUse)
{
    if (isRunning())
        cancel();

    settings = settingsToUse;
    found.clear();
    answeringInputs.clear();
    pairingInput = 0;
    candidates.clear();

    const auto excluded = [this] (const juce::MidiDeviceInfo& device) {
        return device.identifier.isEmpty() || settings.excludedNames.contains (device.name);
    };

    // Only the device infos are cleared here: inputs and openOutputs were already emptied by the
    // finish of the search before.
    outputs.clear();

    for (const auto& output : access.getAvailableOutputs())
        if (! excluded (output))
            outputs.add (output);

    for (const auto& input : access.getAvailableInputs())
    {
        if (excluded (input) || settings.excludedInputs.contains (input.identifier))
            continue;

        // Held by pointer because the device keeps a reference to this callback, which must not
        // move when the vector grows. The cast is made here because the base is private and
        // make_unique could not convert to it.
        auto listened = std::make_unique<Listened> (input, static_cast<juce::AsyncUpdater&> (*this));

        if (listened->open (access))
            inputs.push_back (std::move (listened));
    }

    // An output that fails to open keeps its place as nullptr, so one index serves both outputs
    // and openOutputs. Inputs that fail are left out instead, as each carries its own info.
    for (const auto& output : outputs)
        openOutputs.push_back (access.openOutput (output.identifier));

    const auto numOpen = std::count_if (openOutputs.begin(), openOutputs.end(), [] (const auto& o) { return o != nullptr; });

    if (numOpen == 0 || inputs.empty())
    {
        setProgress (numOpen == 0 ? "FIND: there is no MIDI output to ask. Connect the instrument and try again."
                                  : "FIND: there is no MIDI input to listen on. Connect the instrument's MIDI out and try again.");
        finish (Outcome::nothing);
        return;
    }

    phase = Phase::asking;
    std::vector<size_t> every;

    for (size_t i = 0; i < openOutputs.size(); ++i)
        if (openOutputs[i] != nullptr)
            every.push_back (i);

    ask (every);
    setProgress ("FIND: asking " + juce::String ((int) numOpen) + (numOpen == 1 ? " output" : " outputs") + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")));
    startTimer (20);
}

void InstrumentFinder::cancel()
{
    if (! isRunning())
        return;

    setProgress ("FIND cancelled: nothing was changed.");
    finish (Outcome::cancelled);
}

// One start time serves the whole round, and onAsking hears the deadline before the first message
// leaves. Asked at 10000 with the default 2000 ms, the deadline is 12000.
void InstrumentFinder::ask (const std::vector<size_t>& outputIndices)
{
    askedAtMs = now();

    if (onAsking)
        onAsking (askedAtMs + settings.answerTimeMs);

    for (auto index : outputIndices)
        if (auto& output = openOutputs[index]; output != nullptr)
            for (const auto& message : InstrumentProtocol::makeDumpRequestMessages (settings.channel))
                output->sendMessageNow (message);
}

// Empties the queues of all inputs, not just those that answered, so a dump is counted in one call
// at most.
std::vector<size_t> InstrumentFinder::takeAnsweringInputs()
{
    std::vector<size_t> answering;

    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i]->takeValidDumps() > 0)
            answering.push_back (i);

    return answering;
}

void InstrumentFinder::update()
{
    if (phase == Phase::asking)
    {
        for (auto input : takeAnsweringInputs())
            if (std::find (answeringInputs.begin(), answeringInputs.end(), input) == answeringInputs.end())
                answeringInputs.push_back (input);

        // The full answer time is waited out even after a first answer, because further inputs may
        // still answer.
        if (now() - askedAtMs >= settings.answerTimeMs)
            startPairing();

        return;
    }

    if (phase != Phase::pairing)
        return;

    // While pairing waits, pairingInput is a valid index and candidates is not empty: startPairing
    // and askNextCandidate either ask a candidate or finish the search.
    const auto listenedTo = answeringInputs[pairingInput];
    const auto answering = takeAnsweringInputs();

    // Checked before the clock, so a dump already queued when the time runs out still counts. The
    // pair copies both infos and so outlives the closed devices.
    if (std::find (answering.begin(), answering.end(), listenedTo) != answering.end())
    {
        found.push_back ({ outputs[candidates.front()], inputs[listenedTo]->info });
        ++pairingInput;
        startPairing();
    }
    else if (now() - askedAtMs >= settings.answerTimeMs)
    {
        candidates.erase (candidates.begin());
        askNextCandidate();
    }
}

// Begins the next answering input, or ends the search when none is left. It and askNextCandidate
// call each other, but pairingInput grows on each such round, so the recursion ends.
void InstrumentFinder::startPairing()
{
    phase = Phase::pairing;

    if (pairingInput >= answeringInputs.size())
    {
        if (found.empty())
            setProgress ("FIND: no instrument answered. Check that the instrument is switched on and that both MIDI cables "
                         "(its MIDI out and its MIDI in) reach this computer; the MIDI channel does not matter for FIND.");
        else if (found.size() == 1)
            setProgress ("FIND: found on " + found.front().describe() + ".");
        else
            setProgress ("FIND: " + juce::String ((int) found.size()) + " instruments answered: choose one.");

        finish (found.empty() ? Outcome::nothing : Outcome::found);
        return;
    }

    // The output of the same name as the input first: a USB instrument's two ports share it.
    const auto& inputName = inputs[answeringInputs[pairingInput]]->info.name;
    candidates.clear();

    for (size_t i = 0; i < openOutputs.size(); ++i)
        if (openOutputs[i] != nullptr)
            candidates.push_back (i);

    // Stable, so the other outputs keep their order: for an input named B and outputs A, B, C, the
    // indices 0, 1, 2 become 1, 0, 2.
    std::stable_partition (candidates.begin(), candidates.end(), [&] (size_t i) { return outputs[(int) i].name == inputName; });

    // An output already paired with another input belongs to another instrument.
    candidates.erase (std::remove_if (candidates.begin(), candidates.end(),
                                      [this] (size_t i) {
                                          return std::any_of (found.begin(), found.end(), [&] (const Pair& p) {
                                              return p.output.identifier == outputs[(int) i].identifier;
                                          });
                                      }),
                      candidates.end());

    setProgress ("FIND: an answer came on " + inputName + juce::String (juce::CharPointer_UTF8 ("; finding its output\xe2\x80\xa6")));
    askNextCandidate();
}

void InstrumentFinder::askNextCandidate()
{
    if (candidates.empty())
    {
        // Its answer came, but to none of the outputs alone (it answered something else).
        ++pairingInput;
        startPairing();
        return;
    }

    takeAnsweringInputs();   // what came before this request does not count for it
    ask ({ candidates.front() });
}

// The phase is idle and the devices are closed before onFinished runs, so its handler sees a
// finished search. As in the destructor, pending updates are cancelled only once no input can
// trigger more.
void InstrumentFinder::finish (Outcome outcome)
{
    stopTimer();
    phase = Phase::idle;
    closeDevices();
    cancelPendingUpdate();

    if (onFinished)
        onFinished (outcome);
}

void InstrumentFinder::closeDevices()
{
    inputs.clear();
    openOutputs.clear();
}

void InstrumentFinder::setProgress (const juce::String& text)
{
    progress = text;

    if (onProgress)
        onProgress();
}

} // namespace orvane
