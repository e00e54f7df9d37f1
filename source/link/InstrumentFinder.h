#pragma once

#include "platform/Clock.h"
#include "platform/MidiDeviceAccess.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace orvane
{

/** FIND: the MIDI output and input the instrument is on.

    First every candidate output is asked at once for a patch dump (the instrument's own
    request, nothing else), and every candidate input is listened to: the inputs on which a
    valid patch dump comes back within the answer time are an instrument's. Then, for each of
    those inputs, the outputs are asked one at a time (the one of the same name first) until
    the answer comes back on that input: that output and that input are a pair. Echoes, other
    SysEx, devices that cannot be opened or vanish while asked are no answer. What comes back
    only identifies the instrument: nothing here applies it.

    Threads: the message thread, but for the inputs' callback, which only keeps what arrives
    under a lock that is never held while a device is opened or deleted.
*/
class InstrumentFinder final : private juce::Timer, private juce::AsyncUpdater
{
public:
    /** An output and an input on which the instrument answers. */
    struct Pair
    {
        juce::MidiDeviceInfo output, input;

        /** "USB MIDI 2 / USB MIDI 2": the output's name, then the input's. */
        juce::String describe() const;
    };

    /** What a search leaves out and how long it waits. */
    struct Settings
    {
        juce::StringArray excludedInputs;   // identifiers of inputs in use for something else (KEYBOARD IN)
        juce::StringArray excludedNames;    // devices of these names are neither asked nor heard
        int channel = 1;                    // the request's channel (the instrument answers on any)
        double answerTimeMs = 2000.0;       // how long after its request an answer may come
    };

    enum class Outcome
    {
        found,       // one pair or more: getFound()
        nothing,     // nothing answered
        cancelled
    };

    InstrumentFinder (MidiDeviceAccess& access, const Clock& clock);
    ~InstrumentFinder() override;

    /** Starts a search (a running one is cancelled first). */
    void start (const Settings& settings);

    /** Ends a running search; nothing is found. */
    void cancel();

    bool isRunning() const noexcept { return phase != Phase::idle; }

    /** What the search is doing or found, for the status line. */
    const juce::String& getProgressText() const noexcept { return progress; }

    /** The pairs of the last search, in the order of their inputs. */
    const std::vector<Pair>& getFound() const noexcept { return found; }

    /** Called on the message thread whenever the progress text changes, and when a request is
        about to go (with the time until which its answer may come): answers that also reach
        the link's own input are then only the instrument identifying itself. */
    std::function<void()> onProgress;
    std::function<void (double answersUntilMs)> onAsking;

    /** Called once a search ends, after its devices are closed. */
    std::function<void (Outcome)> onFinished;

    /** Takes what arrived and moves on as far as the clock allows (the timer calls it, and an
        answer's arrival). */
    void update();

private:
    enum class Phase
    {
        idle,
        asking,    // every output asked at once: which inputs answer?
        pairing    // one output at a time: which output does an answering input answer?
    };

    struct Listened;

    void timerCallback() override { update(); }
    void handleAsyncUpdate() override { update(); }
    void ask (const std::vector<size_t>& outputIndices);
    std::vector<size_t> takeAnsweringInputs();
    void startPairing();
    void askNextCandidate();
    void finish (Outcome outcome);
    void closeDevices();
    void setProgress (const juce::String& text);
    double now() const noexcept { return clock.getMillisecondCounter(); }

    MidiDeviceAccess& access;
    const Clock& clock;
    Settings settings;
    Phase phase = Phase::idle;
    juce::String progress;

    juce::Array<juce::MidiDeviceInfo> outputs;
    std::vector<std::unique_ptr<MidiOutputDevice>> openOutputs;   // by output index; nullptr where it did not open
    std::vector<std::unique_ptr<Listened>> inputs;

    std::vector<size_t> answeringInputs;   // found by asking every output
    size_t pairingInput = 0;                // index into answeringInputs
    std::vector<size_t> candidates;         // outputs still to ask for it, next first
    double askedAtMs = 0.0;

    std::vector<Pair> found;

    JUCE_DECLARE_NON_COPYABLE (InstrumentFinder)
};

} // namespace orvane
