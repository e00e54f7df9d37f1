/*
 * Tests the text of a binary state blob byte by byte before JUCE parses it, then tidies the XML
 * that comes out. readCheckedXml runs the steps in the order they depend on: raw bytes, parse,
 * root tag, repeated attributes. Nothing is shared between calls.
 */
#include "processor/SavedStateChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvane
{

namespace SavedStateChecks
{
    bool isWellFormedUtf8 (const juce::uint8* text, int numBytes) noexcept
    {
        for (int i = 0; i < numBytes;)
        {
            const auto lead = text[i];

            if (lead == 0)
                return true;

            // 0xc0 and 0xc1 could only start overlong forms and 0xf5 upwards would pass U+10FFFF,
            // so they get -1, as does a continuation byte in the lead's place.
            const auto extra = lead < 0x80                      ? 0
                               : (lead >= 0xc2 && lead <= 0xdf) ? 1
                               : (lead >= 0xe0 && lead <= 0xef) ? 2
                               : (lead >= 0xf0 && lead <= 0xf4) ? 3
                                                                : -1;

            if (extra < 0 || i + extra >= numBytes)
                return false;

            for (int k = 1; k <= extra; ++k)
                if ((text[i + k] & 0xc0) != 0x80)
                    return false;

            // The first continuation byte settles these: e0 9f bf would be U+07FF in three bytes,
            // ed a0 80 is the surrogate U+D800 and f4 90 80 80 is U+110000.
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

    bool hasValidXmlText (const void* data, int sizeInBytes) noexcept
    {
        if (data == nullptr || sizeInBytes <= 8)
            return false;

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        const auto* text = static_cast<const juce::uint8*> (data) + 8;
        // A stated length of 2^31 or more turns negative in the cast and is refused. The shorter
        // size counts: 108 bytes with a stated length of 500 have 100 checked.
        return length > 0 && isWellFormedUtf8 (text, juce::jmin (sizeInBytes - 8, length));
    }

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

        // setAttribute would change the first copy of a name and leave the second, so the list is
        // rebuilt from empty: a=1 b=2 a=3 becomes a=1 b=2.
        element.removeAllAttributes();

        for (int i = 0; i < names.size(); ++i)
            element.setAttribute (names[i], values[i]);
    }

    std::unique_ptr<juce::XmlElement> readCheckedXml (const void* data, int sizeInBytes, const juce::Identifier& rootTag)
    {
        if (! hasValidXmlText (data, sizeInBytes))
            return {};

        auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

        if (xml == nullptr || ! xml->hasTagName (rootTag.toString()))
            return {};

        removeRepeatedAttributes (*xml);

        for (auto* child : xml->getChildIterator())
            removeRepeatedAttributes (*child);

        return xml;
    }
}

} // namespace orvane
