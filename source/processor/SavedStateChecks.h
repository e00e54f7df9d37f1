#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** Checks a saved state needs before JUCE reads it and after, so that a damaged or hostile blob
    can neither crash the reader nor leave a state that saves differently from how it reads.
    Plain functions of the bytes and the XML; any thread.
*/
namespace SavedStateChecks
{
    /** True when the bytes up to a terminating zero (or all of them) are well-formed UTF-8:
        every lead byte followed by the right number of continuation bytes, no overlong forms,
        no surrogates, nothing above U+10FFFF. */
    bool isWellFormedUtf8 (const juce::uint8* text, int numBytes) noexcept;

    /** True when a binary XML blob ("VC2!", length, text) has a text JUCE's XML reader may be
        given: JUCE's reader can run past the end of text that is not well-formed UTF-8. */
    bool hasValidXmlText (const void* data, int sizeInBytes) noexcept;

    /** Keeps the first of attributes that appear twice in one element: the value tree would
        hold both under one name and save a different one than it reads. */
    void removeRepeatedAttributes (juce::XmlElement& element);

    /** The XML of a binary state blob when it passes the checks above and its root has the
        expected tag (repeated attributes of the root and its children removed); otherwise null. */
    std::unique_ptr<juce::XmlElement> readCheckedXml (const void* data, int sizeInBytes, const juce::Identifier& rootTag);
}

} // namespace orvane
