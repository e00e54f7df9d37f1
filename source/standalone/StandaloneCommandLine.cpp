#include "standalone/StandaloneCommandLine.h"

namespace orvane
{

namespace
{
    // A message carries one absolute path per line; a path holding a line break could not be
    // told apart from two, so it is not passed on at all.
    bool canBeHandedOver (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) && ! path.containsAnyOf ("\r\n");
    }
}

StandaloneCommandLine StandaloneCommandLine::parse (const juce::StringArray& arguments, const juce::File& workingFolder)
{
    StandaloneCommandLine result;

    for (const auto& argument : arguments)
    {
        if (argument == "--version")
            result.showVersion = true;
        else if (argument.startsWith ("-") || argument.isEmpty())
            continue;
        else if (const auto path = workingFolder.getChildFile (argument).getFullPathName(); canBeHandedOver (path))
            result.soundFiles.add (path);
    }

    return result;
}

juce::String StandaloneCommandLine::toMessage() const
{
    return soundFiles.joinIntoString ("\n");
}

StandaloneCommandLine StandaloneCommandLine::fromMessage (const juce::String& message)
{
    StandaloneCommandLine result;

    for (const auto& line : juce::StringArray::fromLines (message))
        if (canBeHandedOver (line))
            result.soundFiles.add (line);

    return result;
}

juce::String StandaloneCommandLine::versionLine()
{
    return juce::String (juce::CharPointer_UTF8 (JucePlugin_Name)) + " " + JucePlugin_VersionString;
}

} // namespace orvane
