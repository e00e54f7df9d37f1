/*
 * Splits entry identifiers into a family, a number and a field, and builds them from a number and
 * a field. Both directions share one set of prefixes, so a prefix changed here changes in building
 * and reading alike. Reading tries the families one after the other and takes the first that fits
 * completely; building joins the pieces without checking them. No state is kept, and an identifier
 * that fits nothing is returned as other rather than as an error.
 */
#include "parameters/EntryIds.h"

namespace orvane
{

namespace
{
    constexpr const char* operatorPrefix = "op";
    constexpr const char* lfoPrefix = "lfo";
    constexpr const char* linkPrefix = "link_lfo";
    constexpr const char* stepPrefix = "arp_step_";

    // Exclusive upper limits for reading: operators 0..3, LFOs 0..2 and steps 0..15 are accepted.
    constexpr int numOperators = 4;
    constexpr int numLfos = 3;
    constexpr int numSteps = 16;

    /** The number after a prefix and the rest after the "_" that follows it ("op2_level" with
        "op": 2 and "level"); the number must be below the limit. */
    bool readNumbered (const juce::String& id, const char* prefix, int limit, bool needsField,
                       int& number, juce::String& field)
    {
        if (! id.startsWith (prefix))
            return false;

        const auto start = juce::String (prefix).length();
        const auto digits = id.substring (start).initialSectionContainingOnly ("0123456789");

        // Two digits are enough for the largest limit, 16, so a longer run is refused before it is
        // turned into a number.
        if (digits.isEmpty() || digits.length() > 2 || ! juce::isPositiveAndBelow (digits.getIntValue(), limit))
            return false;

        const auto after = start + digits.length();

        // For "op2" the position after the digits is the end of the text, where JUCE returns a
        // null character, so it fails like a wrong separator. Without a field the digits must end
        // the identifier: "arp_step_3_x" is refused.
        if (needsField ? id[after] != '_' : after != id.length())
            return false;

        field = needsField ? id.substring (after + 1) : juce::String();

        if (needsField && field.isEmpty())
            return false;

        // Written last, so a failed attempt leaves the index in the caller's Parts at -1.
        number = digits.getIntValue();
        return true;
    }

    juce::String numbered (const char* prefix, const juce::String& number, const juce::String& field)
    {
        return prefix + number + (field.isEmpty() ? juce::String() : "_" + field);
    }

    juce::String numbered (const char* prefix, int number, const juce::String& field)
    {
        return numbered (prefix, juce::String (number), field);
    }

    const char* prefixOf (EntryIds::Parts::Family family)
    {
        using Family = EntryIds::Parts::Family;

        switch (family)
        {
            case Family::operatorField: return operatorPrefix;
            case Family::lfoField:      return lfoPrefix;
            case Family::link:          return linkPrefix;
            case Family::step:          return stepPrefix;
            case Family::other:         break;
        }

        return "";
    }
}

namespace EntryIds
{
    // The index is not checked here: ofOperator (9, "level") gives "op9_level", which parse reads
    // as other.
    juce::String ofOperator (int operatorIndex, const juce::String& field) { return numbered (operatorPrefix, operatorIndex, field); }
    juce::String ofLfo (int lfoIndex, const juce::String& field) { return numbered (lfoPrefix, lfoIndex, field); }
    juce::String ofLink (int lfoIndex, const juce::String& targetId) { return numbered (linkPrefix, lfoIndex, targetId); }
    juce::String ofStep (int stepIndex) { return numbered (stepPrefix, stepIndex, {}); }

    Parts parse (const juce::String& id)
    {
        using Family = Parts::Family;
        Parts parts;

        // The link prefix first: "link_lfo0_op1_level" also holds an operator's field.
        const struct
        {
            const char* prefix;
            int limit;
            bool needsField;
            Family family;
        } families[] {
            { linkPrefix, numLfos, true, Family::link },
            { stepPrefix, numSteps, false, Family::step },
            { operatorPrefix, numOperators, true, Family::operatorField },
            { lfoPrefix, numLfos, true, Family::lfoField },
        };

        for (const auto& f : families)
        {
            if (readNumbered (id, f.prefix, f.limit, f.needsField, parts.index, parts.field))
            {
                parts.family = f.family;
                return parts;
            }
        }

        return {};
    }

    juce::String pattern (const juce::String& id)
    {
        const auto parts = parse (id);
        // Only the identifier's own number is replaced: "link_lfo0_op1_level" becomes
        // "link_lfo#_op1_level", as the target's id is kept whole in the field.
        return parts.family == Parts::Family::other ? id : numbered (prefixOf (parts.family), "#", parts.field);
    }
}

} // namespace orvane
