#pragma once

#include "parameters/InstrumentDump.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace orvane
{

/** Sounds as files: the instrument's patch dump (or step dump) in a .syx file, one sound or a
    bank of several in a row. The sound's name is the file's name.

    Plain functions of files; any thread that may touch the file system (the message thread).
*/
namespace SoundFile
{
    /** Files larger than this are refused unread: no sound file comes near it. */
    constexpr juce::int64 maxFileBytes = 1024 * 1024;

    constexpr const char* fileExtension = ".syx";

    /** What a file holds: its dumps, or why it holds none, in plain words for the user. */
    struct Contents
    {
        std::vector<InstrumentDump> dumps;
        juce::String problem;

        bool isUsable() const noexcept { return ! dumps.empty(); }
    };

    /** Reads every usable dump of a file, skipping other SysEx and junk between them. */
    Contents read (const juce::File& file);

    /** Reads the dumps of bytes already in memory (a file's contents). */
    Contents readBytes (const juce::uint8* data, size_t size, const juce::String& nameForMessages);

    /** Writes the bytes of one dump as a file, replacing one of that name. */
    juce::Result write (const juce::File& file, const std::vector<juce::uint8>& bytes);

    /** The sound's name: the file's name without its extension. */
    juce::String nameOf (const juce::File& file);

    /** A file name for a sound's name, with the characters no file name may hold replaced. */
    juce::String fileNameFor (const juce::String& soundName);
}

} // namespace orvane
