/*
 * Plays notes from the on-screen keys and from a MIDI keyboard, and remembers what it has left on
 * so that it can be ended later. Everything sent passes through one method, which first updates
 * 16-bit masks with a bit per channel and then picks the route: straight to the writer, or through
 * the sender's queue. What the keyboard plays is also recorded in a separate set of masks, which a
 * later refresh copies to the on-screen keys. The masks are atomic because the input callback and
 * the message thread both use them.
 */
#include "playing/NotePlayer.h"

#include <functional>

namespace orvane
{

namespace
{
    juce::uint16 channelBit (int channel) noexcept
    {
        // Channel 1 is bit 0 and channel 16 is bit 15, so channel 10 gives 0x0200. The clamp keeps
        // the shift within 16 bits.
        return (juce::uint16) (1u << (juce::jlimit (1, 16, channel) - 1));
    }
}

NotePlayer::NotePlayer (MidiSender& senderToUse, DirectOutputWriter& writerToUse, const EntryIndex& entriesToUse,
                        ControllerInbox& controllerInbox, std::function<bool()> sendsDirectly)
    : sender (senderToUse),
      writer (writerToUse),
      entries (entriesToUse),
      controllers (controllerInbox),
      canSendDirectly (std::move (sendsDirectly))
{
    keyboardState.addListener (this);
}

NotePlayer::~NotePlayer()
{
    keyboardState.removeListener (this);
}

void NotePlayer::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int note, float velocity)
{
    // Keys pressed only to show incoming notes go through the same keyboard state on another
    // channel and come back here. Without this test, a note from the MIDI keyboard would be sent a
    // second time.
    if (midiChannel == playedHere)
        noteOn (note, velocity);
}

void NotePlayer::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int note, float)
{
    if (midiChannel == playedHere)
        noteOff (note);
}

void NotePlayer::updateShownNotes()
{
    for (int note = 0; note < 128; ++note)
    {
        const auto playing = isShownAsPlaying (note);

        // Stores the new state and compares it with the old one, so the keyboard state is told
        // only of changes.
        if (std::exchange (shown[(size_t) note], playing) == playing)
            continue;

        if (playing)
            keyboardState.noteOn (shownOnly, note, 1.0f);
        else
            keyboardState.noteOff (shownOnly, note, 0.0f);
    }
}

void NotePlayer::noteOn (int note, float velocity)
{
    // The velocity is kept to at least 1/127, because a MIDI note-on with velocity 0 means
    // note-off.
    if (juce::isPositiveAndBelow (note, 128))
        send (Lane::messageThread, juce::MidiMessage::noteOn (entries.getMidiChannel(), note, juce::jlimit (1.0f / 127.0f, 1.0f, velocity)));
}

void NotePlayer::noteOff (int note)
{
    if (! juce::isPositiveAndBelow (note, 128))
        return;

    // On every channel the note was started on: the channel may have changed since.
    const auto channels = held[(size_t) note].load();

    // If note 60 was started on channel 1 and again on channel 2 after a change, its mask is 3 and
    // both channels get a note-off. The loop works on a copy of the mask, as each send clears a
    // bit in the original.
    for (int channel = 1; channel <= 16; ++channel)
        if ((channels & channelBit (channel)) != 0)
            send (Lane::messageThread, juce::MidiMessage::noteOff (channel, note));
}

void NotePlayer::endAllNotes()
{
    for (int note = 0; note < 128; ++note)
        if (held[(size_t) note].load() != 0)
            noteOff (note);

    restControllers();
}

void NotePlayer::restControllers()
{
    // A pedal left down keeps the notes just ended sounding: it goes up after them.
    const auto rest = [this] (std::atomic<juce::uint16>& channels, const std::function<juce::MidiMessage (int)>& atRest) {
        // Only channels whose controller is away from rest get a message. Sending it clears the
        // bit, so a second call straight after sends nothing more.
        for (int channel = 1; channel <= 16; ++channel)
            if ((channels.load() & channelBit (channel)) != 0)
                send (Lane::messageThread, atRest (channel));
    };

    // These values must be ones that remember() counts as at rest, such as 8192 for a centred
    // wheel; otherwise the bits would stay set and be sent again on the next call.
    rest (pedalDown, [] (int channel) { return juce::MidiMessage::controllerEvent (channel, 64, 0); });
    rest (bent, [] (int channel) { return juce::MidiMessage::pitchWheel (channel, 8192); });
    rest (modulated, [] (int channel) { return juce::MidiMessage::controllerEvent (channel, 1, 0); });
    rest (pressed, [] (int channel) { return juce::MidiMessage::channelPressureChange (channel, 0); });
}

