/*
 * Reads sound files into dumps, writes bytes back as files, and maps between sound names and file
 * names. Problems come back as a sentence for the user. read checks the file itself, then hands
 * its bytes to readBytes, which supplies the reason when they hold no dump.
 */
#include "sounds/SoundFile.h"

#include <filesystem>

namespace orvane
{

namespace SoundFile
{
    Contents read (const juce::File& file)
    {
        const auto name = file.getFileName();
        std::error_code error;
        // This overload reports through error instead of throwing. It follows links, so a link to
        // a folder counts as a folder.
        const auto status = std::filesystem::status (file.getFullPathName().toStdString(), error);

        if (std::filesystem::is_directory (status))
            return { {}, name + " is a folder, not a sound file" };

        if (! std::filesystem::exists (status))
            return { {}, name + " does not exist" };

        // A pipe or a device would block the reader or never end.
        if (! std::filesystem::is_regular_file (status))
            return { {}, name + " cannot be read: it is not a plain file" };

        if (file.getSize() > maxFileBytes)
            return { {}, name + " is larger than 1 MB: not a sound file" };

        juce::FileInputStream stream (file);

        if (stream.failedToOpen())
            return { {}, name + " cannot be read" };

        juce::MemoryBlock bytes;

        // at most the limit, even if the file grew since its size was read
        stream.readIntoMemoryBlock (bytes, maxFileBytes + 1);

        // Asking for one byte past the limit tells a file of exactly 1048576 bytes, which is
        // accepted, from a longer one.
        if (bytes.getSize() > (size_t) maxFileBytes)
            return { {}, name + " is larger than 1 MB: not a sound file" };

        return readBytes (static_cast<const juce::uint8*> (bytes.getData()), bytes.getSize(), name);
    }

    Contents readBytes (const juce::uint8* data, size_t size, const juce::String& nameForMessages)
    {
        if (size == 0)
            return { {}, nameForMessages + " is empty" };

        Contents contents;
        contents.dumps = InstrumentDump::findAll (data, size);

        if (contents.dumps.empty())
            contents.problem = nameForMessages + " holds no Orvane sound";

        return contents;
    }

    juce::Result write (const juce::File& file, const std::vector<juce::uint8>& bytes)
    {
        if (file.isDirectory())
            return juce::Result::fail (file.getFileName() + " is a folder");

        if (! file.getParentDirectory().createDirectory())
            return juce::Result::fail ("The folder " + file.getParentDirectory().getFullPathName() + " cannot be made");

        // The bytes go to a temporary file first, which replaces the target once it is complete,
        // so a failed write leaves the old file as it was.
        juce::TemporaryFile temporary (file);

        if (! temporary.getFile().replaceWithData (bytes.data(), bytes.size()) || ! temporary.overwriteTargetFileWithTemporary())
            return juce::Result::fail (file.getFileName() + " cannot be written");

        return juce::Result::ok();
    }

    juce::String nameOf (const juce::File& file)
    {
        // Just the last extension goes: "Pad.v2.syx" gives "Pad.v2".
        return file.getFileNameWithoutExtension();
    }

    juce::String fileNameFor (const juce::String& soundName)
    {
        auto name = juce::File::createLegalFileName (soundName.trim()).replaceCharacters ("/\\", "--").trim();

        // A leading dot would hide the file on Unix-like systems. A name of "..." loses all its
        // dots and becomes "Untitled.syx".
        while (name.startsWithChar ('.'))
            name = name.substring (1);

        return (name.isEmpty() ? juce::String ("Untitled") : name) + fileExtension;
    }
}

} // namespace orvane
