/*
 * Lets a hardware controller move the entries it is mapped to. A keyboard message triggers an
 * async update, which drains the inbox; each message goes through its lane's decoder, and a
 * finished move either completes a pending learn or is applied to the entries mapped to its
 * source. The pickups record, per entry, whether the controller has caught up with the entry's
 * value, so that a knob standing elsewhere does not make it jump. Code that edits the mappings
 * must end with mappingsChanged, which hands the inbox its new claims and tells the listeners.
 */
#include "processor/ControllerLearning.h"

#include <cmath>

namespace orvane
{

namespace
{
    // Goes to the parameter's real value and back, which lands on a value it can hold: with five
    // evenly spaced values, 0.3 becomes 0.25.
    float snap (const juce::RangedAudioParameter& parameter, float normalised)
    {
        return parameter.convertTo0to1 (parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
    }

    bool isDiscrete (const juce::RangedAudioParameter& parameter)
    {
        // JUCE reports a huge default step count for a parameter without steps of its own. More
        // than one step is needed too, as moveEntry divides by the count less one.
        const auto steps = parameter.getNumSteps();
        return steps > 1 && steps < juce::AudioProcessor::getDefaultNumParameterSteps();
    }

    juce::int64 runKeyOf (const ControllerSource& source)
    {
        // The kind starts at bit 24, the channel at bit 16, and the number lies below, so it must
        // stay under 65536. Channel 3 and number 74 give 196682 plus the kind's part.
        return ((juce::int64) source.kind << 24) | ((juce::int64) source.channel << 16) | (juce::int64) source.number;
    }
}

ControllerLearning::ControllerLearning (const EntryIndex& entriesToUse, EditHistory& historyToUse, ControllerInbox& inboxToUse,
                                        std::shared_ptr<const Clock> clockToUse, std::function<void (const juce::String&)> noteShower)
    : entries (entriesToUse),
      history (historyToUse),
      inbox (inboxToUse),
      clock (std::move (clockToUse)),
      showNote (std::move (noteShower))
{
    // Triggers that come before the update runs merge into one, so takeMoves has to empty the
    // inbox rather than take one message.
    inbox.onKeyboardMessage = [this] { triggerAsyncUpdate(); };
}

ControllerLearning::~ControllerLearning()
{
    cancelPendingUpdate();
}

//==============================================================================
void ControllerLearning::learn (const juce::String& entryId, bool joinMacro)
{
    if (entries.findIndex (entryId) >= entries.size())
        return;

    learningEntry = entryId;
    learningJoinsMacro = joinMacro;
    inbox.setLearning (true);
    showNote ("Move a knob on your controller to map it to " + entryName (entryId) + " (Escape stops)");
    sendChangeMessage();
}

void ControllerLearning::cancelLearning()
{
    if (! isLearning())
        return;

    learningEntry.clear();
    inbox.setLearning (false);
    showNote ("MIDI learn stopped: nothing mapped");
    sendChangeMessage();
}

void ControllerLearning::addToMacro (juce::String entryId, ControllerSource source)
{
    if (entries.findIndex (entryId) >= entries.size())
        return;

    map.map (entryId, source, true);
    pickups.erase (entryId);
    showNote (source.describe() + " now also moves " + entryName (entryId));
    mappingsChanged();
}

// The ID is taken by value: a reference into the mapping being removed would be gone by the time
// the note is shown.
void ControllerLearning::forget (juce::String entryId)
{
    if (! map.forget (entryId))
        return;

    pickups.erase (entryId);
    showNote (entryName (entryId) + " follows no controller now");
    mappingsChanged();
}

void ControllerLearning::forgetAll()
{
    if (map.getMappings().empty())
        return;

    map.clear();
    pickups.clear();
    mappingsChanged();
}

void ControllerLearning::setRange (const juce::String& entryId, float low, float high)
{
    if (auto* mapping = map.find (entryId))
    {
        // low may lie above high, which turns the controller's direction round. The pickup is
        // dropped because its previous target was worked out with the old range.
        mapping->low = juce::jlimit (0.0f, 1.0f, low);
        mapping->high = juce::jlimit (0.0f, 1.0f, high);
        pickups.erase (entryId);
        mappingsChanged();
    }
}

void ControllerLearning::setMode (const juce::String& entryId, ControllerMap::Mode mode)
{
    if (auto* mapping = map.find (entryId))
    {
        mapping->mode = mode;
        pickups.erase (entryId);
        mappingsChanged();
    }
}

std::optional<float> ControllerLearning::getPickupWaiting (const juce::String& entryId) const
{
    const auto found = pickups.find (entryId);

    if (found == pickups.end() || ! found->second.waiting)
        return std::nullopt;

    return found->second.controllerAt;
}

std::optional<float> ControllerLearning::getEntryPosition (const juce::String& entryId) const
{
    const auto* mapping = map.find (entryId);
    const auto* parameter = entries.getParameter (entries.findIndex (entryId));

    if (mapping == nullptr || parameter == nullptr || juce::exactlyEqual (mapping->low, mapping->high))
        return std::nullopt;

    // The way back from value to controller position: with a range of 0.2 to 0.6, a value of 0.5
    // is at 0.75. Equal ends were turned away above, as they would divide by zero.
    return juce::jlimit (0.0f, 1.0f, (parameter->getValue() - mapping->low) / (mapping->high - mapping->low));
}

float ControllerLearning::getEntryValue (const juce::String& entryId) const
{
    const auto* parameter = entries.getParameter (entries.findIndex (entryId));
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void ControllerLearning::mappingsChanged()
{
    inbox.setClaims (map.getClaims());
    sendChangeMessage();
}

juce::String ControllerLearning::entryName (const juce::String& entryId) const
{
    const auto index = entries.findIndex (entryId);
    return index < entries.size() ? entries.getSpec (index).name : entryId;
}

//==============================================================================
void ControllerLearning::handleAsyncUpdate()
{
    takeMoves();
}

void ControllerLearning::takeMoves()
{
    inbox.drain ([this] (ControllerInbox::Lane lane, const juce::MidiMessage& message) { handle (lane, message); });
}

void ControllerLearning::controllerGone()
{
    // A message sequence cut off halfway must not be completed by the next controller's messages,
    // nor may its knobs inherit the old pickups.
    for (auto& decoder : decoders)
        decoder.reset();

    pickups.clear();
}

void ControllerLearning::handle (ControllerInbox::Lane lane, const juce::MidiMessage& message)
{
    const auto move = decoders[(size_t) lane].decode (message);
    ++messagesTaken;

    if (! move.has_value())
        return;

    if (isLearning())
        finishLearning (move->source, move->position);
    else
        apply (*move);
}

void ControllerLearning::finishLearning (const ControllerSource& source, float position)
{
    const auto entryId = std::exchange (learningEntry, {});
    inbox.setLearning (false);

    map.map (entryId, source, learningJoinsMacro);

    // It takes over once it reaches the entry's value, from where it is now.
    Pickup pickup;

    // Kept in the entry's own range, so that the next move can tell whether it crossed the value:
    // a range of 0.2 to 0.6 at position 0.5 gives 0.4.
    if (const auto* mapping = map.find (entryId))
        pickup.previous = mapping->low + (mapping->high - mapping->low) * position;

    pickups[entryId] = pickup;
    showNote (source.describe() + " now moves " + entryName (entryId));
    mappingsChanged();
}

void ControllerLearning::apply (const ControllerDecoder::Move& move)
{
    map.heard (move.source);   // (a 14-bit pair shows in its name)
    std::vector<const ControllerMap::Mapping*> moved;

    for (const auto& mapping : map.getMappings())
        if (mapping.source == move.source)
            moved.push_back (&mapping);

    if (moved.empty())
        return;

    const auto name = moved.size() == 1 ? entryName (moved.front()->entryId) : move.source.describe();
    auto anyWaiting = false;

    {
        EditHistory::ScopedStep step (history, name, EditHistory::StepScope::edits, runKeyOf (move.source));

        // The |= does not short-circuit, so every mapped entry gets the move even when an earlier
        // one is still waiting.
        for (const auto* mapping : moved)
            if (auto* parameter = entries.getParameter (entries.findIndex (mapping->entryId)))
                anyWaiting |= ! moveEntry (*mapping, move, *parameter);
    }

    if (anyWaiting)
        sendChangeMessage();   // the editor shows where to turn
}

bool ControllerLearning::moveEntry (const ControllerMap::Mapping& mapping, const ControllerDecoder::Move& move,
                                    juce::RangedAudioParameter& parameter)
{
    const auto span = mapping.high - mapping.low;
    const auto current = parameter.getValue();
    auto& pickup = pickups[mapping.entryId];
    float target = current;

    if (mapping.mode != ControllerMap::Mode::absolute && move.coarseValue >= 0)
    {
        const auto steps = ControllerMap::relativeSteps (mapping.mode, move.coarseValue);
        // Relative steps count in the parameter's own steps where it has them (five values lie
        // 0.25 apart), otherwise in 127ths of the range.
        const auto unit = isDiscrete (parameter) ? 1.0f / (float) (parameter.getNumSteps() - 1) : std::abs (span) / 127.0f;
        const auto direction = span < 0.0f ? -1.0f : 1.0f;
        const auto bottom = juce::jmin (mapping.low, mapping.high), top = juce::jmax (mapping.low, mapping.high);

        // The limits pull in a value outside the range: at 0.9 with a range of 0.2 to 0.6, one
        // step of a continuous parameter, up or down, lands on 0.6.
        target = snap (parameter, juce::jlimit (bottom, top, current + direction * (float) steps * unit));
        pickup = {};
        pickup.engaged = true;
    }
    else
    {
        target = snap (parameter, mapping.low + span * move.position);

        // Moved by anything else since (the mouse, a load, the instrument), it takes over afresh.
        if (pickup.engaged && std::abs (current - pickup.written) > 1.0e-6f)
            pickup.engaged = false;

        if (! pickup.engaged)
        {
            // Reached allows half a 127th of the range, as a 7-bit knob cannot hit each value: 64
            // gives 0.5039 against 0.5. Crossed means that the last target and this one lie on
            // either side, such as 0.4 and then 0.6 with the value at 0.5; a negative previous
            // counts as no last target.
            const auto reached = std::abs (target - current) <= std::abs (span) / 254.0f + 1.0e-6f;
            const auto crossed = pickup.previous >= 0.0f && (pickup.previous - current) * (target - current) <= 0.0f;
            pickup.engaged = reached || crossed;
        }

        // Recorded while waiting too, or a later crossing could not be seen.
        pickup.previous = target;
        pickup.controllerAt = move.position;
        pickup.waiting = ! pickup.engaged;

        if (! pickup.engaged)
            return false;
    }

    if (! juce::exactlyEqual (current, target))
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (target);
        parameter.endChangeGesture();
    }

    // Read back rather than copied from target, since the next move compares the parameter's own
    // value with it to notice changes from elsewhere.
    pickup.written = parameter.getValue();
    return true;
}

//==============================================================================
void ControllerLearning::readFrom (const juce::ValueTree& tree)
{
    map.readFrom (tree, [this] (const juce::String& id) { return entries.findIndex (id) < entries.size(); });
    pickups.clear();
    mappingsChanged();
}

juce::Result ControllerLearning::exportTo (const juce::File& file) const
{
    const auto xml = map.toValueTree().createXml();

    if (xml == nullptr || ! xml->writeTo (file))
        return juce::Result::fail ("Could not write " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result ControllerLearning::importFrom (const juce::File& file)
{
    if (file.getSize() > 1024 * 1024)
        return juce::Result::fail (file.getFileName() + " is too large to be a MIDI map");

    const auto xml = juce::XmlDocument::parse (file);

    if (xml == nullptr || ! xml->hasTagName (ControllerMap::treeType.toString()))
        return juce::Result::fail (file.getFileName() + " is not a MIDI map");

    const auto tree = juce::ValueTree::fromXml (*xml);
    readFrom (tree);

    // A child that gave no mapping counts as left out: 12 children and 10 mappings give 2.
    const auto left = tree.getNumChildren() - (int) map.getMappings().size();
    showNote ("MIDI map read: " + juce::String ((int) map.getMappings().size()) + " controls mapped"
              + (left > 0 ? ", " + juce::String (left) + " left out (unknown or repeated)" : juce::String()));
    return juce::Result::ok();
}

} // namespace orvane
