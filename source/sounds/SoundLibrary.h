#pragma once

#include "sounds/SoundFile.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace orvane
{

/** The user's collection of sounds: the .syx files of one folder, a bank's sounds each as an
    entry of their own, found by name.

    Message thread only. refresh() looks at the folder again (the editor calls it while the
    library is on show, so that files put there from outside appear); only files that are new
    or changed since the last look are read. Files that hold no sound are not listed.
    refreshIfFolderChanged() is the cheap look for a timer.
*/
class SoundLibrary
{
public:
    struct Entry
    {
        juce::File file;
        int indexInFile = 0;   // which dump of the file
        int dumpsInFile = 1;
        juce::String name;     // the file's name; a bank's sounds are numbered after it
    };

    /** ~/Documents/Orvane Control/Sounds */
    static juce::File getDefaultFolder();

    void setFolder (const juce::File& folder);
    const juce::File& getFolder() const noexcept { return folder; }

    /** Looks at the folder again; true when the list changed. */
    bool refresh();

    /** Looks again only when files were added to the folder, removed or renamed since the
        last look (a few microseconds otherwise); a file rewritten in place is seen at the
        next full look. */
    bool refreshIfFolderChanged();

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    /** The indices of the entries whose name holds the text, ignoring case; every entry for an
        empty text. */
    std::vector<size_t> find (const juce::String& text) const;

    /** The file a sound of this name is stored in. */
    juce::File fileFor (const juce::String& name) const;

    /** Saves a sound as a file of the folder under a name, replacing one of that name only when
        asked to; says why not, or fills in the file written. */
    juce::Result store (const juce::String& name, const std::vector<juce::uint8>& bytes, bool replaceExisting,
                        juce::File* written = nullptr);

    /** Copies a file from elsewhere into the folder (a bank that was opened), under its own name
        or, when another file has that name, a numbered one; one with the same bytes is reused. */
    juce::Result addCopyOf (const juce::File& file, juce::File* copy = nullptr);

    /** Gives an entry's file a new name (a bank keeps its sounds together). */
    juce::Result rename (const Entry& entry, const juce::String& newName);

    /** Moves an entry's file (a bank with all its sounds) to the system's trash; fails where
        there is none. */
    juce::Result moveToTrash (const Entry& entry);

    /** Deletes an entry's file for good. */
    juce::Result deleteForGood (const Entry& entry);

    /** The dump of an entry, or why it cannot be read. */
    SoundFile::Contents read (const Entry& entry) const;

private:
    struct KnownFile
    {
        juce::int64 size = 0;
        juce::int64 modified = 0;   // in the file system's own ticks
        int dumps = 0;              // a file with none is not listed
    };

    struct FoundFile
    {
        juce::File file;
        KnownFile info;
    };

    /** The folder's .syx files that may be sounds, in name order. */
    std::vector<FoundFile> listFolder() const;
    static int countDumps (const juce::File& file);

    juce::File folder;
    std::optional<std::filesystem::file_time_type> folderChangedAt;   // at the last look
    std::vector<Entry> entries;
    std::map<juce::String, KnownFile> known;   // by full path: what was read at the last look
};

} // namespace orvane
