#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** What the application was started with: `--version`, and the sound files to open (a file
    manager passes the one the musician opened). Paths are made absolute against the folder
    the application was started in, so that they still mean the same file when they are
    handed to an instance that runs elsewhere. Options the application does not know are
    passed over, as JUCE's own ones are.
*/
struct StandaloneCommandLine
{
    bool showVersion = false;
    juce::StringArray soundFiles;

    static StandaloneCommandLine parse (const juce::StringArray& arguments, const juce::File& workingFolder);

    /** The text that hands this start's files to a running instance, and back. */
    juce::String toMessage() const;
    static StandaloneCommandLine fromMessage (const juce::String& message);

    /** What `--version` prints, e.g. "Orvane Control 0.1.0". */
    static juce::String versionLine();
};

} // namespace orvane
