#pragma once

#include "entries/EntryIndex.h"
#include "link/ControllerInbox.h"
#include "platform/Clock.h"
#include "playing/ControllerDecoder.h"
#include "playing/ControllerMap.h"
#include "sounds/EditHistory.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <map>

namespace orvane
{

/** MIDI learn: a controller's knobs (KEYBOARD IN's, or the host's MIDI input while HOST OUT is
    on) move the entries they are mapped to, exactly as the mouse would: on screen, to the
    instrument as NRPNs (through the send step, with its pacing), and into the undo history as
    one step per gesture (moves of one controller without a pause of EditHistory::runPauseMs).

    The moves come from the inbox on the message thread only; the input threads never touch
    the parameters. A controller whose position differs from its entry's value takes over only
    once it reaches or crosses it (soft takeover); until then the entry waits, and the editor
    shows it. Relative encoders move by steps and need no takeover.

    Learning waits for the next move of any controller and maps it to the entry chosen; the map
    belongs to the setup (saved with the state, never part of a sound, an A/B or an undo step).
    Message thread. */
class ControllerLearning final : private juce::AsyncUpdater, public juce::ChangeBroadcaster
{
public:
    ControllerLearning (const EntryIndex& entries, EditHistory& history, ControllerInbox& inbox, std::shared_ptr<const Clock> clock,
                        std::function<void (const juce::String&)> showNote);
    ~ControllerLearning() override;

    //==============================================================================
    /** Waits for the next controller moved and maps it to the entry (joinMacro: beside the
        controller's other entries; otherwise it leaves them). Learning another entry, or the
        same again, stops the wait first. */
    void learn (const juce::String& entryId, bool joinMacro = false);
    void cancelLearning();
    bool isLearning() const noexcept { return learningEntry.isNotEmpty(); }
    const juce::String& getLearningEntry() const noexcept { return learningEntry; }

    /** Maps an entry to a controller mapped already (one knob, several entries). The entry and
        the controller are taken by value: a caller may name them from a mapping. */
    void addToMacro (juce::String entryId, ControllerSource source);

    void forget (juce::String entryId);
    void forgetAll();

    const ControllerMap& getMap() const noexcept { return map; }
    const ControllerMap::Mapping* getMapping (const juce::String& entryId) const noexcept { return map.find (entryId); }

    /** Where the controller's ends put the entry (normalised; low above high turns it round),
        and how it counts. */
    void setRange (const juce::String& entryId, float low, float high);
    void setMode (const juce::String& entryId, ControllerMap::Mode mode);

    /** Soft takeover: where the controller is (0..1 of its travel) while it has not yet taken
        over the entry, which it will once it reaches the entry's value; nothing otherwise. */
    std::optional<float> getPickupWaiting (const juce::String& entryId) const;

    /** The entry's value as a position of its controller (0..1), for showing where to turn. */
    std::optional<float> getEntryPosition (const juce::String& entryId) const;

    /** The entry's value now (normalised). */
    float getEntryValue (const juce::String& entryId) const;

    //==============================================================================
    /** Takes what the inbox holds (the keyboard lane wakes this by itself; the host lane is
        looked at by the processor's timer). */
    void takeMoves();

    /** The controller messages taken from the inbox so far (moves, and NRPN choices). */
    int getNumMessagesTaken() const noexcept { return messagesTaken; }

    /** The controller's device went (unplugged, or another chosen): half-received pairs and
        NRPNs are forgotten, and every entry takes over afresh. */
    void controllerGone();

    //==============================================================================
    /** The saved state's form, and reading it back (unknown entries left out). */
    juce::ValueTree toValueTree() const { return map.toValueTree(); }
    void readFrom (const juce::ValueTree& tree);

    /** A map file, to share a controller's map: written, and read back in place of the map. */
    juce::Result exportTo (const juce::File& file) const;
    juce::Result importFrom (const juce::File& file);
    static constexpr const char* fileSuffix = ".orvanemap";

private:
    struct Pickup
    {
        bool engaged = false;
        bool waiting = false;        // moved, and not yet taken over
        float previous = -1.0f;      // the controller's last target (normalised), -1: none yet
        float written = -1.0f;       // what it last set the entry to
        float controllerAt = 0.0f;   // its position (0..1)
    };

    void handleAsyncUpdate() override;
    void handle (ControllerInbox::Lane lane, const juce::MidiMessage& message);
    void finishLearning (const ControllerSource& source, float position);
    void apply (const ControllerDecoder::Move& move);
    bool moveEntry (const ControllerMap::Mapping& mapping, const ControllerDecoder::Move& move, juce::RangedAudioParameter& parameter);
    void mappingsChanged();
    juce::String entryName (const juce::String& entryId) const;

    const EntryIndex& entries;
    EditHistory& history;
    ControllerInbox& inbox;
    std::shared_ptr<const Clock> clock;
    std::function<void (const juce::String&)> showNote;

    ControllerMap map;
    std::array<ControllerDecoder, 2> decoders;   // one per lane
    std::map<juce::String, Pickup> pickups;
    juce::String learningEntry;
    bool learningJoinsMacro = false;
    int messagesTaken = 0;

    JUCE_DECLARE_NON_COPYABLE (ControllerLearning)
};

} // namespace orvane