void NotePlayer::sendAllNotesOff()
{
    const auto channel = entries.getMidiChannel();
    send (Lane::messageThread, juce::MidiMessage::allNotesOff (channel));

    // The all-notes-off message does not change the held masks when it is sent, so its channel is
    // cleared from each note here. Notes held on other channels stay recorded.
    for (auto& channels : held)
        channels.fetch_and ((juce::uint16) ~channelBit (channel));

    restControllers();
}

bool NotePlayer::isHoldingNotes() const noexcept
{
    return std::any_of (held.begin(), held.end(), [] (const auto& channels) { return channels.load() != 0; });
}

bool NotePlayer::isPlayable (const juce::MidiMessage& message) noexcept
{
    return message.isNoteOnOrOff() || message.isPitchWheel() || message.isAftertouch() || message.isChannelPressure()
           || message.isControllerOfType (1) || message.isControllerOfType (64);
}

bool NotePlayer::playFromKeyboard (const juce::MidiMessage& message)
{
    if (! isPlayable (message))
        return false;

    auto onChannel = message;
    // The keyboard's own channel is replaced by the current one in a copy, and both sending and
    // showing use that copy.
    onChannel.setChannel (entries.getMidiChannel());
    send (Lane::keyboardInput, onChannel);
    showIncoming (onChannel);
    return true;
}

void NotePlayer::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    writer.getTrafficTap().record (MidiTrafficTap::Port::keyboardIn, message);

    // The inbox is offered the message first; one that it accepts is not played as well. Recording
    // comes before this, so the traffic tap gets messages of both sorts.
    if (! controllers.offer (ControllerInbox::Lane::keyboardIn, message))
        playFromKeyboard (message);
}

void NotePlayer::showIncoming (const juce::MidiMessage& message) noexcept
{
    // JUCE does not count a note-on with velocity 0 as isNoteOn() but does count it as
    // isNoteOff(), so keyboards that end notes that way clear the bit.
    if (message.isNoteOn())
        incoming[(size_t) message.getNoteNumber()].fetch_or (channelBit (message.getChannel()));
    else if (message.isNoteOff())
        incoming[(size_t) message.getNoteNumber()].fetch_and ((juce::uint16) ~channelBit (message.getChannel()));
    else if (message.isAllNotesOff() || message.isAllSoundOff())
        for (auto& channels : incoming)
            channels.fetch_and ((juce::uint16) ~channelBit (message.getChannel()));
}

bool NotePlayer::isShownAsPlaying (int note) const noexcept
{
    return juce::isPositiveAndBelow (note, 128) && incoming[(size_t) note].load() != 0;
}

void NotePlayer::remember (const juce::MidiMessage& message) noexcept
{
    const auto bit = channelBit (message.getChannel());
    const auto follow = [] (std::atomic<juce::uint16>& channels, juce::uint16 channelBitToSet, bool isSet) {
        if (isSet)
            channels.fetch_or (channelBitToSet);
        else
            channels.fetch_and ((juce::uint16) ~channelBitToSet);
    };

    // Notes follow the same velocity 0 rule as above. The pedal counts as down from 64, half of
    // its range, while the modulation wheel and pressure count from 1.
    if (message.isNoteOnOrOff())
        follow (held[(size_t) message.getNoteNumber()], bit, message.isNoteOn());
    else if (message.isControllerOfType (64))
        follow (pedalDown, bit, message.getControllerValue() >= 64);
    else if (message.isControllerOfType (1))
        follow (modulated, bit, message.getControllerValue() > 0);
    else if (message.isPitchWheel())
        follow (bent, bit, message.getPitchWheelValue() != 8192);
    else if (message.isChannelPressure())
        follow (pressed, bit, message.getChannelPressureValue() > 0);
}

void NotePlayer::send (Lane lane, const juce::MidiMessage& message)
{
    // Recorded before the route is chosen, so notes and controllers can be ended later whichever
    // way they went out.
    remember (message);

    // Only the message thread's lane can be diverted to the sender; keyboard input goes straight
    // to the writer even when direct sending is off.
    if (lane == Lane::messageThread && ! canSendDirectly())
    {
        // Inside a host with HOST OUT on: through the sender, to the host's MIDI output.
        if (sender.queueMessage (message))
            writer.wake();

        return;
    }

    // These bytes bypass the sender's queue, so it is told their number separately.
    sender.countBytesSentElsewhere (message.getRawDataSize());
    writer.sendNow (lane, message);
}

} // namespace orvane
