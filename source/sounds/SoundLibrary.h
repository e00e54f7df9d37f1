#pragma once

#include "sounds/LibraryIndex.h"
#include "sounds/SoundFile.h"
#include "sounds/SoundRecord.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace orvane
{

/** The user's collection of sounds: the .syx files of one folder, a bank's sounds each as an
    entry of their own, with what the index beside them knows of each (LibraryIndex).

    The files are the truth. refresh() brings the index in line with the folder: files added
    from outside are indexed (their category suggested by their name), a file renamed outside
    keeps its tags and favourite (found again by its sounds' hashes), a file changed in place is
    read again and keeps them too, a file gone takes its entry with it. Only files that are new
    or changed since the last look are read. Files that hold no sound are not listed.
    refreshIfFolderChanged() is the cheap look for a timer.

    Message thread only; importInto() may run on any thread.
*/
class SoundLibrary
{
public:
    struct Entry : SoundRecord
    {
        juce::File file;
    };

    /** ~/Documents/Orvane Control/Sounds */
    static juce::File getDefaultFolder();

    void setFolder (const juce::File& folder);
    const juce::File& getFolder() const noexcept { return folder; }

    /** Where "date added" and "last played" come from (milliseconds since 1970); tests step it. */
    void setClock (std::function<juce::int64()> millisecondsNow);

    /** Looks at the folder again; true when the list changed. */
    bool refresh();

    /** Looks again only when files were added to the folder, removed or renamed since the
        last look (a few microseconds otherwise); a file rewritten in place is seen at the
        next full look. */
    bool refreshIfFolderChanged();

    /** What the index had to do when it was opened (rebuilt, kept in memory), once; empty for
        nothing to say. */
    juce::String takeIndexNote();

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    /** The entry with this id, or nullptr. */
    const Entry* findById (juce::int64 id) const;

    //==============================================================================
    enum class Sort
    {
        name,
        dateAdded,   // newest first
        rating,      // best first
        lastPlayed   // latest first, never played last
    };

    /** Which sounds to show: all of these at once. */
    struct Filter
    {
        juce::String text;        // in the name, a tag or the category, ignoring case
        juce::StringArray tags;   // every one of them
        juce::String category;    // empty for any
        bool favouritesOnly = false;
        int minimumRating = 0;
        bool includeHidden = false;
        Sort sort = Sort::name;
    };

    /** The indices of the entries the filter lets through, in its order (ties by name). */
    std::vector<size_t> find (const Filter& filter) const;

    /** The indices of the entries whose name holds the text, ignoring case; every entry for an
        empty text. */
    std::vector<size_t> find (const juce::String& text) const;

    /** Every tag in use, sorted. */
    juce::StringArray getAllTags() const;

    //==============================================================================
    /** What the musician says of a sound; the index keeps it. False when the entry is gone. */
    bool setFavourite (juce::int64 id, bool favourite);
    bool setRating (juce::int64 id, int stars);
    bool setCategory (juce::int64 id, const juce::String& category);
    bool setTags (juce::int64 id, const juce::StringArray& tags);
    bool setHidden (juce::int64 id, bool hidden);
    bool markPlayed (juce::int64 id);

    /** A tag as it is kept: trimmed, lower case, no commas. */
    static juce::String tidyTag (const juce::String& tag);

    //==============================================================================
    /** Groups of entries with the same content (the sound's entries, not the setup or the name),
        each in name order, groups in the order of their first name. */
    std::vector<std::vector<size_t>> findDuplicates() const;

    /** Keeps one entry of a group of duplicates: the files of the others go to the trash (or
        are deleted where there is none); a sound inside a bank of others is hidden instead of
        cut out of its bank. Says what was done. */
    juce::String keepOnly (const std::vector<size_t>& group, size_t kept);

    /** The entries nearest to a sound by SoundContent's distance, nearest first, with their
        distances; the entry with the id left out (the sound itself), hidden ones too. */
    std::vector<std::pair<size_t, float>> findSimilar (const SoundContent::Features& features, size_t count,
                                                       juce::int64 leaveOut = 0) const;

    //==============================================================================
    /** What an import did: sounds that came in, sounds already there, files that hold none. */
    struct ImportReport
    {
        int imported = 0;
        int duplicates = 0;
        juce::StringArray problems;   // one line per file that could not be read: its name and why
        bool cancelled = false;
        std::map<juce::String, juce::String> sources;   // written file's path → source

        juce::String describe() const;
    };

    /** Imports files and folders (recursively) into a library folder: each sound of a bank
        becomes a file of its own named after the bank, a single sound is copied as it is;
        sounds whose content is among knownHashes (or came earlier in the same import) are
        skipped. progress (done, total) is asked after each file and stops the import when it
        says false. Any thread: it touches nothing but the files. */
    static ImportReport importInto (const juce::File& folder, const juce::Array<juce::File>& filesAndFolders,
                                    std::set<juce::String> knownHashes,
                                    const std::function<bool (int done, int total)>& progress = {});

    /** The hashes of every sound in the library, for importInto. */
    std::set<juce::String> getHashes() const;

    /** Takes in the files an import wrote (with their sources) and looks at the folder again. */
    void finishImport (const ImportReport& report);

    /** importInto this library's folder, then finishImport. */
    ImportReport importFiles (const juce::Array<juce::File>& filesAndFolders,
                              const std::function<bool (int done, int total)>& progress = {});

    /** Writes the entries' sounds, in order, as one bank file. */
    juce::Result exportAsBank (const std::vector<size_t>& chosen, const juce::File& bank) const;

    /** Writes each entry's sound as a file of its own in a folder, named after it. */
    juce::Result exportAsSingles (const std::vector<size_t>& chosen, const juce::File& targetFolder) const;

    //==============================================================================
    /** Where the map put each entry (by id); the index keeps it. */
    void setMapPoints (const std::vector<std::pair<juce::int64, MapPoint>>& points, bool forgetOthers);

    /** A value kept for the library as a whole, in its index. */
    juce::MemoryBlock readSetting (const juce::String& key);
    void writeSetting (const juce::String& key, const juce::MemoryBlock& value);

    //==============================================================================
    /** The file a sound of this name is stored in. */
    juce::File fileFor (const juce::String& name) const;

    /** Saves a sound as a file of the folder under a name, replacing one of that name only when
        asked to; says why not, or fills in the file written. source says where it came from
        ("file", "received"). */
    juce::Result store (const juce::String& name, const std::vector<juce::uint8>& bytes, bool replaceExisting,
                        juce::File* written = nullptr, const juce::String& source = "file");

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
    struct FoundFile
    {
        juce::File file;
        juce::String path;   // relative to the folder
        juce::int64 size = 0;
        juce::int64 modified = 0;
    };

    struct Look;

    /** Reads the chosen entries' dumps in order and hands each on; stops at the first failure. */
    juce::Result forEachChosenDump (const std::vector<size_t>& chosen,
                                    const std::function<juce::Result (const Entry&, const InstrumentDump&)>& take) const;

    /** The folder's .syx files that may be sounds. */
    std::vector<FoundFile> listFolder() const;
    void openIndexIfNeeded();
    Entry* findEntry (juce::int64 id);
    bool writeNotes (juce::int64 id, const std::function<void (SoundRecord&)>& change);
    void sortEntries();
    juce::String nameFor (const juce::String& path, int index, int count) const;

    juce::File folder;
    LibraryIndex index;
    bool indexOpen = false;
    bool indexOnDisk = false;
    juce::String indexNote;
    std::function<juce::int64()> now;
    std::optional<std::filesystem::file_time_type> folderChangedAt;   // at the last look
    std::vector<Entry> entries;
    std::map<juce::String, std::pair<juce::int64, juce::int64>> unreadable;   // path → size, time: no sound in it
    std::map<juce::String, juce::String> pendingSources;                      // path → where the sound about to appear came from
};

} // namespace orvane
